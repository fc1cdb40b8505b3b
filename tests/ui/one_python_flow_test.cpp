#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packages/python_environment.h"
#include "support/local_package_index.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What `python` prints for `code`, with its exit status last.
QString python_says(const QString& python, const QString& code) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, {"-c", code});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAll()) + "exit " + QString::number(process.exitCode());
}

QStringList titles(const QList<ScriptedDialogs::Box>& boxes) {
    QStringList shown;
    for (const ScriptedDialogs::Box& box : boxes)
        shown << box.title;
    return shown;
}

} // namespace

// A user's whole way with Debian's Python alone on PATH and a package no Python has: the package is
// found missing, installed from the package source into the workbench's environment (never into the
// system's Python), imported by Test Program, and bundled by the real PyInstaller, which reaches the
// environment through the same question; the built program runs.
TEST(OnePython, PackageInstalledTestedAndBuiltWithTheRealPyInstaller) {
    if (toolchain_wheels_dir().isEmpty()) GTEST_SKIP() << "the offline PyInstaller toolchain is not here";
    const QTemporaryDir wheels;
    ASSERT_FALSE(make_fixture_wheel(fixtures_dir() + "/packages/greetkit", "greetkit", "1.0", wheels.path())
                     .isEmpty());
    const LocalPackageIndex index({toolchain_wheels_dir(), wheels.path()});
    ASSERT_TRUE(index.projects().contains("pyinstaller"))
        << "scripts/bootstrap unpacks the toolchain's wheels";

    WindowFixture f;
    f.home.set_search_path("/usr/bin");
    f.start();
    f.workbench().settings.package_index_url = index.url();
    const QString project =
        f.home.write_file("projects/Greeting.py", "import greetkit\n\nprint(greetkit.greet('Ada'))\n");
    f.dialogs.queue(project);
    f.run("open_file");
    ASSERT_EQ(f.workbench().current_file, project);

    // Missing, then installed into the environment.
    f.run("analyze_dependencies");
    EXPECT_TRUE(f.console_text().contains("  greetkit           missing - pip package likely: greetkit\n"));
    f.dialogs.boxes.clear();
    f.dialogs.queue(true); // "Install Required Components"
    f.run("install_missing_dependencies");
    // The environment is made on the way, said in the console, with no box to answer.
    EXPECT_EQ(titles(f.dialogs.boxes), (QStringList{"Install Required Components", "Required Components"}));
    EXPECT_TRUE(f.console_text().contains("Tessellar's Python environment is ready.\n"))
        << f.console_text().toStdString();
    EXPECT_EQ(f.dialogs.boxes.last().text, "The required Python components were installed successfully.");
    const QString environment = python_environment_dir(f.workbench().paths.app_data_dir);
    const QString python = environment + "/bin/python";
    EXPECT_TRUE(f.console_text().contains("--- Installing Required Components ---\n" + python +
                                          " -m pip install --index-url " + index.url() + " greetkit\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.console_text().contains("--break-system-packages"));
    EXPECT_TRUE(
        python_says(python, "import greetkit; print(greetkit.__file__)").startsWith(environment + "/lib/"));
    EXPECT_TRUE(python_says("/usr/bin/python3", "import greetkit").endsWith("exit 1"));

    // Test Program imports it.
    f.dialogs.boxes.clear();
    f.run("run_script");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 60000));
    EXPECT_TRUE(f.console_text().contains("Hello, Ada, from greetkit\n")) << f.console_text().toStdString();
    EXPECT_TRUE(f.workbench().workflow_test_passed);

    // The card opens though PyInstaller is not there yet: the build offers it for the environment, then
    // builds with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.views().build_exe_button->isEnabled(); }, 30000));
    f.dialogs.boxes.clear();
    f.dialogs.queue(true);  // "Install Required Components": pyinstaller
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // "Open the build folder now?"
    QTest::mouseClick(f.views().build_exe_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 100000));
    ASSERT_GE(f.dialogs.boxes.size(), 5);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Install Required Components");
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("\n\u2022 pyinstaller\n"))
        << f.dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(titles(f.dialogs.boxes).mid(1), (QStringList{"Required Components", "Requirements Passed",
                                                           "Build type", "Build Program Complete"}));
    EXPECT_TRUE(
        python_says(python, "import PyInstaller; print(PyInstaller.__version__)").startsWith("6.11.0\n"));

    QProcess built;
    built.setProcessEnvironment(QProcessEnvironment());
    built.start(f.workbench().paths.build_root + "/Greeting/dist/Greeting/Greeting", QStringList());
    ASSERT_TRUE(built.waitForFinished(30000));
    EXPECT_EQ(built.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(built.readAllStandardOutput()), "Hello, Ada, from greetkit\n");
}
