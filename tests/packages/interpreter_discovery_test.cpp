#include "packages/interpreter_discovery.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(InterpreterCommand, AddsDashThreeOnlyForTheLauncher) {
    // The file name decides, whatever its case and with or without .exe. The last three rows guard
    // against looser matching: pyw.exe merely begins with py, "happy" merely ends in it, and
    // /opt/py/python has it only as a folder.
    const struct {
        QString path;
        QStringList command;
    } cases[] = {
        {"/usr/bin/python3", {"/usr/bin/python3"}},
        {"C:/Windows/py.exe", {"C:/Windows/py.exe", "-3"}},
        {"C:\\Windows\\PY.EXE", {"C:\\Windows\\PY.EXE", "-3"}},
        {"/usr/local/bin/Py", {"/usr/local/bin/Py", "-3"}},
        {"C:/Windows/pyw.exe", {"C:/Windows/pyw.exe"}},
        {"/usr/bin/happy", {"/usr/bin/happy"}},
        {"/opt/py/python", {"/opt/py/python"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interpreter_command_for(c.path), c.command) << c.path.toStdString();
}

enum class Stand { works, broken };

// A temporary PATH folder of stand-in interpreters (shell scripts from the fixtures) and a runner
// that records every command it is asked to run.
class InterpreterDiscoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef Q_OS_WIN
        // A skip in SetUp also keeps the test body from running, so no test needs its own check.
        GTEST_SKIP() << "the stand-in interpreters are shell scripts";
#endif
        m_bin = m_home.path() + QStringLiteral("/bin");
        QDir().mkpath(m_bin);
        // Set explicitly so that the candidate names do not depend on the host; the Windows cases
        // override it and still run on a Unix system.
        m_context.os_family = OsFamily::linux_other;
        // PATH names this one folder, so a Python installed on the machine cannot be found and
        // change the result.
        m_context.environment.insert(QStringLiteral("PATH"), m_bin);
        m_context.mode.packaged = true;
        m_context.mode.own_executable = m_home.path() + QStringLiteral("/app/tessellar");
        // Recorded before the start, so an interpreter that fails or cannot be started still
        // counts as a run.
        m_context.run = [this](const ChildProcessRequest& request) {
            m_runs.append(request);
            return run_child_process(request);
        };
    }

    // Takes a path relative to the temporary home, creates its folders and returns the full path,
    // which tests compare with the recorded programs.
    QString add_interpreter(const QString& relative, Stand stand) {
        const QString source =
            fixtures_dir() + QStringLiteral("/bin/") +
            (stand == Stand::works ? QStringLiteral("fake_python") : QStringLiteral("fake_python_broken"));
        const QString target = m_home.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return target;
    }

    QStringList programs_run() const {
        QStringList programs;
        for (const ChildProcessRequest& request : m_runs)
            programs.append(request.program);
        return programs;
    }

    TestHome m_home;
    QString m_bin;
    DiscoveryContext m_context;
    QList<ChildProcessRequest> m_runs;
};

TEST_F(InterpreterDiscoveryTest, WindowsLauncherComesFirstWithDashThree) {
    // Only the context claims to be Windows. The files named .exe are still shell scripts run by
    // the host.
    m_context.os_family = OsFamily::windows;
    const QString launcher = add_interpreter(QStringLiteral("bin/py.exe"), Stand::works);
    add_interpreter(QStringLiteral("bin/python.exe"), Stand::works);

    EXPECT_EQ(find_python_interpreter(m_context), (QStringList{launcher, QStringLiteral("-3")}));
    // An assertion, because the lines below index the first run. A single run also shows that
    // python.exe was not tried once the launcher had answered.
    ASSERT_EQ(m_runs.size(), 1);
    // The probe keeps the launcher's -3 ahead of --version, so the version asked for is that of
    // the command returned.
    EXPECT_EQ(m_runs[0].arguments, (QStringList{QStringLiteral("-3"), QStringLiteral("--version")}));
    EXPECT_EQ(m_runs[0].timeout_ms, 10000);
    EXPECT_TRUE(m_runs[0].hidden_window);
}

TEST_F(InterpreterDiscoveryTest, ACandidateFoundTwiceRunsOnce) {
    // With PATHEXT ".exe", "python.exe" and "python" both find bin/python.exe, which is also the
    // companion interpreter.
    m_context.os_family = OsFamily::windows;
    m_context.environment.insert(QStringLiteral("PATHEXT"), QStringLiteral(".exe"));
    // Broken on purpose: a working interpreter would end the search at the first hit and hide a
    // second run of the same file.
    const QString python = add_interpreter(QStringLiteral("bin/python.exe"), Stand::broken);
    m_context.mode.packaged = false;
    m_context.mode.companion_interpreter = python;

    EXPECT_EQ(find_python_interpreter(m_context), std::nullopt);
    EXPECT_EQ(programs_run(), QStringList{python});
}

TEST_F(InterpreterDiscoveryTest, VersionWithNonZeroExitIsPassedOver) {
    // The name python is tried before python3 here, so the broken one is reached first and the
    // search has to go on past it.
    const QString broken = add_interpreter(QStringLiteral("bin/python"), Stand::broken);
    const QString working = add_interpreter(QStringLiteral("bin/python3"), Stand::works);

    EXPECT_EQ(find_python_interpreter(m_context), QStringList{working});
    EXPECT_EQ(programs_run(), (QStringList{broken, working}));
}

TEST_F(InterpreterDiscoveryTest, NothingOnPathIsAbsent) {
    EXPECT_EQ(find_python_interpreter(m_context), std::nullopt);
    // Names looked for on PATH are started only when a file is found, so an empty folder causes no
    // runs at all.
    EXPECT_TRUE(m_runs.isEmpty());
}

TEST_F(InterpreterDiscoveryTest, UnpackagedTriesBaseThenCompanionBeforePath) {
    add_interpreter(QStringLiteral("bin/python3"), Stand::works); // never reached: a companion answers
    const QString companion = add_interpreter(QStringLiteral("venv/bin/python"), Stand::works);
    const QString base_works = add_interpreter(QStringLiteral("base/works/python3"), Stand::works);
    const QString base_broken = add_interpreter(QStringLiteral("base/broken/python3"), Stand::broken);
    // Nothing is created at this path, yet the runs expected below include it: the base
    // interpreter is tried by starting it, and the failed start moves the search on to the
    // companion.
    const QString base_missing = m_home.path() + QStringLiteral("/base/missing/python3");
    m_context.mode.packaged = false;
    m_context.mode.companion_interpreter = companion;

    const struct {
        QString base;
        QStringList found;
        QStringList runs;
    } cases[] = {
        {base_works, {base_works}, {base_works}},
        {base_broken, {companion}, {base_broken, companion}},
        {base_missing, {companion}, {base_missing, companion}},
        {QString(), {companion}, {companion}},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding for the whole test, so without this each case would also see
        // the runs of the cases before it.
        m_runs.clear();
        m_context.mode.companion_base_interpreter = c.base;
        EXPECT_EQ(find_python_interpreter(m_context), c.found) << c.base.toStdString();
        EXPECT_EQ(programs_run(), c.runs) << c.base.toStdString();
    }
}

TEST_F(InterpreterDiscoveryTest, PackagedNeverRunsItselfNorTheCompanion) {
    m_context.mode.own_executable = add_interpreter(QStringLiteral("bin/python"), Stand::works);
    m_context.mode.companion_interpreter = add_interpreter(QStringLiteral("venv/bin/python"), Stand::works);
    m_context.mode.companion_base_interpreter = add_interpreter(QStringLiteral("base/python3"), Stand::works);
    const QString working = add_interpreter(QStringLiteral("bin/python3"), Stand::works);

    EXPECT_EQ(find_python_interpreter(m_context), QStringList{working});
    EXPECT_EQ(programs_run(), QStringList{working});
}

TEST_F(InterpreterDiscoveryTest, TimeoutAndStartFailureArePassedOver) {
    m_context.mode.packaged = false;
    // Neither stub path exists; the runner set below answers for them, so the timeout is tested
    // without waiting for one. They fill the base and companion places, which come before PATH
    // when unpackaged.
    m_context.mode.companion_base_interpreter = QStringLiteral("/stub/hangs");
    m_context.mode.companion_interpreter = QStringLiteral("/stub/cannot_start");
    const QString working = add_interpreter(QStringLiteral("bin/python3"), Stand::works);
    // Exit code 0 everywhere: only the outcome tells the first two apart from a working interpreter.
    m_context.run = [this](const ChildProcessRequest& request) {
        // This runner replaces the one from SetUp, so it has to do its own recording for
        // programs_run.
        m_runs.append(request);
        ChildProcessResult result;
        result.exit_code = 0;
        result.outcome = request.program == QStringLiteral("/stub/hangs")          ? ChildOutcome::timeout
                         : request.program == QStringLiteral("/stub/cannot_start") ? ChildOutcome::error
                                                                                   : ChildOutcome::ok;
        return result;
    };

    EXPECT_EQ(find_python_interpreter(m_context), QStringList{working});
    const QStringList expected_runs = {QStringLiteral("/stub/hangs"), QStringLiteral("/stub/cannot_start"),
                                       working};
    EXPECT_EQ(programs_run(), expected_runs);
}

} // namespace
