#include "packaging/toolchain.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString toolchain_folder(const QString& relative) {
    return fixtures_dir() + QStringLiteral("/toolchain/") + relative;
}

// Discovery along a test PATH of stand-in tools, with every child process recorded.
class ToolchainTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef Q_OS_WIN
        // The macro returns from SetUp and the test body is not run, so the context below stays
        // unset on Windows. The Inno Setup test is a plain TEST and is not skipped by this.
        GTEST_SKIP() << "the stand-in tools are shell scripts";
#endif
        m_context.os_family = OsFamily::linux_other;
        m_context.mode.packaged = true;
        // This path is never expected as an interpreter: with an empty PATH the lookup must find
        // nothing, even though the application has an executable of its own.
        m_context.mode.own_executable = m_home.path() + QStringLiteral("/app/tessellar");
        set_path(m_home.path() + QStringLiteral("/empty"));
        m_context.run = [this](const ChildProcessRequest& request) {
            m_runs.append(request);
            return run_child_process(request);
        };
    }

    // Replaces the whole PATH with one folder, so tools installed on the host can't be picked up
    // through it. For a fixture folder that already exists, mkpath does nothing.
    void set_path(const QString& folder) {
        QDir().mkpath(folder);
        m_context.environment.insert(QStringLiteral("PATH"), folder);
    }

    TestHome m_home;
    DiscoveryContext m_context;
    QList<ChildProcessRequest> m_runs;
};

TEST_F(ToolchainTest, FindsThePyInstallerStandIn) {
    set_path(toolchain_folder(QStringLiteral("bin")));
    const QString python = toolchain_folder(QStringLiteral("bin/python3"));
    EXPECT_EQ(find_pyinstaller_command(m_context),
              (QStringList{python, QStringLiteral("-m"), QStringLiteral("PyInstaller")}));

    // Drops the runs of the lookup above, so that index 0 below is the repeated discovery and
    // index 1 the probe.
    m_runs.clear();
    const PyInstallerStatus status = pyinstaller_available(m_context);
    EXPECT_TRUE(status.available);
    EXPECT_EQ(status.detail, QStringLiteral("6.0.0-stand-in"));
    // Discovery runs again, then the probe, hidden and with its own time-out.
    ASSERT_EQ(m_runs.size(), 2);
    EXPECT_EQ(m_runs[1].program, python);
    EXPECT_EQ(m_runs[1].arguments, (QStringList{QStringLiteral("-m"), QStringLiteral("PyInstaller"),
                                                QStringLiteral("--version")}));
    EXPECT_EQ(m_runs[1].timeout_ms, 20000);
    EXPECT_TRUE(m_runs[1].hidden_window);
}

TEST_F(ToolchainTest, LauncherCarriesDashThreeIntoPyInstaller) {
    m_context.os_family = OsFamily::windows;
    set_path(toolchain_folder(QStringLiteral("launcher")));
    const QString launcher = toolchain_folder(QStringLiteral("launcher/py.exe"));
    EXPECT_EQ(
        find_pyinstaller_command(m_context),
        (QStringList{launcher, QStringLiteral("-3"), QStringLiteral("-m"), QStringLiteral("PyInstaller")}));

    m_runs.clear();
    EXPECT_TRUE(pyinstaller_available(m_context).available);
    ASSERT_FALSE(m_runs.isEmpty());
    // Takes the last run instead of a fixed index, so the test doesn't depend on how many runs
    // discovery needs. The assertion before it keeps last() off an empty list.
    EXPECT_EQ(m_runs.last().arguments,
              (QStringList{QStringLiteral("-3"), QStringLiteral("-m"), QStringLiteral("PyInstaller"),
                           QStringLiteral("--version")}));
}

TEST_F(ToolchainTest, NoInterpreterMeansNoPyInstaller) {
    EXPECT_EQ(find_pyinstaller_command(m_context), std::nullopt);
    const PyInstallerStatus status = pyinstaller_available(m_context);
    EXPECT_FALSE(status.available);
    EXPECT_EQ(status.detail,
              "No separate Python interpreter was found. Install Python 3 and ensure it is on PATH.");
    // The list was not cleared in between, so this covers both calls: without an interpreter,
    // neither starts a process.
    EXPECT_TRUE(m_runs.isEmpty());
}

TEST_F(ToolchainTest, PyInstallerMissingFromTheInterpreterIsUnavailable) {
    // An interpreter that answers "--version" but has no PyInstaller module.
    QDir().mkpath(m_home.path() + QStringLiteral("/bin"));
    QFile::copy(fixtures_dir() + QStringLiteral("/python_on_path/python3"),
                m_home.path() + QStringLiteral("/bin/python3"));
    set_path(m_home.path() + QStringLiteral("/bin"));
    const PyInstallerStatus status = pyinstaller_available(m_context);
    EXPECT_FALSE(status.available);
    // The detail carries the interpreter's own complaint, which also shows the arguments that
    // reached it.
    EXPECT_EQ(status.detail, "stand-in interpreter: unsupported arguments: -m PyInstaller --version");
}

TEST_F(ToolchainTest, CommandVersionReportsStatusAndText) {
    const QString child = test_child_program();
    // Exit code 4 makes the probe fail but keeps the printed version. Text on stderr is used,
    // trimmed, when it is the only output, and no output at all still counts as success. The last
    // row outlasts its 1-second limit, and its message names the program without its arguments.
    const struct {
        QStringList arguments;
        int timeout_seconds;
        bool ok;
        QString text;
    } cases[] = {
        {{"version-then-exit", "0"}, 20, true, "Python 3.11.9"},
        {{"version-then-exit", "4"}, 20, false, "Python 3.11.9"},
        {{"stderr", "  only on stderr \n"}, 20, true, "only on stderr"},
        {{"exit", "0"}, 20, true, ""},
        {{"sleep", "30000"}, 1, false, "Command '" + child + "' timed out after 1 seconds"},
    };
    for (const auto& c : cases) {
        m_runs.clear();
        const ToolProbe probe =
            command_version(m_context, QStringList{child} + c.arguments, c.timeout_seconds);
        EXPECT_EQ(probe.ok, c.ok) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(probe.text, c.text) << c.arguments.join(' ').toStdString();
        // Has to stop the test on failure, because the lines below index the list. The limit is
        // given in seconds and reaches the runner in milliseconds: 20 becomes 20000.
        ASSERT_EQ(m_runs.size(), 1);
        EXPECT_EQ(m_runs[0].timeout_ms, c.timeout_seconds * 1000);
        EXPECT_TRUE(m_runs[0].hidden_window);
    }

    // A program that can't be started gives a failed probe with a message, just as a time-out
    // does.
    const ToolProbe missing = command_version(m_context, {m_home.path() + QStringLiteral("/no/such/tool")});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, "[Errno 2] No such file or directory: '" + m_home.path() + "/no/such/tool'");
}

// Program folders and a PATH folder holding copies of the stand-in compiler, in a home of their own.
struct InnoFolders {
    TestHome home;

    QString folder(const QString& relative) const { return home.path() + QLatin1Char('/') + relative; }
    // The parent folder is made first because QFile::copy doesn't create it. The copy also refuses
    // to overwrite, so a case must not list the same path twice.
    void add_compiler(const QString& relative) const {
        const QString target = folder(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(toolchain_folder(QStringLiteral("programfiles/Inno Setup 6/ISCC.exe")), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST(InnoCompiler, ProgramFoldersThenPath) {
    const struct {
        const char* name;
        QStringList compilers; // relative to the home
        // Null and empty differ here: {} leaves the QString null and the variable unset, while ""
        // is empty but not null, so the variable is set to an empty value.
        QString x86;           // ProgramFiles(x86), relative; not set when null
        QString main;          // ProgramFiles, relative; not set when null
        QString found;         // relative; empty: none
    } cases[] = {
        {"32-bit folder's version 6 first",
         {"x86/Inno Setup 5/ISCC.exe", "x86/Inno Setup 6/ISCC.exe", "main/Inno Setup 5/ISCC.exe",
          "main/Inno Setup 6/ISCC.exe", "path/ISCC.exe"},
         "x86",
         "main",
         "x86/Inno Setup 6/ISCC.exe"},
        {"32-bit folder's version 5 before the main folder",
         {"x86/Inno Setup 5/ISCC.exe", "main/Inno Setup 6/ISCC.exe"},
         "x86",
         "main",
         "x86/Inno Setup 5/ISCC.exe"},
        {"an empty variable is skipped",
         {"main/Inno Setup 5/ISCC.exe"},
         "",
         "main",
         "main/Inno Setup 5/ISCC.exe"},
        {"PATH after the program folders", {"path/ISCC.exe", "path/iscc"}, "x86", "main", "path/ISCC.exe"},
        {"lower-case name last", {"path/iscc"}, {}, {}, "path/iscc"},
        {"none", {}, "x86", "main", ""},
    };
    for (const auto& c : cases) {
        const InnoFolders folders;
        for (const QString& compiler : c.compilers)
            folders.add_compiler(compiler);
        QDir().mkpath(folders.folder(QStringLiteral("path")));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), folders.folder(QStringLiteral("path")));
        if (!c.x86.isNull())
            environment.insert(QStringLiteral("ProgramFiles(x86)"),
                               c.x86.isEmpty() ? QString() : folders.folder(c.x86));
        if (!c.main.isNull()) environment.insert(QStringLiteral("ProgramFiles"), folders.folder(c.main));

        const std::optional<QString> found = find_inno_compiler(environment, OsFamily::linux_other);
        // Needs its own branch, since folder() on an empty path would give the home folder with a
        // slash instead of "nothing found".
        if (c.found.isEmpty()) {
            EXPECT_EQ(found, std::nullopt) << c.name;
        } else {
            EXPECT_EQ(found, folders.folder(c.found)) << c.name;
        }
    }
}

} // namespace
