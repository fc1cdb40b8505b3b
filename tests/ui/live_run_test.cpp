#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The real window running scripts live, with the workflow hooks recorded.
struct LiveRunFixture : WindowFixture {
    QList<int> marked_steps;

    LiveRunFixture() {
        start();
        QObject::connect(&app->controller().test_program, &TestProgram::script_succeeded,
                         [this] { marked_steps.append(1); });
    }

    void start_run(const QString& code) {
        views().text_area->setPlainText(code);
        QTest::mouseClick(views().test_program_button, Qt::LeftButton);
    }
    bool console_shows(const QString& text, int ms = 30000) {
        return QTest::qWaitFor([&] { return console_text().contains(text); }, ms);
    }
    bool run_ended() {
        return QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000);
    }
    void type_input(const QString& text) {
        QTest::keyClicks(views().script_input, text);
        QTest::keyClick(views().script_input, Qt::Key_Return);
    }
    Json run_rows() const { return app->workbench().build_history["unsaved"]["run_script"]; }
};

} // namespace

TEST(LiveRun, OutputShowsWhileTheScriptStillRuns) {
    LiveRunFixture f;
    f.start_run("import time\nprint('first')\ntime.sleep(2)\nprint('last')\n");
    ASSERT_TRUE(f.console_shows(">>> Running script...\nfirst\n"));
    EXPECT_TRUE(f.workbench().operation_running);
    EXPECT_TRUE(f.views().stop_script_button->isEnabled());
    ASSERT_TRUE(f.run_ended());
    EXPECT_TRUE(f.console_text().endsWith(">>> Running script...\nfirst\nlast\n>>> Finished running.\n"));
    EXPECT_FALSE(f.views().stop_script_button->isEnabled());
    EXPECT_EQ(f.marked_steps, QList<int>{1});
}

// A prompt without a line end shows before the user answers; the answer is echoed and reaches the
// script; Ctrl+D ends the input, so a script reading to the end finishes. Typing goes to the script
// while it runs and back to the code when it has ended.
TEST(LiveRun, InputFromTheBoxReachesTheScript) {
    LiveRunFixture f;
    f.start_run("import sys\nname = input('Name: ')\nprint('Hello,', name)\n"
                "print(len(sys.stdin.read().splitlines()), 'more lines')\n");
    ASSERT_TRUE(f.console_shows(">>> Running script...\nName: "));
    ASSERT_TRUE(f.views().script_input->isEnabled());
    EXPECT_EQ(f.window().focusWidget(), f.views().script_input);
    f.type_input("Ada");
    ASSERT_TRUE(f.console_shows("Name: Ada\nHello, Ada\n"));
    f.type_input("one");
    f.type_input("two");
    QTest::keyClick(f.views().script_input, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(f.views().script_input->isEnabled());
    ASSERT_TRUE(f.run_ended());
    EXPECT_TRUE(f.console_text().contains("Name: Ada\nHello, Ada\none\ntwo\n2 more lines\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.views().send_input_button->isEnabled());
    EXPECT_EQ(f.window().focusWidget(), f.views().text_area);
    EXPECT_EQ(f.marked_steps, QList<int>{1});
}

// Stop ends a runaway loop at once: a failed run, step 1 not marked. (Its Ctrl+F2 was tried in the
// real window: the offscreen platform does not route that key combination to window shortcuts.)
TEST(LiveRun, StopEndsARunawayScript) {
    LiveRunFixture f;
    f.start_run("print('looping')\nwhile True:\n    pass\n");
    ASSERT_TRUE(f.console_shows("looping\n"));
    QTest::mouseClick(f.views().stop_script_button, Qt::LeftButton);
    ASSERT_TRUE(f.run_ended());
    EXPECT_TRUE(f.console_text().endsWith("looping\n\n[Stopped by user]\n"))
        << f.console_text().toStdString();
    EXPECT_EQ(f.views().status_bar->text(), "Run stopped");
    ASSERT_EQ(f.run_rows().size(), 1u);
    EXPECT_EQ(f.run_rows()[0]["success"], false);
    EXPECT_TRUE(f.marked_steps.isEmpty());
}

// A flood keeps the console within its bound, says what it left out and where the whole output is,
// and "Open Full Output" opens that file.
TEST(LiveRun, FloodIsBoundedWithTheWholeOutputInItsFile) {
    LiveRunFixture f;
    f.start_run("for i in range(60000):\n    print('line', i)\n");
    ASSERT_TRUE(f.run_ended());
    const QString console = f.console_text();
    EXPECT_TRUE(console.startsWith(">>> Preparing to run script...\n\n>>> Running script...\n["))
        << console.left(300).toStdString();
    EXPECT_TRUE(console.contains(" earlier lines of output are not shown here. The whole output is in: "));
    EXPECT_TRUE(console.endsWith("line 59999\n>>> Finished running.\n"));
    EXPECT_LE(console.count('\n'), 20000 + 20);
    ASSERT_TRUE(f.views().open_run_output_button->isEnabled());
    QTest::mouseClick(f.views().open_run_output_button, Qt::LeftButton);
    ASSERT_EQ(f.shell.opened_paths.size(), 1);
    const QString file = f.shell.opened_paths[0];
    EXPECT_TRUE(console.contains("The whole output is in: " + file + "]\n"))
        << file.toStdString() << "\n"
        << console.left(400).toStdString();
    EXPECT_TRUE(file.startsWith(f.workbench().paths.logs_dir + "/Test Runs/Test Run "));
    const QByteArray whole = TestHome::read_file(file);
    EXPECT_EQ(whole.count('\n'), 60000);
    EXPECT_TRUE(whole.startsWith("line 0\nline 1\n"));
}

// The script runs from a temporary copy, yet a module beside it imports as it does in place.
TEST(LiveRun, ModulesBesideTheScriptImport) {
    LiveRunFixture f;
    f.home.write_file("projects/helper_words.py", "WORD = 'from beside'\n");
    const QString project =
        f.home.write_file("projects/Main.py", "import helper_words\nprint(helper_words.WORD)\n");
    f.dialogs.queue(project);
    f.run("open_file");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    ASSERT_TRUE(f.run_ended());
    EXPECT_TRUE(f.console_text().contains(">>> Running script...\nfrom beside\n"))
        << f.console_text().toStdString();
}
