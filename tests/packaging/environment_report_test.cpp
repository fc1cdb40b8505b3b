/*
 * Tests the report that tells whether a machine is ready to build a Python program. The fixture
 * hands collect_environment_report a context whose search path, process runner, clock, package
 * scan and free space are all under the test's control, and which starts with no tools and no
 * project. The runner and the stubs record their calls, so tests can check what was asked as well
 * as what was answered. The tests after the fixture's own fill reports by hand and check the full
 * text, the file name and the friendlier welcome wording.
 */
#include "packaging/environment_report.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// 1024 * 1024 * 1024 bytes. The 64-bit type matters: 5 * GB is 5368709120, more than a 32-bit int
// can hold.
constexpr qint64 GB = 1073741824;

QString toolchain_dir(const QString& relative) {
    return fixtures_dir() + QStringLiteral("/toolchain/") + relative;
}

// Keeps the report's order, so comparing the result also pins the order of the checks.
QStringList check_names(const EnvironmentReport& report) {
    QStringList names;
    for (const CheckRecord& check : report.checks)
        names.append(check.name);
    return names;
}

// The pointer leads into the report's own list, so it holds just as long as that report lives
// unchanged. A name that is not there gives null.
const CheckRecord* find_check(const EnvironmentReport& report, const QString& name) {
    for (const CheckRecord& check : report.checks) {
        if (check.name == name) return &check;
    }
    return nullptr;
}

// A context over a private home: an empty PATH, no project open, a fixed clock and five free GB.
class EnvironmentReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef Q_OS_WIN
        // Returns from SetUp at once, and gtest then leaves out the test body, so no test runs on
        // the half-filled context.
        GTEST_SKIP() << "the stand-in tools are shell scripts";
#endif
        // A folder that exists but holds nothing: a Python installed on the test machine cannot be
        // picked up through PATH and change the results.
        const QString empty = m_home.path() + QStringLiteral("/empty");
        QDir().mkpath(empty);
        // Fixed rather than taken from the host, so tool discovery follows the same rules on
        // whatever system the tests run.
        m_context.discovery.os_family = OsFamily::linux_other;
        m_context.discovery.mode.packaged = true;
        m_context.discovery.mode.own_executable = m_home.path() + QStringLiteral("/app/tessellar");
        m_context.discovery.environment.insert(QStringLiteral("PATH"), empty);
        m_context.discovery.run = [this](const ChildProcessRequest& request) {
            m_runs.append(request);
            return run_child_process(request);
        };
        // Stands for the folder used when no project is open. It is not made here, because
        // NoInterpreterAndNoProject checks that the report makes it.
        m_context.project_folder = m_home.paths().projects_dir;
        m_context.home_dir = m_home.path();
        m_context.now = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
        m_context.operating_system = QStringLiteral("TestOS-1.0-build 7");
        // Reads m_missing when it is called, not now, so a test can still fill the list after
        // SetUp.
        m_context.missing_packages = [this] {
            ++m_package_scans;
            return m_missing;
        };
        // Answers without touching the disk and notes the folder, which shows whether the project
        // folder or the home was measured.
        m_context.free_space = [this](const QString& folder) {
            m_measured.append(folder);
            return FreeSpace{5 * GB, {}};
        };
    }

    // Every tool present: the stand-ins on PATH and in a program folder, and a saved project.
    void with_tools_and_saved_project() {
        m_context.discovery.environment.insert(QStringLiteral("PATH"), toolchain_dir(QStringLiteral("bin")));
        // Inno Setup is looked up below this folder and not on PATH; the expected detail in
        // EveryToolFoundPassesEveryCheck is a path inside it.
        m_context.discovery.environment.insert(QStringLiteral("ProgramFiles"),
                                               toolchain_dir(QStringLiteral("programfiles")));
        // The file is really written, since the saved check looks at the disk. The project folder
        // set next must be the one that holds it.
        m_context.current_file = m_home.write_file(QStringLiteral("work/app.py"), "print(1)\n");
        m_context.project_folder = m_home.path() + QStringLiteral("/work");
    }

    TestHome m_home;
    EnvironmentContext m_context;
    // The child processes asked for, oldest first.
    QList<ChildProcessRequest> m_runs;
    // The answer of the package scan; an empty list means that nothing is missing.
    QStringList m_missing;
    int m_package_scans = 0;
    // The folders whose free space was asked for, one entry per call.
    QStringList m_measured;
};

TEST_F(EnvironmentReportTest, EveryToolFoundPassesEveryCheck) {
    with_tools_and_saved_project();
    const EnvironmentReport report = collect_environment_report(m_context, QStringLiteral("build_installer"));

    EXPECT_EQ(report.kind, "build_installer");
    EXPECT_EQ(report.checked_at, "2024-03-05T07:08:09");
    // The context sets no version, so this literal and the program's own version have to change
    // together.
    EXPECT_EQ(report.tessellar_version, "3.1.8");
    EXPECT_EQ(report.operating_system, "TestOS-1.0-build 7");
    EXPECT_EQ(report.current_file, m_context.current_file);
    EXPECT_FALSE(report.has_failed_check());

    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(report.checks.size(), 8);
    for (const CheckRecord& check : report.checks)
        EXPECT_EQ(check.status, "pass") << check.name.toStdString() << ": " << check.detail.toStdString();
    // For Python and pip just the start is compared and the rest of the version is left open; the
    // six checks after them are compared whole.
    EXPECT_TRUE(report.checks[0].detail.startsWith("Python 3.")) << report.checks[0].detail.toStdString();
    EXPECT_TRUE(report.checks[1].detail.startsWith("pip ")) << report.checks[1].detail.toStdString();
    const QList<CheckRecord> rest = report.checks.mid(2);
    // The advice in the last field is filled in even when a check passes. Leaving it out for
    // passed checks is the work of environment_report_text.
    const QList<CheckRecord> expected = {
        {"PyInstaller", "pass", "6.0.0-stand-in", "Install with: python -m pip install pyinstaller"},
        {"Inno Setup", "pass", QDir::toNativeSeparators(toolchain_dir("programfiles/Inno Setup 6/ISCC.exe")),
         "Install Inno Setup 6, then reopen Tessellar."},
        {"Project saved", "pass", m_context.current_file, ""},
        {"Project folder writable", "pass", QDir::toNativeSeparators(m_context.project_folder), ""},
        {"Free disk space", "pass", "5.00 GB available", "Free at least 1 GB before a large build."},
        {"Required Python packages", "pass", "All detected packages are installed.",
         "Use Tools > Install Missing Python Packages."},
    };
    EXPECT_EQ(rest, expected);
    // The write check puts a small file into the project folder and has to take it away again.
    EXPECT_FALSE(QFileInfo::exists(m_context.project_folder + "/.brelvik_write_test"));
    EXPECT_EQ(m_measured, QStringList{m_context.project_folder});
    EXPECT_EQ(m_package_scans, 1);
}

TEST_F(EnvironmentReportTest, KindsChooseTheChecks) {
    with_tools_and_saved_project();
    // Every kind starts with these two checks and ends with the four below. The kinds differ just
    // in the build tools between them, and the order is part of what is compared.
    const QStringList common_head = {"Python 3", "pip"};
    const QStringList common_tail = {"Project saved", "Project folder writable", "Free disk space",
                                     "Required Python packages"};
    const struct {
        QString kind;
        QStringList names;
    } cases[] = {
        {"general", common_head + common_tail},
        {"build_exe", common_head + QStringList{"PyInstaller"} + common_tail},
        {"build_installer", common_head + QStringList{"PyInstaller", "Inno Setup"} + common_tail},
        {"build_linux_package", common_head + QStringList{"PyInstaller", "dpkg-deb"} + common_tail},
    };
    // Compares names alone, so a case does not depend on whether its tools pass.
    for (const auto& c : cases)
        EXPECT_EQ(check_names(collect_environment_report(m_context, c.kind)), c.names)
            << c.kind.toStdString();
}

TEST_F(EnvironmentReportTest, BuildReportProbesEveryToolAnew) {
    with_tools_and_saved_project();
    collect_environment_report(m_context, QStringLiteral("build_exe"));
    const QString python = toolchain_dir(QStringLiteral("bin/python3"));
    // The interpreter is asked for its version twice: discovery asks with a limit of 10 seconds,
    // then the Python 3 check asks again with 20 and does not reuse the first answer. With pip and
    // PyInstaller that makes four runs, in this order.
    const struct {
        QStringList arguments;
        int timeout_ms;
    } expected[] = {
        {{"--version"}, 10000},                      // discovery
        {{"--version"}, 20000},                      // Python 3
        {{"-m", "pip", "--version"}, 20000},         // pip
        {{"-m", "PyInstaller", "--version"}, 20000}, // PyInstaller
    };
    // Has to stop the test on a difference: the loop runs to m_runs.size() and would read past the
    // end of the expected table if there were more runs.
    ASSERT_EQ(m_runs.size(), std::size(expected));
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        EXPECT_EQ(m_runs[i].program, python) << i;
        EXPECT_EQ(m_runs[i].arguments, expected[i].arguments) << i;
        EXPECT_EQ(m_runs[i].timeout_ms, expected[i].timeout_ms) << i;
        // Each run has to ask for a hidden window, so that no console flashes up while the report
        // is made.
        EXPECT_TRUE(m_runs[i].hidden_window) << i;
    }
}

TEST_F(EnvironmentReportTest, NoInterpreterAndNoProject) {
    const QString projects = m_home.paths().projects_dir;
    // If the folder were there already, finding it after the report would not prove that the
    // report made it.
    ASSERT_FALSE(QFileInfo::exists(projects));
    const EnvironmentReport report = collect_environment_report(m_context, QStringLiteral("build_exe"));

    // Without an interpreter the pip and PyInstaller checks fail as well, each with its own words.
    // The package check is a mere warning here: with no project there is nothing to scan, and its
    // advice stays empty.
    const QList<CheckRecord> expected = {
        {"Python 3", "fail", "No separate Python interpreter was found.",
         "Install Python 3 and enable Add Python to PATH."},
        {"pip", "fail", "Cannot test pip until Python is available.", "Install Python 3 first."},
        {"PyInstaller", "fail",
         "No separate Python interpreter was found. Install Python 3 and ensure it is on PATH.",
         "Install with: python -m pip install pyinstaller"},
        {"Project saved", "fail", "The current project has not been saved as a .py file.",
         "Save the project before building."},
        {"Project folder writable", "pass", QDir::toNativeSeparators(projects), ""},
        {"Free disk space", "pass", "5.00 GB available", "Free at least 1 GB before a large build."},
        {"Required Python packages", "warning", "No saved project is loaded.", ""},
    };
    EXPECT_EQ(report.checks, expected);
    EXPECT_TRUE(report.has_failed_check());
    EXPECT_EQ(report.current_file, "");
    // The write test ran in the default projects folder, made on the way, and left nothing there.
    EXPECT_TRUE(QFileInfo(projects).isDir());
    // Hidden entries have to be listed too, because the name of the write test's file begins with
    // a dot and a plain listing on Linux would miss it.
    EXPECT_TRUE(QDir(projects).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // With no current file the scan is not even started.
    EXPECT_EQ(m_package_scans, 0);
}

TEST_F(EnvironmentReportTest, OpenProjectAsksForMissingPackagesEvenWhenNotOnDisk) {
    // A path is set but no file is written there. The saved check goes by the disk and fails,
    // while the package scan goes by the path being set and still runs.
    m_context.current_file = m_home.path() + QStringLiteral("/gone/app.py");
    m_missing = {"numpy", "requests"};
    const EnvironmentReport report = collect_environment_report(m_context);

    EXPECT_EQ(*find_check(report, "Project saved"),
              (CheckRecord{"Project saved", "fail", "The current project has not been saved as a .py file.",
                           "Save the project before building."}));
    // Missing packages are a failure, unlike the warning given when no project is loaded, and
    // their names are joined in the order the scan returned them.
    EXPECT_EQ(*find_check(report, "Required Python packages"),
              (CheckRecord{"Required Python packages", "fail", "Missing: numpy, requests",
                           "Use Tools > Install Missing Python Packages."}));
    EXPECT_EQ(m_package_scans, 1);
}

TEST_F(EnvironmentReportTest, FreeSpaceThreshold) {
    // The limit itself counts as enough: exactly 1 GB passes and one byte less warns. GB * 99 /
    // 100 multiplies first and gives 1063004405 bytes, shown as 0.99. A failed measurement is also
    // a warning, with the error in the detail and no advice, since freeing space might not help.
    const struct {
        FreeSpace measured;
        CheckRecord check;
    } cases[] = {
        {{GB, {}},
         {"Free disk space", "pass", "1.00 GB available", "Free at least 1 GB before a large build."}},
        {{GB * 99 / 100, {}},
         {"Free disk space", "warning", "0.99 GB available", "Free at least 1 GB before a large build."}},
        // Shown rounded, judged unrounded.
        {{GB - 1, {}},
         {"Free disk space", "warning", "1.00 GB available", "Free at least 1 GB before a large build."}},
        {{0, {}},
         {"Free disk space", "warning", "0.00 GB available", "Free at least 1 GB before a large build."}},
        {{std::nullopt, "volume is gone"},
         {"Free disk space", "warning", "Could not determine free space: volume is gone", ""}},
    };
    for (const auto& c : cases) {
        // Takes the place of the recording stub from SetUp. Holding the case by reference is
        // enough, as the report is collected within the same turn of the loop.
        m_context.free_space = [&c](const QString&) { return c.measured; };
        const EnvironmentReport report = collect_environment_report(m_context);
        EXPECT_EQ(*find_check(report, "Free disk space"), c.check) << c.check.detail.toStdString();
    }
}

TEST_F(EnvironmentReportTest, UnwritableProjectFolderFailsAndHomeIsMeasured) {
    // A file where a parent folder should be: the folder cannot be made.
    m_home.write_file(QStringLiteral("blocker"), "x");
    // A path below a plain file cannot be made even by an administrator, while a folder merely
    // without write permission would not stop a test run as root.
    m_context.project_folder = m_home.path() + QStringLiteral("/blocker/projects");
    const EnvironmentReport report = collect_environment_report(m_context);

    const CheckRecord* writable = find_check(report, "Project folder writable");
    // An assertion, because the lines below dereference the pointer.
    ASSERT_NE(writable, nullptr);
    EXPECT_EQ(writable->status, "fail");
    // The folder has to be named in the message; the words around it are left open.
    EXPECT_TRUE(writable->detail.contains(m_context.project_folder)) << writable->detail.toStdString();
    EXPECT_EQ(writable->fix, "Choose a writable project folder or run with suitable permissions.");
    // The project folder could not be made, so there is nothing to measure there and the home
    // folder is measured instead.
    EXPECT_EQ(m_measured, QStringList{m_home.path()});
}

TEST_F(EnvironmentReportTest, RealFreeSpaceMeasurementOfTheHome) {
    // Asks the real disk and not the stub. The amount differs from machine to machine, so it just
    // has to be there and be above zero.
    const FreeSpace measured = measure_free_space(m_home.path());
    ASSERT_TRUE(measured.bytes.has_value()) << measured.error.toStdString();
    EXPECT_GT(*measured.bytes, 0);
}

TEST(EnvironmentReportText, Format) {
    EnvironmentReport report;
    report.kind = "build_exe";
    report.checked_at = "2024-03-05T07:08:09";
    report.tessellar_version = "3.1.8";
    report.operating_system = "Windows-10-10.0.19045";
    // The rows cover the ways a check is laid out. A pass hides its advice, an empty detail or
    // empty advice leaves no line behind, and a status outside the usual three is still printed,
    // in capitals.
    report.checks = {
        {"Python 3", "pass", "Python 3.12.1", "Install Python 3 and enable Add Python to PATH."},
        {"Free disk space", "warning", "0.99 GB available", "Free at least 1 GB before a large build."},
        {"Project saved", "fail", "", "Save the project before building."},
        {"Required Python packages", "warning", "No saved project is loaded.", ""},
        {"Custom", "skipped", "", ""},
    };
    EXPECT_EQ(environment_report_text(report),
              "Brelvik Tessellar - Environment & Build Readiness Report\n"
              "========================================================================\n"
              "Checked: 2024-03-05T07:08:09\n"
              "Tessellar: Brelvik Tessellar v3.1.8\n"
              "System: Windows-10-10.0.19045\n"
              "Project: Not saved\n"
              "\n"
              "[PASS] Python 3\n"
              "    Python 3.12.1\n"
              "[WARNING] Free disk space\n"
              "    0.99 GB available\n"
              "    Suggested fix: Free at least 1 GB before a large build.\n"
              "[FAIL] Project saved\n"
              "    Suggested fix: Save the project before building.\n"
              "[WARNING] Required Python packages\n"
              "    No saved project is loaded.\n"
              "[SKIPPED] Custom\n");

    // A set file replaces the words Not saved. With no checks the text ends after the blank line
    // that closes the heading.
    report.current_file = "C:/Projects/app.py";
    report.checks.clear();
    EXPECT_TRUE(environment_report_text(report).endsWith("Project: C:/Projects/app.py\n\n"));
}

TEST(EnvironmentReportText, FileNameCarriesTheTime) {
    // Each part is padded to its full width, so 7:08:09 in the morning becomes 070809 and names
    // sort by time.
    EXPECT_EQ(environment_report_file_name(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              "Tessellar_Environment_Report_20240305_070809.txt");
}

TEST(EnvironmentReportText, OperatingSystemIsOneLine) {
    const QString description = operating_system_description();
    EXPECT_FALSE(description.isEmpty());
    EXPECT_FALSE(description.contains('\n'));
    // Two dashes are the least that a name, a release and a version joined by dashes can have, as
    // in Windows-10-10.0.19045.
    EXPECT_GE(description.count('-'), 2) << description.toStdString();
}

// The welcome words what a first start has not done yet as notes; every other verdict stays the report's.
TEST(WelcomeReportText, WhatComesNextIsANoteNeverAFailure) {
    const CheckRecord python{"Python 3", "pass", "Python 3.11.2",
                             "Install Python 3 and enable Add Python to PATH."};
    const CheckRecord pip{"pip", "pass", "pip 23.0.1", "Repair pip with: python -m ensurepip --upgrade"};
    const CheckRecord no_python{"Python 3", "fail", "No separate Python interpreter was found.",
                                "Install Python 3."};
    const CheckRecord no_pip{"pip", "fail", "Cannot test pip until Python is available.",
                             "Install Python 3 first."};
    const CheckRecord pyinstaller{"PyInstaller", "pass", "6.11.0",
                                  "Install with: python -m pip install pyinstaller"};
    const CheckRecord no_pyinstaller{"PyInstaller", "fail", "No module named PyInstaller",
                                     "Install with: python -m pip install pyinstaller"};
    const CheckRecord unsaved{"Project saved", "fail",
                              "The current project has not been saved as a .py file.",
                              "Save the project before building."};
    const CheckRecord no_project_packages{"Required Python packages", "warning",
                                          "No saved project is loaded.", ""};
    // The same offer ends the PyInstaller note whether or not the environment exists; just the
    // sentence before it changes.
    const QString pyinstaller_offer =
        "Build Program needs it: press \"Install PyInstaller\" to install it (Tessellar asks first).\n";
    // Each text in shows has to appear and none in never may. A missing PyInstaller becomes a note
    // when Python works, but stays a failure without Python, as there is nothing to install it
    // into. An unsaved project is a note just while current_file is empty: once a path is set, the
    // same record means that the file is gone, and stays a failure.
    const struct {
        const char* name;
        QString current_file;
        bool in_environment;
        QList<CheckRecord> checks;
        QStringList shows;
        QStringList never;
    } cases[] = {
        {"first start in the environment",
         "",
         true,
         {python, pip, no_pyinstaller, unsaved, no_project_packages},
         {"[NOTE] Project saved\n    Not yet saved. Save your script before you build it.\n",
          "[NOTE] PyInstaller\n    Not yet in Tessellar's Python environment. " + pyinstaller_offer,
          "[NOTE] Required Python packages\n    Checked once a script is saved or opened.\n"},
         {"[FAIL]", "[WARNING]", "Suggested fix:"}},
        {"PyInstaller in the environment",
         "",
         true,
         {python, pip, pyinstaller},
         {"[PASS] PyInstaller\n    PyInstaller 6.11.0 is in Tessellar's Python environment.\n"},
         {"Install PyInstaller"}},
        {"a Python on PATH, the environment not made",
         "",
         false,
         {python, pip, no_pyinstaller},
         {"[NOTE] PyInstaller\n    Not yet installed. " + pyinstaller_offer},
         {"Tessellar's Python environment", "[PASS] PyInstaller"}},
        {"PyInstaller elsewhere is not named as the environment's",
         "",
         false,
         {python, pip, pyinstaller},
         {"[PASS] PyInstaller\n    6.11.0\n"},
         {"Tessellar's Python environment"}},
        {"no Python: nothing to install into",
         "",
         false,
         {no_python,
          no_pip,
          {"PyInstaller", "fail", "No separate Python interpreter was found.", "Install it."}},
         {"[FAIL] Python 3\n", "[FAIL] PyInstaller\n    No separate Python interpreter was found.\n    "
                               "Suggested fix: Install it.\n"},
         {"[NOTE]"}},
        {"a project file gone from the disk",
         "/gone/app.py",
         true,
         {{"Project saved", "fail", "The current project has not been saved as a .py file.",
           "Save the project before building."}},
         {"[FAIL] Project saved\n"},
         {"Not yet saved"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentReport report;
        report.kind = "build_exe";
        report.current_file = c.current_file;
        // Decides the wording: the environment is named as the place of PyInstaller when this is
        // true, and is not mentioned when it is false.
        report.in_workbench_environment = c.in_environment;
        report.checks = c.checks;
        const QString text = welcome_report_text(report);
        EXPECT_TRUE(text.startsWith("Brelvik Tessellar - Environment & Build Readiness Report\n"));
        for (const QString& shown : c.shows)
            EXPECT_TRUE(text.contains(shown)) << text.toStdString() << "\nlacks: " << shown.toStdString();
        for (const QString& absent : c.never)
            EXPECT_FALSE(text.contains(absent)) << text.toStdString() << "\nholds: " << absent.toStdString();
        // The report itself keeps its verdicts for the gate and the Build Readiness window.
        EXPECT_EQ(report.checks, c.checks);
    }
}

} // namespace
