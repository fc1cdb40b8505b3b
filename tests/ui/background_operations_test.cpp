/*
 * Follows a background operation from start to finish as the window shows it: status line, console
 * colour and height, build cards, timer and large build notice, together with the history rows and
 * the estimates drawn from them. The tests drive the state directly and run no real build:
 * set_operation_ui(true, name) enters the running state and finish_background_operation(label,
 * success) leaves it. The timer is an object of its own, so a test that looks at its display
 * starts it separately. Colour resets, timer ticks and the statistics line change later through
 * the event loop and are waited for with a time limit.
 */
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "operations/operation_history.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Written in lower case because QColor::name() gives lower-case hex digits, and the tests compare
// the strings as they are.
const QString running_colour = "#d8f3dc";
const QString success_colour = "#dbeafe";
const QString error_colour = "#fde2e4";
const QString normal_colour = "#111827";

struct OperationsFixture : WindowFixture {
    OperationsFixture() { start(); }
    BackgroundOperations& operations() { return app->controller().operations; }
    QString console_colour() { return views().output_area->palette().color(QPalette::Base).name(); }
    // A script of `lines` lines whose first lines are the given imports.
    void set_script(int lines, const QStringList& imports = {}) {
        // The imports count towards `lines`: 20 lines with numpy are "import numpy" followed by
        // "value_1 = 1" to "value_19 = 19". Joining adds no final line end, so the count is exact,
        // unless there are more imports than lines; then all the imports stay.
        QStringList text;
        for (const QString& name : imports)
            text << "import " + name;
        while (text.size() < lines)
            text << QStringLiteral("value_%1 = %1").arg(text.size());
        views().text_area->setPlainText(text.join('\n'));
    }
    // Gives an empty string when no notice is open, so a comparison fails plainly instead of
    // reading through a null pointer.
    QString countdown() {
        QWidget* notice = operations().notices().notice();
        return notice ? notice->findChild<QLabel*>("build_notice_countdown")->text() : QString();
    }
};

} // namespace

TEST(BackgroundOperations, RunningStateRaisesTheConsoleOnceAndLocksTheBuildCards) {
    OperationsFixture f;
    // The resting height, against which the raised 190 below is measured.
    EXPECT_EQ(f.views().console_frame->minimumHeight(), 130);
    f.operations().set_operation_ui(true, "Building EXE");
    EXPECT_TRUE(f.workbench().operation_running);
    EXPECT_EQ(f.workbench().operation_name, "Building EXE");
    EXPECT_EQ(f.views().status_bar->text(), "Building EXE");
    EXPECT_EQ(f.console_colour(), running_colour);
    EXPECT_EQ(f.views().console_frame->minimumHeight(), 190);
    EXPECT_FALSE(f.views().test_program_button->isEnabled());
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
    EXPECT_FALSE(f.views().build_installer_button->isEnabled());

    // The guard names the running operation and changes nothing.
    f.action("run_script")->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Operation Running");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Building EXE is already in progress.");
    EXPECT_EQ(f.views().status_bar->text(), "Building EXE");

    f.operations().finish_background_operation("Build finished", true);
    EXPECT_FALSE(f.workbench().operation_running);
    // Test Program comes back at once; Build Program waits for its step and the prerequisites.
    EXPECT_TRUE(f.views().test_program_button->isEnabled());
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
    // Turning the setting off later never lowers a raised console.
    f.workbench().settings.auto_expand_console = false;
    f.operations().set_operation_ui(true, "Creating portable ZIP");
    EXPECT_EQ(f.views().console_frame->minimumHeight(), 190);
}

// The setting is turned off before the first operation, so the console was never raised and has to
// stay at 130.
TEST(BackgroundOperations, ConsoleStaysAtItsHeightWhenExpansionIsOff) {
    OperationsFixture f;
    f.workbench().settings.auto_expand_console = false;
    f.operations().set_operation_ui(true, "Running script");
    EXPECT_EQ(f.views().console_frame->minimumHeight(), 130);
}

TEST(BackgroundOperations, FinishRecordsTheKindItsLabelNames) {
    // The kind has to come from the finishing label, since each case starts under the same name,
    // "Started". "Run" leads to run_script, "Build" and "Portable ZIP" both to build_exe,
    // "Installer" to build_installer. Success decides only the colour and the stored flag.
    const struct {
        const char* label;
        bool success;
        const char* kind;
        const QString& colour;
    } cases[] = {
        {"Run finished", true, "run_script", success_colour},
        {"Run timed out", false, "run_script", error_colour},
        {"Build validation failed", false, "build_exe", error_colour},
        {"Portable ZIP finished", true, "build_exe", success_colour},
        {"Installer timed out", false, "build_installer", error_colour},
    };
    for (const auto& c : cases) {
        OperationsFixture f;
        // Finishing stops this timer and puts its own label in the title, which is checked below.
        // Without a running timer the title would not change.
        f.app->controller().timer.start_build_timer("Started");
        f.operations().set_operation_ui(true, "Started");
        f.operations().finish_background_operation(c.label, c.success);
        // Read back from disk and not from memory, so the row must have been saved by the time the
        // finish returns. The project key is "unsaved" because no file is open.
        const Json rows =
            load_json_file(f.workbench().paths.build_history_file, Json::object())["unsaved"][c.kind];
        ASSERT_EQ(rows.size(), 1u) << c.label;
        EXPECT_EQ(rows[0]["success"], c.success) << c.label;
        EXPECT_GE(rows[0]["seconds"].get<double>(), 0.0) << c.label;
        EXPECT_EQ(f.views().status_bar->text(), c.label);
        EXPECT_EQ(f.views().build_timer_title_label->text(), QString(c.label) + ":");
        EXPECT_EQ(f.views().build_timer_label->text(), "00:00");
        EXPECT_EQ(f.console_colour(), c.colour) << c.label;
    }
}

TEST(BackgroundOperations, ConsoleReturnsToNormalUnlessAnotherOperationRuns) {
    OperationsFixture f;
    f.operations().set_operation_ui(true, "Running script");
    f.operations().finish_background_operation("Run finished", true);
    f.operations().set_operation_ui(true, "Building EXE"); // within the five seconds
    // The first finish leaves a colour reset due after five seconds. Waiting 5300 ms passes that
    // moment while the second operation is running, so the reset must have let its colour stand.
    QTest::qWait(5300);
    EXPECT_EQ(f.console_colour(), running_colour);
    f.operations().finish_background_operation("Build failed", false);
    EXPECT_EQ(f.console_colour(), error_colour);
    // With nothing running any more the reset goes through. The limit leaves a second beyond the
    // five.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.console_colour() == normal_colour; }, 6000));
}

TEST(BackgroundOperations, ClearingTheConsoleWhileRunningStopsTheTimerDisplay) {
    OperationsFixture f;
    f.app->controller().timer.start_build_timer("Running script");
    f.operations().set_operation_ui(true, "Running script");
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Running script:");
    // Clearing the output also stops the timer and sets its title to "Ready". The finish that
    // follows finds no running timer and leaves the title alone, but it still writes the status
    // line.
    QTest::mouseClick(f.window().commands().button("clear_output"), Qt::LeftButton);
    f.operations().finish_background_operation("Run finished", true);
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Ready:");
    EXPECT_EQ(f.views().build_timer_label->text(), "00:00");
    EXPECT_EQ(f.views().status_bar->text(), "Run finished");
}

TEST(BackgroundOperations, TimerCountsOncePerSecond) {
    OperationsFixture f;
    OperationTimer& timer = f.app->controller().timer;
    timer.start_build_timer("Building EXE");
    EXPECT_EQ(f.views().build_timer_label->text(), "00:00");
    // A loaded machine may skip a second; the clock reads wall time, so any later value is right.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.views().build_timer_label->text() != "00:00"; }, 5000));
    timer.stop_build_timer("Build finished");
    const QString final_time = f.views().build_timer_label->text();
    // Accepts up to nine seconds. The wait above gives up after five, so a slow machine still
    // stays in range.
    EXPECT_TRUE(final_time.startsWith("00:0")) << final_time.toStdString();
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Build finished:");
    // Longer than one tick, so a timer that was still counting would show itself.
    QTest::qWait(1200);
    EXPECT_EQ(f.views().build_timer_label->text(), final_time); // the final time stays
    // A second stop is ignored, title included.
    timer.stop_build_timer("Ignored");
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Build finished:");
}

TEST(BackgroundOperations, EstimateDrivesTheLargeBuildNotice) {
    OperationsFixture f;
    f.set_script(1);
    // A single line without imports shows the bare starting values, 60 for the program and 30 for
    // the installer.
    EXPECT_EQ(f.operations().estimate_project_seconds("build_exe"), 60);
    EXPECT_EQ(f.operations().estimate_project_seconds("build_installer"), 30);
    // An estimate of 60 seconds is too short for a notice, while the 188 further down is enough to
    // raise one.
    f.operations().show_build_notice("build_exe", 60);
    EXPECT_EQ(f.operations().notices().notice(), nullptr);

    f.set_script(20, {"numpy"});
    const int seconds = f.operations().estimate_project_seconds("build_exe");
    // The script adds 128 seconds to the starting 60. The same 128 comes back in the installer's
    // estimate in the next test.
    EXPECT_EQ(seconds, 188);
    f.operations().show_build_notice("build_exe", seconds);
    // 188 seconds are 3 * 60 + 8, hence 03:08.
    EXPECT_EQ(f.countdown(), "Message closes automatically in 03:08");
    f.operations().finish_background_operation("Build finished", true); // closes it
    EXPECT_EQ(f.operations().notices().notice(), nullptr);

    f.workbench().settings.show_large_build_notice = false;
    f.operations().show_build_notice("build_exe", seconds);
    EXPECT_EQ(f.operations().notices().notice(), nullptr);

    // Zip It Up! also records "build_exe" rows; they say nothing of a build's time.
    for (int i = 0; i < 5; ++i)
        f.operations().record_operation_history("build_exe", true, 400);
    // Zero means that no earlier build is known, and the formula then stands. Had the five rows
    // counted, the estimate would have become 400 instead of 188.
    EXPECT_EQ(f.operations().previous_build_estimate("build_exe"), 0);
    EXPECT_EQ(f.operations().estimate_project_seconds("build_exe"), 188);
}

// Once the project has been built here, the estimate is its builds' time, in the statistics line and
// for the notice alike: a 9-second build is no longer announced as taking 3 minutes.
TEST(BackgroundOperations, EstimateLearnsFromTheProjectsBuilds) {
    OperationsFixture f;
    // section() gives what follows the heading, or an empty string while the heading is not there
    // yet, so the waits below simply keep polling.
    const auto estimate_text = [&] {
        return f.views().editor_stats_label->text().section("Estimated build: ", 1);
    };
    f.set_script(20, {"numpy"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return estimate_text() == "about 3 min"; }, 3000))
        << estimate_text().toStdString();
    // Build times are kept under "build_details", apart from the "build_exe" rows. The three add
    // up to 27.7, so their mean is 9.23 and the middle one 9.2; in whole seconds either gives 9.
    for (const double seconds : {9.2, 8.9, 9.6})
        history_rows(f.workbench().build_history, "unsaved", "build_details")
            .push_back(Json{{"date", "2026-01-01T00:00:00"}, {"seconds", seconds}, {"success", true}});
    EXPECT_EQ(f.operations().estimate_project_seconds("build_exe"), 9);
    // The build's end redraws the line, with no edit needed.
    f.operations().set_operation_ui(true, "Building EXE");
    f.operations().finish_background_operation("Build finished", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return estimate_text() == "about 9 sec"; }, 3000))
        << estimate_text().toStdString();
    f.operations().show_build_notice("build_exe", f.operations().estimate_project_seconds("build_exe"));
    EXPECT_EQ(f.operations().notices().notice(), nullptr);
    // The installer keeps the formula until it has been built itself.
    EXPECT_EQ(f.operations().estimate_project_seconds("build_installer"), 30 + 128);
}

TEST(BackgroundOperations, StatisticsBarUsesTheEstimateAlsoForLongScripts) {
    OperationsFixture f;
    const auto estimate_text = [&] {
        return f.views().editor_stats_label->text().section("Estimated build: ", 1);
    };
    f.set_script(20, {"numpy"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return estimate_text() == "about 3 min"; }, 3000))
        << estimate_text().toStdString();
    // Past the size scanned on the spot the imports arrive from a worker; the bar follows.
    f.set_script(3000, {"numpy", "pandas", "torch"}); // 60 + (12 + 1.8 + 9) * 35 = 858 s
    // 858 seconds are 14.3 minutes, shown as 14. The limit is much longer than for the short
    // script because the imports have to come back from the worker first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return estimate_text() == "about 14 min"; }, 20000))
        << estimate_text().toStdString();
}

TEST(BackgroundOperations, BuildHistoryWindowFromTheSettingsMenu) {
    OperationsFixture f;
    f.action("show_build_history_dialog")->trigger();
    auto* text = f.window().findChild<QPlainTextEdit*>("build_history_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "No build history has been recorded yet.");
    EXPECT_EQ(text->window()->windowTitle(), "Build History");
    text->window()->close();

    f.operations().record_operation_history("run_script", true, 75);
    f.action("show_build_history_dialog")->trigger();
    QPlainTextEdit* second = nullptr;
    // A closed window may still be among the children, so the new one is picked by having
    // something other than the empty message.
    for (auto* candidate : f.window().findChildren<QPlainTextEdit*>("build_history_text"))
        if (candidate->toPlainText() != "No build history has been recorded yet.") second = candidate;
    ASSERT_NE(second, nullptr);
    // 75 seconds read as 01:15, and the underline is as long as the name above it, seven signs for
    // "unsaved". Only the start is compared; the text after the two spaces is left open.
    EXPECT_TRUE(
        second->toPlainText().startsWith("unsaved\n=======\nrun_script: 1 operation(s), average successful "
                                         "time 01:15\n  "));
}
