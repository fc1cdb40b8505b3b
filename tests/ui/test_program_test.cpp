/*
 * Runs real Python scripts through the window's Test Program button and checks everything a run
 * leaves behind. The editor's text passes a blank test and a syntax check before a process starts;
 * the output then goes to the console, and the outcome to the status bar, the history and the
 * remembered folder of created files. RunFixture records the signals for errors and success. Runs
 * are asynchronous, so tests must wait for operation_running to clear, or for a certain text,
 * before they compare.
 */
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "operations/operation_history.h"
#include "operations/script_run.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One reported error of either kind. output stays empty for a syntax error, since no process has
// run by then.
struct ErrorReport {
    QString kind;
    QString message;
    QString code;
    QString output;
};

// The real window with the hooks of the parts that are not joined yet recorded.
struct RunFixture : WindowFixture {
    // Filled by the signals alone. contexts and panels each gain one entry per error and
    // marked_steps one per success, so an empty list means that the signal did not come.
    QList<ErrorReport> contexts;
    QStringList panels;
    QList<int> marked_steps;

    RunFixture() {
        // Has to come first: the controller whose signals are connected below belongs to the
        // started app.
        start();
        TestProgram* run = &app->controller().test_program;
        QObject::connect(run, &TestProgram::syntax_error_found,
                         [this](const QString& kind, const PythonSyntaxError& error, const QString& code) {
                             contexts.append({kind, error.msg, code, {}});
                             panels.append(QString()); // the panel's own title
                         });
        QObject::connect(run, &TestProgram::runtime_error_found,
                         [this](const QString& kind, const RuntimeErrorReport& report, const QString& code,
                                const QString& output) {
                             contexts.append({kind, report.message, code, output});
                             panels.append(QStringLiteral("Tessellar detected a runtime error"));
                         });
        QObject::connect(run, &TestProgram::script_succeeded, [this] { marked_steps.append(1); });
    }

    void set_code(const QString& code) { views().text_area->setPlainText(code); }

    // Starts Test Program from its card and waits for the run to end.
    void run_and_wait() {
        // operation_running must be true by the time the click returns, or the wait would end
        // before the run began; SecondRunWhileOneIsInProgressIsRefused asserts just that. If the
        // click starts nothing, the wait ends at once.
        QTest::mouseClick(views().test_program_button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }

    QString projects_dir() const { return app->workbench().paths.projects_dir; }
    QString console_colour() const {
        return app->window().views().output_area->palette().color(QPalette::Base).name();
    }
    // These runs are filed under "unsaved", since the tests run code that belongs to no saved
    // project.
    Json run_rows() const { return app->workbench().build_history["unsaved"]["run_script"]; }
};

} // namespace

TEST(TestProgram, BlankEditorStartsNothing) {
    RunFixture f;
    // Line breaks, blanks and a tab only: whitespace counts as no code.
    f.set_code("\n   \n\t\n");
    const QString before = f.console_text();
    f.run_and_wait();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Empty");
    EXPECT_EQ(f.dialogs.boxes[0].text, "There is no code to run.");
    EXPECT_EQ(f.console_text(), before);
    // A refused start is not a run, so it leaves no history row.
    EXPECT_FALSE(f.workbench().build_history.contains("unsaved"));
}

TEST(TestProgram, SuccessfulRunShowsOutputAndTheFolderItWroteTo) {
    RunFixture f;
    // Typographic quotes run as plain ones; the file lands in the project folder's "out".
    const QString code =
        "import os\nos.makedirs('out', exist_ok=True)\n"
        "open(os.path.join('out', 'a.txt'), 'w').write('x')\nprint(\u201chello\u201d)   \n\n";
    f.set_code(code);
    f.run_and_wait();
    // The script names "out" relatively, so finding it here shows that the process ran with the
    // project folder as its working directory.
    const QString out = QDir(f.projects_dir()).filePath("out");
    EXPECT_EQ(f.console_text(), ">>> Preparing to run script...\n\n>>> Running script...\nhello\n"
                                ">>> Finished running. Created/updated files: " +
                                    out + "\n");
    // The quotes and trailing blanks are replaced in the script that is run, not in the editor.
    EXPECT_EQ(f.views().text_area->toPlainText(), code);
    EXPECT_EQ(f.workbench().last_created_files_folder, out);
    // The run's own "Run finished" gives way to the workflow's next step.
    EXPECT_EQ(f.views().status_bar->text(), "\u2713 Step 1 completed successfully. Step 2 needs the project saved first.");
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Run finished:");
    EXPECT_EQ(f.console_colour(), "#dbeafe");
    // Exactly one mark: success is announced once for a run.
    EXPECT_EQ(f.marked_steps, QList<int>{1});
    EXPECT_TRUE(f.panels.isEmpty());
    ASSERT_EQ(f.run_rows().size(), 1u);
    EXPECT_EQ(f.run_rows()[0]["success"], true);
    // The history reached the disk, and the temporary script stays behind with the quotes replaced.
    EXPECT_EQ(load_json_file(f.workbench().paths.build_history_file, Json::object())["unsaved"]["run_script"]
                  .size(),
              1u);
    EXPECT_TRUE(TestHome::read_file(temporary_run_script_path()).contains("print(\"hello\")"));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// The two cases differ in what Python writes to its error stream. sys.exit(3) writes nothing, so
// the message has to be the general one; the traceback supplies its own last line as the message
// and gets a section in the console.
TEST(TestProgram, FailingScriptsOpenTheErrorPanel) {
    const struct {
        const char* name;
        const char* code;
        const char* message;
        const char* errors_section;
        const char* trailer;
    } cases[] = {
        {"exit code only", "import sys\nsys.exit(3)\n", "Script returned a non-zero exit code", nullptr,
         "\n>>> Finished running (exit code 3).\n"},
        {"traceback", "print('before')\nraise ValueError('bad value')\n", "ValueError: bad value",
         "\n--- Errors / Warnings ---\nTraceback",
         "\nValueError: bad value\n>>> Finished running (exit code 1).\n"},
    };
    for (const auto& c : cases) {
        RunFixture f;
        f.set_code(c.code);
        f.run_and_wait();
        ASSERT_EQ(f.contexts.size(), 1) << c.name;
        EXPECT_EQ(f.contexts[0].kind, "Runtime Error") << c.name;
        // Compares the end only, so that text in front of the message does not matter.
        EXPECT_TRUE(f.contexts[0].message.endsWith(c.message))
            << c.name << f.contexts[0].message.toStdString();
        EXPECT_TRUE(f.console_text().endsWith(c.trailer)) << c.name << f.console_text().toStdString();
        // A null section means that the case makes no claim about it.
        if (c.errors_section) {
            EXPECT_TRUE(f.console_text().contains(c.errors_section)) << c.name;
        }
        EXPECT_EQ(f.panels, QStringList{"Tessellar detected a runtime error"}) << c.name;
        EXPECT_TRUE(f.marked_steps.isEmpty()) << c.name;
        // A failed script still counts as a finished run here. "Run failed" is kept for a runner
        // that could not be started, as MissingRunnerIsReportedAsAFailedRun shows.
        EXPECT_EQ(f.views().status_bar->text(), "Run finished") << c.name;
        EXPECT_EQ(f.run_rows()[0]["success"], false) << c.name;
        EXPECT_EQ(f.console_colour(), "#fde2e4") << c.name;
    }
}

TEST(TestProgram, SyntaxErrorStopsBeforeAnyProcess) {
    RunFixture f;
    f.set_code("print('a'\nx = 1\n");
    f.run_and_wait();
    const QString console = f.console_text();
    EXPECT_TRUE(
        console.startsWith(">>> Preparing to run script...\n\n--- Syntax Error Before Running ---\nLine: 1\n"
                           "Column: 6\nProblem: '(' was never closed\nCode: print('a'\n\n"
                           "--- Tessellar Diagnosis ---\n"))
        << console.toStdString();
    EXPECT_FALSE(console.contains(">>> Running script..."));
    ASSERT_EQ(f.contexts.size(), 1);
    EXPECT_EQ(f.contexts[0].kind, "Syntax Error Before Running");
    // One panel with an empty title, which the fixture records for a syntax error; a runtime error
    // would have given a text.
    EXPECT_EQ(f.panels, QStringList{QString()});
    EXPECT_EQ(f.console_colour(), "#fde2e4");
    EXPECT_FALSE(f.workbench().build_history.contains("unsaved"));
    // No process was started, so the run timer's label never left its resting state.
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Ready:");
}

// What the script printed before the limit stays in view: it arrived as it was printed.
TEST(TestProgram, TimeOutNamesTheLimitAndKeepsPartialOutput) {
    RunFixture f;
    f.workbench().settings.run_timeout_seconds = 1;
    // A folder from an earlier run, planted to show that a run cut short does not replace it.
    f.workbench().last_created_files_folder = "/earlier/run";
    // flush=True matters: Python holds back output to a pipe until its buffer fills or it exits,
    // so the word would be lost when the process is stopped. The sleep is far longer than the
    // limit of one second.
    f.set_code("import time\nprint('partial', flush=True)\ntime.sleep(30)\n");
    f.run_and_wait();
    EXPECT_EQ(f.console_text(),
              ">>> Preparing to run script...\n\n>>> Running script...\npartial\n\n"
              "[Script timed out after 1 seconds]\nThis script may still be valid. Increase the Run "
              "Script timeout in Settings, or set it to 0 for no limit.\n");
    EXPECT_EQ(f.views().status_bar->text(), "Run timed out");
    EXPECT_EQ(f.workbench().last_created_files_folder, "/earlier/run");
    // A time-out is no error in the script, so no panel opens, yet the history still counts the
    // run as failed.
    EXPECT_TRUE(f.panels.isEmpty());
    EXPECT_EQ(f.run_rows()[0]["success"], false);
}

TEST(TestProgram, MissingRunnerIsReportedAsAFailedRun) {
    RunFixture f;
    // Starts the window again with another run mode. The constructor's signal connections belonged
    // to the old controller, so this test looks at the console, status bar and history instead of
    // the recorded lists.
    f.app.reset();
    // Points to a file in the test's own home that is not there, so starting the process fails
    // however the machine is set up.
    f.run_mode = RunMode{false, {}, f.home.path() + "/no-python-here", {}};
    f.start();
    f.views().text_area->setPlainText("print(1)\n");
    f.run_and_wait();
    EXPECT_TRUE(f.console_text().contains("\n[Failed to run script]\n")) << f.console_text().toStdString();
    EXPECT_EQ(f.views().status_bar->text(), "Run failed");
    EXPECT_EQ(f.workbench().build_history["unsaved"]["run_script"][0]["success"], false);
}

TEST(TestProgram, SecondRunWhileOneIsInProgressIsRefused) {
    RunFixture f;
    // Long enough for the second attempt to arrive while the first run is still going.
    f.set_code("import time\ntime.sleep(2)\n");
    // Clicked directly, because run_and_wait would return only after the run had ended.
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    ASSERT_TRUE(f.workbench().operation_running);
    EXPECT_EQ(f.views().status_bar->text(), "Running script");
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
    // Tries again through the action instead of the button, so the refusal has to come from the
    // operation itself.
    f.action("run_script")->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Operation Running");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Running script is already in progress.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 60000));
    // The refused attempt left no row of its own.
    EXPECT_EQ(f.run_rows().size(), 1u);
    EXPECT_TRUE(f.views().test_program_button->isEnabled());
}

TEST(TestProgram, PrintedPathWinsAndOpenCreatedFilesKeepsIt) {
    RunFixture f;
    // Lies outside the project folder, so the two places the script writes to can be told apart.
    QTemporaryDir elsewhere;
    const QString saved = QDir(elsewhere.path()).filePath("report.csv");
    // arg() fills every %1, so the path written to and the path printed are the same. local.txt
    // goes to the working folder and gives a second candidate, which must lose to the printed one.
    f.set_code(QStringLiteral("open(%1, 'w').write('x')\nprint(%1)\nopen('local.txt', 'w').write('y')\n")
                   .arg("'" + saved + "'"));
    f.run_and_wait();
    // The folder of the printed file is remembered, not the file.
    EXPECT_EQ(f.workbench().last_created_files_folder, QDir::cleanPath(elsewhere.path()));
    // Clears the mark so that the action below finds no unsaved changes.
    f.workbench().project_dirty = false;
    f.action("new_file")->trigger(); // another project does not forget the folder
    QTest::mouseClick(f.button("Open Created Files"), Qt::LeftButton);
    // The fixture's shell records the path, so the test can see what would be opened.
    ASSERT_EQ(f.shell.opened_paths.size(), 1);
    EXPECT_EQ(f.shell.opened_paths[0], QDir::cleanPath(elsewhere.path()));
    EXPECT_TRUE(
        f.console_text().endsWith("Opened created files folder: " + QDir::cleanPath(elsewhere.path()) +
                                  "\nThis points to the folder detected from the most recent Run Script "
                                  "output. If a script saves to an "
                                  "absolute custom path, open that path directly.\n"));
}

TEST(TestProgram, OpenCreatedFilesBeforeAnyRunOpensTheProjectFolder) {
    RunFixture f;
    // Makes the fixture's shell report this error, so the test sees the failure box as well as the
    // fallback to the project folder.
    f.shell.failure = "no file manager";
    QTest::mouseClick(f.button("Open Created Files"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(f.projects_dir()).isDir()); // made on the way
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Open Created Files Folder");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Could not open created files folder:\n\nno file manager");
}

TEST(TestProgram, F5StartsTheRun) {
    RunFixture f;
    f.set_code("print('from F5')\n");
    // Sent to the editor, because the shortcut has to work while the text has the focus.
    QTest::keyClick(f.views().text_area, Qt::Key_F5);
    // Waits for the text and not for operation_running, which would also be false if the key had
    // started nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.console_text().contains(">>> Finished running."); }, 60000));
    EXPECT_TRUE(f.console_text().contains("from F5\n"));
}
