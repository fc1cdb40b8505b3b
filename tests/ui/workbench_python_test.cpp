#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packages/python_environment.h"
#include "packages/workbench_python.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PythonFixture : WindowFixture {
    QString environment() { return python_environment_dir(workbench().paths.app_data_dir); }

    // Test Program on `code`, to its end.
    void test_program(const QString& code) {
        views().text_area->setPlainText(code);
        run("run_script");
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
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

} // namespace

// The first test run makes the environment, announced once, from the Python 3 on PATH and runs the
// script with it; later runs use it without a word.
TEST(WorkbenchPython, FirstTestRunMakesTheEnvironmentAndRunsInIt) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    PythonFixture f;
    f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
    f.start();
    f.test_program("import sys\nprint('prefix:', sys.prefix)\n");
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Python Environment");
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("It will now be created in:\n" + f.environment() + "\n"))
        << f.dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(f.console_text().contains("prefix: " + f.environment() + "\n"))
        << f.console_text().toStdString();
    // Its listing now answers the package check: Debian's requests counts as installed.
    ASSERT_TRUE(f.app->controller().python.importable_modules().has_value());
    EXPECT_TRUE(f.app->controller().python.importable_modules()->contains("requests"));

    f.test_program("import sys\nprint('again:', sys.prefix)\n");
    EXPECT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_TRUE(f.console_text().contains("again: " + f.environment() + "\n"));
}

// With no Python 3 at all, this program runs the script itself, as before, and makes nothing.
TEST(WorkbenchPython, WithoutAnyPythonTheProgramRunsTheScript) {
    PythonFixture f;
    f.start();
    f.test_program("print('ran without an environment')\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_TRUE(f.console_text().contains("ran without an environment\n"));
    EXPECT_FALSE(QFileInfo::exists(f.environment()));
}

// A Python without a working venv module: the user is told the cause and the fix, the half-made
// folder goes, and the run still happens; a leftover environment is announced as one made again.
TEST(WorkbenchPython, AFailedEnvironmentIsExplainedAndTheRunGoesOn) {
    const struct {
        const char* name;
        bool leftover;
        const char* announced;
    } cases[] = {{"fresh", false, "It will now be created in:"}, {"leftover", true, "no longer starts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PythonFixture f;
        f.home.set_search_path(path_with_python(f.home, fixtures_dir() + "/venv/python_without_venv"));
        if (c.leftover)
            QDir().mkpath(python_environment_dir(AppPaths::from_home(f.home.path()).app_data_dir));
        f.start();
        f.test_program("print('ran all the same')\n");
        ASSERT_EQ(f.dialogs.boxes.size(), 2);
        EXPECT_TRUE(f.dialogs.boxes[0].text.contains(c.announced)) << f.dialogs.boxes[0].text.toStdString();
        EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
        EXPECT_EQ(f.dialogs.boxes[1].title, "Python Environment");
        EXPECT_TRUE(f.dialogs.boxes[1].text.contains("has no working venv module"))
            << f.dialogs.boxes[1].text.toStdString();
        EXPECT_TRUE(f.dialogs.boxes[1].text.contains("sudo apt install python3-venv"));
        EXPECT_FALSE(QFileInfo::exists(f.environment()));
        EXPECT_TRUE(f.console_text().contains("ran all the same\n")) << f.console_text().toStdString();
        EXPECT_TRUE(TestHome::read_file(f.workbench().log.log_file_for(QDate::currentDate()))
                        .contains("Python environment not created"));
    }
}
