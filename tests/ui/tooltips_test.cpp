/*
 * Checks the help that controls give under the pointer: the tooltip window, its delay, the longer
 * help text, and the status bar text. Most tests start a real window, change settings in memory,
 * and send enter, leave and press events straight to a control, then look at its child tooltip
 * window, its delay timer and the status bar. Tests that expect a tooltip on show first set the
 * delay to 0, since the hover helper runs the event loop just once. The placement rule is tested
 * apart, as plain arithmetic on rectangles.
 */
#include "ui/window_fixture.h"

#include "ui/main_window_views.h"
#include "ui/tooltips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The tooltip window on show over `widget`, as the user sees it; null when none is.
QLabel* shown_tip(const QWidget* widget) {
    // Searches direct children only, so a tooltip belonging to a nested control is not taken for
    // this one's. Visibility is checked because a hidden tooltip window may still exist.
    for (QLabel* tip :
         widget->findChildren<QLabel*>(QStringLiteral("tooltip_window"), Qt::FindDirectChildrenOnly))
        if (tip->isVisible()) return tip;
    return nullptr;
}

// The running delay before the tooltip of `widget` shows; null when none runs.
const QTimer* pending_delay(const QWidget* widget) {
    // The widget must have a tooltip attached, since the result of `tooltip_of` is used without a
    // null check. A single-shot timer that has fired is no longer active, so it does not count as
    // pending.
    for (const QTimer* timer : Tooltips::tooltip_of(widget)->findChildren<QTimer*>())
        if (timer->isActive()) return timer;
    return nullptr;
}

// A window that is already started when the constructor returns, with helpers to find controls,
// change settings and imitate the pointer.
struct TooltipFixture : WindowFixture {
    // The window as the given system words it (the texts that differ are in linux_wording_test).
    explicit TooltipFixture(std::optional<OsFamily> os = std::nullopt) {
        // The system must be set before `start()`, because the controls get their texts during
        // start-up.
        if (os) home.set_os_family(*os);
        start();
    }
    // Looks up by object name, which stays the same when a label is reworded; null when there is
    // no such button.
    QPushButton* control(const QString& object_name) { return window().findChild<QPushButton*>(object_name); }
    QString status() { return views().status_bar->text(); }
    // Through the stored form, as a hand-edited file would set it.
    void set(const char* key, Json value) {
        // Takes the whole current settings first, so the keys not named here keep their values.
        Json stored = workbench().settings.to_json();
        stored[key] = std::move(value);
        workbench().settings.set(SettingsValue::from_json(stored));
    }
    static void enter(QWidget* widget) {
        // `sendEvent` delivers before it returns, so the effects of the event can be checked on
        // the next line, and no real pointer is needed.
        QEvent event(QEvent::Enter);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
    // With a delay of 0 the tooltip opens on the next turn of the event loop.
    static QLabel* hover_until_shown(QWidget* widget) {
        // Returns null if no tooltip opened, which is what the test with tooltips switched off
        // expects.
        enter(widget);
        QCoreApplication::processEvents();
        return shown_tip(widget);
    }
};

// The tooltip and the status text are separate fields because a control may word them differently,
// as the Open button does.
struct HelpCase {
    const char* object_name;
    const char* tooltip;
    const char* status;
};

} // namespace

// The wording is that of Windows, hence the system given to the fixture.
TEST(ControlHelp, ControlsCarryTheirTextsOnceStartupIsOver) {
    TooltipFixture f(OsFamily::windows);
    const HelpCase cases[] = {
        {"new_file_button", "Start a new blank Python project.", "Start a new blank Python project."},
        {"open_dropdown", "Open a Python file, recent project or example.",
         "Open an existing Python project or recent file."},
        {"clear_all_button", "Clear the current editor after confirmation.",
         "Clear the current editor after confirmation."},
        {"clear_output_button", "Clear the console and reset the timer display.",
         "Clear console output and reset the operation timer."},
        // The cards and the console colour button get their final tooltips at the end of start-up.
        {"build_exe_button", "Package the current saved Python project into a single executable.",
         "Create the Windows program (.exe) from the current tested project."},
        {"zip_package_button",
         "Package the completed EXE and all required support files into one portable ZIP. "
         "Build the EXE first.",
         "Package the completed program and all support files into one ZIP."},
        {"toggle_console_theme_button",
         "Cycle the normal console appearance. More colour choices are available under Settings.",
         "Cycle through the available normal console colour choices."},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.object_name);
        QPushButton* button = f.control(c.object_name);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(Tooltips::tooltip_of(button), nullptr);
        EXPECT_EQ(Tooltips::tooltip_of(button)->text(), c.tooltip);
        EXPECT_EQ(button->accessibleDescription(), c.tooltip); // what screen readers announce
        EXPECT_EQ(Tooltips::hover_status_of(button)->text(), c.status);
    }
    // The long help is kept as a property on the button itself, beside the short tooltip text.
    EXPECT_EQ(f.control("requirements_dropdown")->property(EXPANDED_TOOLTIP_PROPERTY).toString(),
              "Check Components & Requirements\nChecks Python, required packages, PyInstaller, saved-project "
              "status, disk space and build readiness.\n\nIf Python packages are missing, Tessellar can "
              "offer to install them after asking your permission.");
    // A property that was never set reads back as an invalid value, which tells "no long help"
    // from an empty text.
    EXPECT_FALSE(f.control("copy_output_button")->property(EXPANDED_TOOLTIP_PROPERTY).isValid());
    // The find row carries none.
    EXPECT_EQ(Tooltips::tooltip_of(f.control("find_all_button")), nullptr);
    // Stops here if there are no icons, since `first()` must not be called on an empty list.
    ASSERT_FALSE(f.views().task_icons.isEmpty());
    EXPECT_EQ(Tooltips::tooltip_of(f.views().task_icons.first())->text(), "Test Program");
}

// Both passes use the same window and card, so the second shows that a changed setting takes
// effect at the next hover.
TEST(Tooltips, ExpandedHelpReplacesTheShortTextOnlyWhenSwitchedOn) {
    struct Case {
        bool expanded;
        QString shown;
    };
    const Case cases[] = {
        {false, "Test Program: runs the current project so you can check that it works."},
        {true, "Test Program\nRuns the current Python project for testing.\n\nTessellar checks the "
               "script before execution and displays its output in the console. This does not create a "
               "Windows EXE or ZIP package.\n\nShortcut: F5"},
    };
    TooltipFixture f(OsFamily::windows);
    f.set("tooltip_delay_ms", 0);
    QWidget* card = f.views().test_program_button;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expanded);
        f.set("expanded_tooltips", c.expanded); // read when shown, so no restart is needed
        QLabel* tip = f.hover_until_shown(card);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), c.shown);
        EXPECT_TRUE(tip->isVisible());
        // Leaving has to hide the tooltip at once, as no events are processed before the check. It
        // also lets the next pass begin with nothing shown.
        f.leave(card);
        EXPECT_EQ(shown_tip(card), nullptr);
    }
}

// The event loop is not run between entering and leaving, so the 1234 ms timer cannot fire and its
// state can be read without waiting. The status text does not wait for the delay: it changes on
// entering.
TEST(Tooltips, DelayComesFromTheSettingsAndLeavingCancelsIt) {
    TooltipFixture f;
    f.set("tooltip_delay_ms", 1234);
    QPushButton* save = f.button("Save");
    f.enter(save);
    ASSERT_NE(pending_delay(save), nullptr);
    EXPECT_EQ(pending_delay(save)->interval(), 1234);
    EXPECT_TRUE(pending_delay(save)->isActive());
    EXPECT_TRUE(pending_delay(save)->isSingleShot());
    EXPECT_EQ(f.status(), "Save the current project.");

    f.leave(save);
    EXPECT_EQ(pending_delay(save), nullptr);
    EXPECT_EQ(shown_tip(save), nullptr);
    EXPECT_EQ(f.status(), "Ready");
}

// The tooltip must first be on show, or the final check would pass without the press having done
// anything.
TEST(Tooltips, PressingAMouseButtonHidesAShownTooltip) {
    TooltipFixture f;
    f.set("tooltip_delay_ms", 0);
    ASSERT_FALSE(f.views().task_icons.isEmpty());
    QLabel* icon = f.views().task_icons.first(); // pressing it runs no command
    ASSERT_NE(f.hover_until_shown(icon), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), icon->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(icon, &press);
    EXPECT_EQ(shown_tip(icon), nullptr);
}

// Checks for both a visible tooltip and a running timer, so a tooltip that is merely late would
// also be caught. The status text follows the pointer regardless of the tooltip setting.
TEST(Tooltips, SwitchedOffShowsNothingButTheStatusTextStillChanges) {
    TooltipFixture f;
    f.set("tooltips_enabled", false);
    f.set("tooltip_delay_ms", 0);
    QPushButton* syntax = f.button("Check Syntax");
    EXPECT_EQ(f.hover_until_shown(syntax), nullptr);
    EXPECT_EQ(pending_delay(syntax), nullptr);
    EXPECT_EQ(f.status(), "Check the code for Python syntax errors without running it.");
    f.leave(syntax);
    EXPECT_EQ(f.status(), "Ready");
}

TEST(Tooltips, QtsOwnTooltipNeverShowsBesideOurs) {
    TooltipFixture f;
    QPushButton* save = f.button("Save");
    // Gives Qt a text of its own to show; with an empty one its tooltip would stay away in any
    // case.
    save->setToolTip("Qt's own");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), save->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(save, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

// While an operation runs, neither entering nor leaving may replace its label. Once the flag is
// cleared, leaving sets "Ready" again, even over the operation's closing message.
TEST(HoverStatus, ARunningOperationKeepsItsLabel) {
    TooltipFixture f;
    f.workbench().operation_running = true;
    f.views().status_bar->setText("Building...");
    QPushButton* save = f.button("Save");
    f.enter(save);
    EXPECT_EQ(f.status(), "Building...");
    f.leave(save);
    EXPECT_EQ(f.status(), "Building...");

    f.workbench().operation_running = false;
    f.views().status_bar->setText("Build finished");
    f.leave(save);
    EXPECT_EQ(f.status(), "Ready");
}

// Attaching again returns the same object with its text replaced, so a button never collects
// several tooltips answering the same hover. A null widget is accepted and gives null.
TEST(Tooltips, AttachingTwiceKeepsOneTooltipWithTheSecondText) {
    TooltipFixture f;
    QPushButton* save = f.button("Save");
    ControlTooltip* first = Tooltips::tooltip_of(save);
    EXPECT_EQ(f.app->tooltips().add_tooltip(save, "Second"), first);
    EXPECT_EQ(save->findChildren<ControlTooltip*>().size(), 1);
    EXPECT_EQ(first->text(), "Second");
    EXPECT_EQ(f.app->tooltips().add_tooltip(nullptr, "None"), nullptr);
}

// The usual place is 18 px right of the control's left edge and 6 px below it: 100 + 18 = 118 and
// 100 + 30 + 6 = 136. At the right edge 968 + 200 would pass 1000, so x becomes 1000 - 200 - 8 =
// 792. At the bottom 796 + 50 would pass 800, so the tip goes above: 760 - 6 - 50 = 704. A tip
// 1200 px wide would start at -208, and is held at 8.
TEST(TooltipPosition, StaysInsideTheScreen) {
    struct Case {
        const char* name;
        QRect control;
        QPoint expected;
    };
    const QRect screen(0, 0, 1000, 800);
    const QSize tip(200, 50);
    const Case cases[] = {
        {"under the control", QRect(100, 100, 80, 30), QPoint(118, 136)},
        {"right edge: ends 8 px from it", QRect(950, 100, 40, 30), QPoint(792, 136)},
        {"bottom edge: above the control", QRect(100, 760, 80, 30), QPoint(118, 704)},
        {"tip wider than the screen: 8 px from the left", QRect(950, 100, 40, 30), QPoint(8, 136)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wide tip is chosen by the start of the case's name, so renaming that case also
        // changes the size it is tested with.
        const QSize size = QString(c.name).startsWith("tip wider") ? QSize(1200, 50) : tip;
        EXPECT_EQ(tooltip_position(c.control, size, screen), c.expected);
    }
}
