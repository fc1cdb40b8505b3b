/*
 * Checks the notice that BuildNoticeHost opens over the main window for long builds, and the
 * read-only window that shows the build history. The fixture owns a main window and a host, and
 * finds the notice's labels by object name and its buttons by their text. Closing a notice makes
 * host.notice() null at once, while the widget itself may live until deferred deletes are
 * delivered. Tests of its end therefore hold a QPointer and call destroyed_after_events().
 */
#include "operations/build_history_window.h"
#include "operations/build_notice.h"
#include "ui/in_view_checks.h"
#include "ui/themes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A notice as Windows words it, unless a test names the system.
struct NoticeFixture {
    QWidget main_window;
    // Declared after main_window, whose address it is given, so it is built after that window and
    // destroyed before it.
    BuildNoticeHost host;

    explicit NoticeFixture(OsFamily os = OsFamily::windows) : host(&main_window, os) {
        main_window.setGeometry(100, 50, 1000, 800);
    }

    QLabel* label(const char* object_name) const {
        // Null both when no notice is open and when the label is missing; text() turns either into
        // an empty string.
        return host.notice() ? host.notice()->findChild<QLabel*>(object_name) : nullptr;
    }
    QString text(const char* object_name) const {
        QLabel* found = label(object_name);
        return found ? found->text() : QString();
    }
    QPushButton* button(const QString& text) const {
        // Needs an open notice, so callers assert that host.notice() is not null first.
        for (QPushButton* button : host.notice()->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    static void send_mouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        // A move event names no button of its own; the buttons held during it are passed
        // separately in held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local position is worked out from the global one at each call, so it stays right
        // after the notice has moved. sendEvent() delivers at once, and the caller can check the
        // new position straight away.
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

bool destroyed_after_events(const QPointer<QWidget>& widget) {
    // deleteLater() only posts an event, and no event loop is running between the lines of a test,
    // so the pending deletes are delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return widget.isNull();
}

} // namespace

TEST(BuildNotice, ShortBuildsGetNoNotice) {
    NoticeFixture f;
    // One second under the 150 that already opens a notice in the rounding test below.
    f.host.show_build_notice("build_exe", 149, "day");
    EXPECT_EQ(f.host.notice(), nullptr);
}

TEST(BuildNotice, LargeExeNoticeContentsAndCountdown) {
    NoticeFixture f;
    f.host.show_build_notice("build_exe", 188, "night");
    QWidget* notice = f.host.notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Build in progress");
    // The notice has a parent but is still a window of its own: it floats above the main window
    // and is deleted with it.
    EXPECT_EQ(notice->parentWidget(), &f.main_window);
    EXPECT_TRUE(notice->isWindow());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->minimumSize(), notice->maximumSize()); // not resizable
    EXPECT_EQ(f.text("build_notice_heading"), "Large EXE Build in Progress");
    // 188 seconds is 3.13 minutes, rounded to 3 here, while the countdown shows it exactly as 3 *
    // 60 + 8, or 03:08.
    EXPECT_EQ(f.text("build_notice_message"),
              "This project may take approximately 3 minutes.\n"
              "Tessellar is still working. Closing this message will not stop the build.");
    EXPECT_EQ(f.text("build_notice_countdown"), "Message closes automatically in 03:08");
    QLabel* heading = f.label("build_notice_heading");
    // Polishing applies the style to the label, so its palette holds the final text colour before
    // it is read.
    heading->ensurePolished();
    EXPECT_EQ(heading->palette().color(QPalette::WindowText),
              QColor(theme_palette("night").value("label_fg")));

    // Waits for the first tick, with three seconds allowed for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.text("build_notice_countdown").endsWith("03:07"); }, 3000));
    EXPECT_EQ(f.host.notice(), notice); // still open, counting down
}

TEST(BuildNotice, MinutesRoundHalvesToEvenAndKindPicksHeading) {
    struct Case {
        OsFamily os;
        const char* kind;
        int seconds;
        const char* heading;
        const char* approximately;
        const char* countdown;
    };
    // Halves go to the even minute: 150 s is 2.5 and gives 2, 210 s is 3.5 and gives 4, 6030 s is
    // 100.5 and gives 100. Rounding halves up would give 3, 4 and 101. The countdown has no hours,
    // so its minutes can grow past two digits.
    const Case cases[] = {
        {OsFamily::windows, "build_exe", 150, "Large EXE Build in Progress", "approximately 2 minutes.", "02:30"},
        {OsFamily::linux_other, "build_exe", 150, "Large Program Build in Progress", "approximately 2 minutes.",
         "02:30"},
        {OsFamily::windows, "installer", 210, "Installer Build in Progress", "approximately 4 minutes.", "03:30"},
        {OsFamily::windows, "build_installer", 6030, "Installer Build in Progress", "approximately 100 minutes.",
         "100:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        NoticeFixture f(c.os);
        f.host.show_build_notice(c.kind, c.seconds, "day");
        ASSERT_NE(f.host.notice(), nullptr);
        EXPECT_EQ(f.text("build_notice_heading"), c.heading);
        EXPECT_TRUE(f.text("build_notice_message").contains(c.approximately))
            << f.text("build_notice_message").toStdString();
        EXPECT_EQ(f.text("build_notice_countdown"),
                  QString("Message closes automatically in ") + c.countdown);
    }
}

TEST(BuildNotice, PlacedOverTheMainWindow) {
    struct Case {
        QRect main;
        QRect notice;
    };
    // The width is 43 % of the main window's but at least 520, and the notice is centred across
    // it: 100 + (1000 - 520) / 2 = 340, and 100 + (2000 - 860) / 2 = 670. The top lies 144 below
    // the main window's, 18 % of 800. In the last case centring would give -60 and 18 % of 300
    // would give 54, so the offsets 10 and 70 apply instead.
    const Case cases[] = {
        {{100, 50, 1000, 800}, {340, 194, 520, 260}},
        {{100, 50, 2000, 800}, {670, 194, 860, 260}}, // 43 % of the width
        {{0, 0, 400, 300}, {10, 70, 520, 260}},       // narrow and short: the minimum offsets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main.width());
        NoticeFixture f;
        // The main window is never shown; its set geometry alone decides where the notice goes.
        f.main_window.setGeometry(c.main);
        f.host.show_build_notice("build_exe", 200, "day");
        ASSERT_NE(f.host.notice(), nullptr);
        EXPECT_EQ(QRect(f.host.notice()->pos(), f.host.notice()->size()), c.notice);
    }
}

// The notice is as high as its wrapped message needs, at the narrowest width it takes.
TEST(BuildNotice, WholeMessageInView) {
    for (const char* kind : {"build_exe", "build_installer"}) {
        NoticeFixture f;
        // 43 % of 880 is about 378, so the notice falls back to its minimum width of 520, where
        // the message wraps most.
        f.main_window.setGeometry(0, 0, 880, 620);
        f.host.show_build_notice(kind, 3600, "day");
        ASSERT_NE(f.host.notice(), nullptr);
        // Lets pending layout work finish before the sizes are checked.
        QCoreApplication::processEvents();
        expect_window_in_view(f.host.notice());
    }
}

TEST(BuildNotice, SecondNoticeReplacesTheFirst) {
    NoticeFixture f;
    f.host.show_build_notice("build_exe", 200, "day");
    QPointer<QWidget> first = f.host.notice();
    f.host.show_build_notice("installer", 300, "day");
    ASSERT_NE(f.host.notice(), nullptr);
    // Compared before the deferred deletes are delivered: once the first notice is gone,
    // first.data() is null and this check would prove nothing.
    EXPECT_NE(f.host.notice(), first.data());
    EXPECT_TRUE(destroyed_after_events(first));
    EXPECT_EQ(f.text("build_notice_heading"), "Installer Build in Progress");
    // The countdown starts from the second build's 300 seconds, not from what was left of the
    // first.
    EXPECT_EQ(f.text("build_notice_countdown"), "Message closes automatically in 05:00");
}

TEST(BuildNotice, ButtonsAndCloseCallCloseTheNotice) {
    for (const QString& text : {QString("Hide This Message"), QString("Close Message")}) {
        SCOPED_TRACE(text.toStdString());
        NoticeFixture f;
        f.host.show_build_notice("build_exe", 200, "day");
        ASSERT_NE(f.host.notice(), nullptr);
        // A QPointer, because a plain pointer would dangle once the click has led to the notice's
        // deletion.
        QPointer<QWidget> notice = f.host.notice();
        QPushButton* button = f.button(text);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(f.host.notice(), nullptr);
        EXPECT_TRUE(destroyed_after_events(notice));
    }

    NoticeFixture f;
    f.host.close_build_notice(); // none open
    f.host.show_build_notice("build_exe", 200, "day");
    QPointer<QWidget> notice = f.host.notice();
    f.host.close_build_notice();
    EXPECT_EQ(f.host.notice(), nullptr);
    EXPECT_TRUE(destroyed_after_events(notice));
    // Closing again, like closing before a notice was ever opened, must do nothing.
    f.host.close_build_notice();
}

TEST(BuildNotice, ClosedByTheWindowManagerLeavesNoNotice) {
    NoticeFixture f;
    f.host.show_build_notice("build_exe", 200, "day");
    ASSERT_NE(f.host.notice(), nullptr);
    // close() sends the widget a close event, as a window manager's close request does, and does
    // not go through the host's own call.
    f.host.notice()->close();
    EXPECT_EQ(f.host.notice(), nullptr);
}

TEST(BuildNotice, NoticeEndsWithItsHostOrItsMainWindow) {
    QWidget main_window;
    // Declared outside the block so that it can still be asked after the host has gone.
    QPointer<QWidget> notice;
    {
        BuildNoticeHost host(&main_window, OsFamily::linux_other);
        host.show_build_notice("build_exe", 200, "day");
        notice = host.notice();
        ASSERT_FALSE(notice.isNull());
    }
    EXPECT_TRUE(destroyed_after_events(notice));

    // The main window going first takes the notice with it; the host must not touch it afterwards.
    auto* other_main = new QWidget;
    BuildNoticeHost host(other_main, OsFamily::linux_other);
    host.show_build_notice("build_exe", 200, "day");
    // Deletes the notice too, as its child, so the host's reference to it must become null by
    // itself.
    delete other_main;
    EXPECT_EQ(host.notice(), nullptr);
    // With its main window gone the host has nothing to place a notice over, so the call opens
    // none.
    host.show_build_notice("build_exe", 200, "day");
    EXPECT_EQ(host.notice(), nullptr);
}

TEST(BuildNotice, DraggingFromALabelKeepsThePointerOffset) {
    NoticeFixture f;
    f.host.show_build_notice("build_exe", 200, "day");
    QWidget* notice = f.host.notice();
    ASSERT_NE(notice, nullptr);
    QLabel* message = f.label("build_notice_message");
    const QPoint start = notice->pos();
    // A global point inside the notice. The events are sent straight to the label, so no hit test
    // decides who receives them.
    const QPoint grab = start + QPoint(40, 90);

    NoticeFixture::send_mouse(message, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    NoticeFixture::send_mouse(message, QEvent::MouseMove, grab + QPoint(55, -20), Qt::LeftButton);
    EXPECT_EQ(notice->pos(), start + QPoint(55, -20));
    // Offsets count from the press, not from the previous move: the notice ends at start + (-30,
    // 15), whereas adding up the moves would give start + (25, -5).
    NoticeFixture::send_mouse(message, QEvent::MouseMove, grab + QPoint(-30, 15), Qt::LeftButton);
    EXPECT_EQ(notice->pos(), start + QPoint(-30, 15));

    // Without the button held the window stays put.
    NoticeFixture::send_mouse(message, QEvent::MouseButtonRelease, grab + QPoint(-30, 15), Qt::NoButton);
    NoticeFixture::send_mouse(message, QEvent::MouseMove, grab + QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(notice->pos(), start + QPoint(-30, 15));
}

TEST(BuildHistoryWindow, ShowsTheReportReadOnly) {
    QWidget main_window;
    const QString report = "Build History\n\n2024-05-01 12:00  build_exe  success  3:08\n";
    QPointer<QWidget> window = show_build_history_window(&main_window, report);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowTitle(), "Build History");
    EXPECT_EQ(window->size(), QSize(760, 460));
    EXPECT_EQ(window->parentWidget(), &main_window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    auto* text = window->findChild<QPlainTextEdit*>("build_history_text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), report);

    window->close();
    // A plain close() only hides a widget, so this checks that the history window also deletes
    // itself and does not pile up under the main window.
    EXPECT_TRUE(destroyed_after_events(window));
}
