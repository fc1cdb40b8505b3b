#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packages/python_environment.h"
#include "packages/workbench_python.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/held_environment_making.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString ENVIRONMENT_PREPARING =
    QStringLiteral("Preparing Tessellar's Python environment in the background\u2026\n");
const QString ENVIRONMENT_READY = QStringLiteral("Tessellar's Python environment is ready.\n");
const QString ENVIRONMENT_WAITING = QStringLiteral("Waiting for Tessellar's Python environment\u2026");
const QString ENVIRONMENT_NOT_MADE = QStringLiteral("Tessellar's Python environment could not be made: ");

struct PythonFixture : WindowFixture {
    QString environment() { return python_environment_dir(workbench().paths.app_data_dir); }
    WorkbenchPython& python() { return app->controller().python; }

    // Test Program on `code`, to its end.
    void test_program(const QString& code) {
        views().text_area->setPlainText(code);
        run("run_script");
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }
    bool console_shows(const QString& text) const { return console_text().contains(text); }
};

// The window started on a first start whose making of the environment is held until the test opens it.
struct HeldMakingFixture : PythonFixture {
    HeldEnvironmentMaking held{home};

    void start_while_making() {
        prepare_python_environment = true;
        start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return console_shows(ENVIRONMENT_PREPARING); }, 30000));
    }
};

// A folder holding `stand_in` as python3, for the PATH.
QString path_with_python(const TestHome& home, const QString& stand_in) {
    const QString bin = home.path() + "/python_bin";
    QDir().mkpath(bin);
    EXPECT_TRUE(QFile::copy(stand_in, bin + "/python3"));
    QFile::setPermissions(bin + "/python3", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return bin;
}

// Whether `parts` stand in `text` in this order.
bool appear_in_order(const QString& text, const QStringList& parts) {
    qsizetype from = 0;
    for (const QString& part : parts) {
        from = text.indexOf(part, from);
        if (from < 0) return false;
        from += part.size();
    }
    return true;
}

} // namespace

// From the first start the environment is made in the background, said in the console and never in a
// box; the first Test Program then runs in it at once, without a wait.
TEST(WorkbenchPython, MadeInTheBackgroundFromTheFirstStart) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    PythonFixture f;
    f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
    f.prepare_python_environment = true;
    f.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.console_shows(ENVIRONMENT_READY); }, 60000))
        << f.console_text().toStdString();
    EXPECT_TRUE(appear_in_order(f.console_text(), {ENVIRONMENT_PREPARING, ENVIRONMENT_READY}))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_FALSE(f.python().preparing());
    EXPECT_TRUE(environment_made(f.environment(), f.workbench().host.os_family));
    // Its listing answers the package check: Debian's requests counts as installed.
    ASSERT_TRUE(f.python().importable_modules().has_value());
    EXPECT_TRUE(f.python().importable_modules()->contains("requests"));

    f.test_program("import sys\nprint('prefix:', sys.prefix)\n");
    EXPECT_TRUE(f.console_shows("prefix: " + f.environment() + "\n")) << f.console_text().toStdString();
    EXPECT_FALSE(f.console_shows(ENVIRONMENT_WAITING));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// Where start-up did not make it, the first test run does, in the background, waiting for it in the
// console; later runs use it without a word.
TEST(WorkbenchPython, FirstTestRunMakesTheEnvironmentAndRunsInIt) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    PythonFixture f;
    f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
    f.start();
    f.test_program("import sys\nprint('prefix:', sys.prefix)\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_TRUE(appear_in_order(f.console_text(), {">>> " + ENVIRONMENT_WAITING + "\n", ENVIRONMENT_PREPARING,
                                                   ENVIRONMENT_READY, ">>> Running script...\n",
                                                   "prefix: " + f.environment() + "\n"}))
        << f.console_text().toStdString();

    f.test_program("import sys\nprint('again:', sys.prefix)\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_TRUE(f.console_shows("again: " + f.environment() + "\n"));
    EXPECT_FALSE(f.console_shows(ENVIRONMENT_WAITING));
}

// Test Program pressed while the environment is being made waits for it without holding the window,
// says so in the status line and the console, and runs the script in it once it is ready.
TEST(WorkbenchPython, TestProgramWaitsForTheMakingThenRuns) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    HeldMakingFixture f;
    ASSERT_NO_FATAL_FAILURE(f.start_while_making());
    ASSERT_TRUE(f.python().preparing());

    f.views().text_area->setPlainText("import sys\nprint('ran in', sys.prefix)\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    // The click has returned while the making is held: the run waits, visibly.
    EXPECT_EQ(f.views().status_bar->text(), ENVIRONMENT_WAITING);
    EXPECT_TRUE(f.console_shows(">>> " + ENVIRONMENT_WAITING + "\n"));
    EXPECT_TRUE(f.workbench().operation_running);
    EXPECT_FALSE(f.console_shows(">>> Running script..."));

    f.held.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 60000));
    EXPECT_TRUE(appear_in_order(f.console_text(), {">>> " + ENVIRONMENT_WAITING + "\n", ENVIRONMENT_READY,
                                                   ">>> Running script...\n", "ran in " + f.environment()}))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.workbench().workflow_test_passed);
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// Stop while the run waits for the environment ends the wait: nothing runs once the making is done.
TEST(WorkbenchPython, StopWhileWaitingForTheMakingRunsNothing) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    HeldMakingFixture f;
    ASSERT_NO_FATAL_FAILURE(f.start_while_making());

    f.views().text_area->setPlainText("print('should not run')\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    ASSERT_TRUE(f.views().stop_script_button->isEnabled());
    QTest::mouseClick(f.views().stop_script_button, Qt::LeftButton);
    EXPECT_FALSE(f.workbench().operation_running);
    EXPECT_FALSE(f.views().stop_script_button->isEnabled());
    EXPECT_TRUE(f.console_shows("[Stopped by user]"));

    f.held.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.python().preparing(); }, 60000));
    EXPECT_FALSE(f.console_shows(">>> Running script..."));
    EXPECT_FALSE(f.console_shows("should not run"));
    EXPECT_FALSE(f.workbench().workflow_test_passed);
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// The users that need the environment in line (pip, Build Program, Schedule Job) wait for a making in
// progress behind the busy indicator and get the environment it made; nothing is made twice.
TEST(WorkbenchPython, UsersInLineWaitForTheMakingInProgress) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    HeldMakingFixture f;
    ASSERT_NO_FATAL_FAILURE(f.start_while_making());

    // Opened from inside the wait, once the busy indicator stands.
    QTimer::singleShot(0, [&f] { f.held.open(); });
    const WorkbenchPython::Ensured ensured = f.python().ensure_environment();
    EXPECT_EQ(ensured.outcome, WorkbenchPython::Outcome::ready);
    EXPECT_EQ(ensured.command, QStringList{f.environment() + "/bin/python"});
    EXPECT_FALSE(f.python().preparing());
    EXPECT_EQ(f.console_text().count(ENVIRONMENT_PREPARING), 1);
    EXPECT_EQ(f.console_text().count(ENVIRONMENT_READY), 1);
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// With no Python 3 at all, this program runs the script itself, as before, and makes nothing.
TEST(WorkbenchPython, WithoutAnyPythonTheProgramRunsTheScript) {
    PythonFixture f;
    f.prepare_python_environment = true;
    f.start();
    f.test_program("print('ran without an environment')\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_TRUE(f.console_shows("ran without an environment\n"));
    EXPECT_FALSE(f.console_shows(ENVIRONMENT_PREPARING));
    EXPECT_FALSE(f.console_shows(ENVIRONMENT_WAITING)); // nothing to wait for: no Python 3 to ask
    EXPECT_FALSE(QFileInfo::exists(f.environment()));
}

// A Python without a working venv module: the console names the cause and the fix in one line, the
// half-made folder goes, and the run still happens, with no box; a leftover environment is said to be
// made again. Later runs do not try again.
TEST(WorkbenchPython, AFailedEnvironmentIsExplainedAndTheRunGoesOn) {
    const struct {
        const char* name;
        bool leftover;
        bool at_start_up;
        const char* announced;
    } cases[] = {
        {"fresh, on the first run", false, false, "in the background"},
        {"leftover, on the first run", true, false, "no longer starts"},
        {"fresh, at start-up", false, true, "in the background"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PythonFixture f;
        f.home.set_search_path(path_with_python(f.home, fixtures_dir() + "/venv/python_without_venv"));
        if (c.leftover)
            QDir().mkpath(python_environment_dir(AppPaths::from_home(f.home.path()).app_data_dir));
        f.prepare_python_environment = c.at_start_up;
        f.start();
        if (c.at_start_up) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.console_shows(ENVIRONMENT_NOT_MADE); }, 30000));
            EXPECT_TRUE(f.console_shows(c.announced));
        }
        f.test_program("print('ran all the same')\n");
        if (!c.at_start_up) {
            EXPECT_TRUE(f.console_shows(c.announced)) << f.console_text().toStdString();
        }
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
        const QStringList lines = f.console_text().split('\n');
        const auto failure = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(ENVIRONMENT_NOT_MADE);
        });
        if (c.at_start_up) {
            EXPECT_EQ(failure, lines.end()) << "the run does not try again";
        } else {
            ASSERT_NE(failure, lines.end()) << f.console_text().toStdString();
            EXPECT_TRUE(failure->contains("has no working venv module")) << failure->toStdString();
            EXPECT_TRUE(failure->contains("sudo apt install python3-venv")) << failure->toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(f.environment()));
        EXPECT_TRUE(f.console_shows("ran all the same\n")) << f.console_text().toStdString();
        EXPECT_TRUE(TestHome::read_file(f.workbench().log.log_file_for(QDate::currentDate()))
                        .contains("Python environment not created"));

        f.test_program("print('and again')\n");
        EXPECT_FALSE(f.console_shows(ENVIRONMENT_WAITING));
        EXPECT_FALSE(f.console_shows(ENVIRONMENT_NOT_MADE));
        EXPECT_TRUE(f.console_shows("and again\n"));
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    }
}
