/*
 * Triggers the build commands of a real window and checks what the user is told: the refusals that
 * come before a build starts, and both outcomes of opening the build folder. Each test and each
 * table row makes its own fixture, so recorded boxes, console text and opened paths start empty.
 * Dialog answers have to be queued before an action is triggered, because the boxes are already
 * recorded when trigger() returns.
 */
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct BuildFixture : WindowFixture {
    BuildFixture() {
        start();
        app->controller().workflow.mark_workflow_step(1);
        dialogs.boxes.clear();
    }
};

} // namespace

TEST(BuildProgram, RefusalsBeforeAnyRequirementCheck) {
    const struct {
        const char* name;
        const char* code;
        bool operation_running;
        const char* title;
        const char* text;
    } cases[] = {
        {"blank editor", "  \n\n", false, "Build Program", "There is no dashboard script to build."},
        {"operation running", "print(1)\n", true, "Operation Running",
         "Building EXE is already in progress."},
        {"unsaved and not saved", "print(1)\n", false, "Save before build",
         "Save this dashboard script before building it?"},
    };
    for (const auto& c : cases) {
        BuildFixture f;
        f.views().text_area->setPlainText(c.code);
        f.app->controller().workflow.mark_workflow_step(1); // the edit started over
        f.dialogs.boxes.clear();
        f.workbench().operation_running = c.operation_running;
        // The name is set for every row, but it shows only in the second, where the refusal text
        // is this name followed by " is already in progress."
        f.workbench().operation_name = "Building EXE";
        f.dialogs.queue(false); // "Save before build": No
        f.action("build_exe")->trigger();
        // Exactly one box proves that the refusal ended the command: going on to the requirement
        // check would have added another.
        ASSERT_EQ(f.dialogs.boxes.size(), 1) << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].title, c.title) << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].text, c.text) << c.name;
        f.workbench().operation_running = false;
    }
}

TEST(BuildProgram, OpenBuildFolderMakesItAndSaysSo) {
    BuildFixture f;
    f.action("open_build_folder")->trigger();
    const QString folder = f.workbench().paths.build_root + "/Tessellar_Project";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(f.shell.opened_paths.size(), 1);
    EXPECT_EQ(f.shell.opened_paths[0], folder);
    EXPECT_TRUE(f.console_text().endsWith("Opened build folder: " + QDir::toNativeSeparators(folder) + "\n"));

    // From here the shell reports a failure. The single box expected below also shows that the
    // successful opening above raised none.
    f.shell.failure = "no file manager";
    f.action("open_build_folder")->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Open Build Folder");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Could not open build folder:\n\nno file manager");
}
