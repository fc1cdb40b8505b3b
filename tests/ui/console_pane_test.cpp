#include "ui/window_fixture.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/main_window_views.h"
#include "ui/window_geometry.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

const QString settings_file = "Documents/Brelvik/Tessellar/Settings/ui_settings.json";

void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Whole lines of the console's font that its viewport shows between its margins.
int console_lines(const MainWindowViews& v) {
    const QPlainTextEdit* console = v.output_area;
    const int room = console->viewport()->height() - 2 * qCeil(console->document()->documentMargin());
    return room / console->fontMetrics().lineSpacing();
}

int console_height(const MainWindowViews& v) {
    return v.main_pane->sizes().value(1);
}

// Drags the bar between editor and console by `dy` pixels, as a user does with the mouse.
void drag_bar(QSplitter* pane, int dy) {
    QWidget* handle = pane->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(0, dy);
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(handle->mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    settle();
}

struct WindowSize {
    const char* name;
    QSize size;
};

// The window as it opens on the screens a beginner is likely to have; maximised on a 768-pixel screen
// under a desktop panel and a title bar.
const WindowSize COMMON_SIZES[] = {
    {"1366x768 screen", initial_window_geometry({1366, 768}).size()},
    {"1366x768 maximised", {1366, 705}},
    {"1280x1024 screen", initial_window_geometry({1280, 1024}).size()},
};

} // namespace

TEST(ConsolePane, FirstShareOfTheWindow) {
    const struct {
        const char* name;
        int panes;
        std::optional<int> stored;
        int expected;
    } cases[] = {
        {"room for the wanted height", 600, std::nullopt, 230},
        {"the editor keeps its minimum", 350, std::nullopt, 200},
        {"stored height taken", 600, 300, 300},
        {"stored height too tall for this window", 400, 900, 250},
        {"stored height that fits a taller window", 600, 420, 420},
        {"stored height below the console's minimum", 600, 40, 130},
        {"no room for either minimum", 200, 300, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(initial_console_height(c.panes, 150, 130, 230, c.stored), c.expected);
    }
    EXPECT_EQ(editor_pane_minimum_height(OsFamily::windows), 260);
    EXPECT_LT(editor_pane_minimum_height(OsFamily::linux_other), 260);
}

// On Linux the console shows ten lines and more wherever a beginner's window opens; on Windows the
// editor keeps its 260 pixels.
TEST(ConsolePane, TenLinesOfOutputAtTheCommonSizes) {
    for (const OsFamily os : {OsFamily::linux_other, OsFamily::windows}) {
        for (const WindowSize& window_size : COMMON_SIZES) {
            SCOPED_TRACE(std::string(window_size.name) + (os == OsFamily::windows ? " as Windows" : ""));
            WindowFixture f;
            f.home.set_os_family(os);
            f.start();
            f.window().resize(window_size.size);
            settle();
            ASSERT_EQ(f.window().size(), window_size.size);
            EXPECT_GE(f.views().editor_frame->height(), f.views().editor_frame->minimumHeight());
            if (os == OsFamily::windows) {
                EXPECT_GE(f.views().editor_frame->height(), 260);
            } else {
                EXPECT_GE(console_lines(f.views()), 10) << "console " << console_height(f.views());
            }
        }
    }
}

TEST(ConsolePane, TheBarStaysWhereTheUserLeftIt) {
    WindowFixture f;
    f.start();
    const int first = console_height(f.views());
    drag_bar(f.views().main_pane, 60);
    const int chosen = console_height(f.views());
    EXPECT_EQ(chosen, first - 60);

    f.app->controller().close_application();
    EXPECT_EQ(load_settings(f.home.paths()).console_pane_height, chosen);
    f.app.reset();
    f.start();
    EXPECT_EQ(console_height(f.views()), chosen);
}

// A stored height from a larger screen, a hand-edited one or a damaged one: both panes keep their
// minimums, and an unusable value gives the first share.
TEST(ConsolePane, StoredHeightsThatDoNotFit) {
    WindowFixture plain;
    plain.start();
    const int first_share = console_height(plain.views());
    const int panes = plain.views().main_pane->sizes().value(0) + plain.views().main_pane->sizes().value(1);
    const int editor_minimum = plain.views().editor_frame->minimumHeight();

    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {R"({"console_pane_height": 5000})", panes - editor_minimum},
        {R"({"console_pane_height": 20})", 130},
        {R"({"console_pane_height": "tall"})", first_share},
        {R"({"console_pane_height": -5, "theme": "night"})", first_share},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WindowFixture f;
        f.home.write_file(settings_file, c.stored);
        f.start();
        EXPECT_EQ(console_height(f.views()), c.expected);
        EXPECT_GE(f.views().editor_frame->height(), editor_minimum);
        EXPECT_GE(f.views().console_frame->height(), f.views().console_frame->minimumHeight());
    }
}
