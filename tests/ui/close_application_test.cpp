/*
 * Closes the main window by the window's own close, by the exit action or by a direct call to the
 * controller, and checks whether the application stays open. Each test starts the whole
 * application, puts the workbench into a state that calls for a question, and queues the answers
 * before the request, in the order the questions come. The fixture records each box shown, so the
 * tests compare its title, text and number as well as the window and the closing flag.
 */
#include "ui/window_fixture.h"

#include "app/json_file_form.h"

#include <QCloseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pending events are run after the close, so that work posted to the event loop while closing is
// done before a test looks at the result.
void request_close(WindowFixture& f) {
    f.window().close(); // what the window manager's close button does
    QCoreApplication::processEvents();
}

} // namespace

TEST(CloseApplication, OperationRunningAndAnsweredNoStaysOpen) {
    WindowFixture f;
    f.start();
    f.workbench().operation_running = true;
    f.workbench().operation_name = "Build Program";
    f.dialogs.queue(false);
    request_close(f);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Operation still running");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Build Program is still in progress.\n\nClose Tessellar anyway?");
    EXPECT_TRUE(f.window().isVisible());
    EXPECT_FALSE(f.workbench().closing_application);
}

// The running operation is asked about first and the unsaved changes second, so the queued answers
// must keep that order. The cancel at the second question still overrides the yes given at the
// first.
TEST(CloseApplication, YesThenCancelOnUnsavedChangesStaysOpen) {
    WindowFixture f;
    f.start();
    f.workbench().operation_running = true;
    f.workbench().project_dirty = true;
    f.dialogs.queue(true);
    f.dialogs.queue(static_cast<int>(YesNoCancel::cancel));
    request_close(f);
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].title, "Unsaved changes");
    EXPECT_EQ(f.dialogs.boxes[1].text,
              "The current project has unsaved changes.\n\nSave them before you close Tessellar?");
    EXPECT_TRUE(f.window().isVisible());
}

TEST(CloseApplication, ExitMenuTakesTheSamePath) {
    WindowFixture f;
    f.start();
    f.workbench().project_dirty = true;
    f.dialogs.queue(static_cast<int>(YesNoCancel::cancel));
    f.action("exit_application")->trigger();
    EXPECT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_TRUE(f.window().isVisible());
}

// A notice and the error panel are both opened first and asserted to exist, because the null
// checks after the close would otherwise pass without anything having been closed.
TEST(CloseApplication, ClosesAndStoresTheTheme) {
    WindowFixture f;
    f.start();
    f.app->controller().themes.set_theme("night");
    f.workbench().project_dirty = true;
    f.dialogs.queue(static_cast<int>(YesNoCancel::no));
    f.app->controller().operations.notices().show_build_notice("build_exe", 400, "night");
    ASSERT_NE(f.app->controller().operations.notices().notice(), nullptr);
    f.app->controller().errors.show_ai_error_panel();
    ASSERT_NE(f.app->controller().errors.ai_error_panel(), nullptr);
    request_close(f);
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_TRUE(f.workbench().closing_application);
    EXPECT_EQ(f.app->controller().operations.notices().notice(), nullptr);
    EXPECT_EQ(f.app->controller().errors.ai_error_panel(), nullptr);
    // The theme is read back from the settings file, not from memory, which shows that closing
    // wrote it.
    EXPECT_EQ(load_json_file(f.workbench().paths.ui_settings_file, Json::object())["theme"], "night");

    // A second request while closing asks nothing.
    f.app->controller().close_application();
    // The one box is the unsaved changes question of the first request. The project is still
    // marked dirty, so a second pass through the questions would have raised the count to 2.
    EXPECT_EQ(f.dialogs.boxes.size(), 1);
}

TEST(CloseApplication, UnsavedQuestionOffClosesWithoutAsking) {
    WindowFixture f;
    // The settings file is written before start(), so that the setting is already there when the
    // application comes up.
    f.home.write_file("Documents/Brelvik/Tessellar/Settings/ui_settings.json",
                      R"({"confirm_unsaved_changes": false})");
    f.start();
    f.workbench().project_dirty = true;
    request_close(f);
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_FALSE(f.window().isVisible());
}
