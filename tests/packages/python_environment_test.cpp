#include "packages/python_environment.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString DEBIAN_PYTHON = QStringLiteral("/usr/bin/python3");

struct PythonEnvironment : ::testing::Test {
    TestHome home;
    DiscoveryContext context;
    // Initialised from home, so it has to stay declared after it: members are initialised in order
    // of declaration.
    QString dir = python_environment_dir(home.path() + "/data");

    void SetUp() override {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "the environments here are made from Debian's Python and shell stand-ins";
#endif
        context.os_family = OsFamily::linux_other;
    }

    // Runs Python code with the environment's interpreter; its trimmed output.
    QString ask_environment(const QString& code) const {
        ChildProcessRequest request;
        request.program = environment_interpreter(dir, context.os_family);
        request.arguments = {"-c", code};
        // In milliseconds, so a hanging interpreter fails the test after 30 seconds instead of
        // blocking it.
        request.timeout_ms = 30000;
        const ChildProcessResult result = run_child_process(request);
        // An expectation rather than an assertion, because the fatal macros return without a value
        // and so cannot be used in a function that returns a string.
        EXPECT_EQ(result.exit_code, 0) << result.standard_error.toStdString();
        return result.standard_output.trimmed();
    }
};

TEST_F(PythonEnvironment, MadeFromTheBaseInterpreterWithTheSystemPackagesVisible) {
    if (!QFileInfo::exists(DEBIAN_PYTHON)) GTEST_SKIP() << "no Debian Python";
    QDir().mkpath(dir + "/bin");
    QFile leftover(dir + "/bin/python");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)); // a broken environment's remains are replaced
    leftover.close();

    const EnvironmentOutcome outcome = create_python_environment({DEBIAN_PYTHON}, dir, context);
    ASSERT_TRUE(outcome.created) << outcome.cause.toStdString();
    EXPECT_EQ(dir, home.path() + "/data/Python Environment");
    EXPECT_TRUE(environment_answers(dir, context));
    EXPECT_TRUE(environment_made(dir, context.os_family));
    // A marker left behind would make environment_made treat the finished environment as
    // unfinished.
    EXPECT_FALSE(QFileInfo::exists(dir + "/" + ENVIRONMENT_BEING_MADE_MARKER));

    // Its own prefix and site-packages first, the base's packages (Debian's python3-requests) still seen.
    EXPECT_EQ(ask_environment("import sys; print(sys.prefix)"), QFileInfo(dir).absoluteFilePath());
    // Takes the first entry of sys.path that ends in -packages, which covers both site-packages
    // and Debian's dist-packages. If the base's folder came first, its packages would hide those
    // installed in the environment.
    const QString first_site =
        ask_environment("import site, sys; print([p for p in sys.path if p.endswith('-packages')][0])");
    EXPECT_TRUE(first_site.startsWith(QFileInfo(dir).absoluteFilePath())) << first_site.toStdString();
    EXPECT_EQ(
        ask_environment("import requests, os; print(os.path.dirname(requests.__file__).startswith('/usr'))"),
        "True");
    EXPECT_EQ(ask_environment("import pip; print('pip')"), "pip");

    // What it can import, without importing: built-in, standard, Debian's, and a namespace folder.
    const QString site = ask_environment("import sysconfig; print(sysconfig.get_paths()['purelib'])");
    // A folder without an __init__.py is a namespace package to Python and can be imported, so its
    // name has to be listed too.
    ASSERT_TRUE(QDir().mkpath(site + "/tessellar_namespace_probe"));
    const std::optional<QSet<QString>> names =
        importable_module_names({environment_interpreter(dir, context.os_family)}, run_child_process);
    ASSERT_TRUE(names.has_value());
    for (const char* name : {"sys", "json", "requests", "pip", "tessellar_namespace_probe"})
        EXPECT_TRUE(names->contains(name)) << name;
    // The second name is a folder name that must not slip into the list: a hyphen cannot stand in
    // the name of an import statement.
    for (const char* name : {"no_such_module_here", "site-packages"})
        EXPECT_FALSE(names->contains(name)) << name;
    // An interpreter that cannot be started gives no value rather than an empty set, so a caller
    // can tell a failed question from an answer.
    EXPECT_FALSE(importable_module_names({home.path() + "/no/python"}, run_child_process).has_value());
}

TEST_F(PythonEnvironment, FailuresNameTheCauseAndLeaveNothingBehind) {
    // Causes and fixes are matched by a fragment, so the wording around it may change. Each row
    // fails at a different stage: making the environment, starting it, and starting the base
    // itself.
    const struct {
        const char* name;
        QStringList base;
        QString cause;
        QString fix;
    } cases[] = {
        {"venv module missing",
         {fixtures_dir() + "/venv/python_without_venv"},
         "has no working venv module",
         "install the package python3-venv"},
        {"environment does not start",
         {fixtures_dir() + "/venv/python_with_broken_venv"},
         "does not start",
         "Install or repair Python 3"},
        {"base cannot start",
         {home.path() + "/no/python3"},
         "could not create its Python environment",
         "Check that this Python 3 works"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentOutcome outcome = create_python_environment(c.base, dir, context);
        EXPECT_FALSE(outcome.created);
        EXPECT_TRUE(outcome.cause.contains(c.cause)) << outcome.cause.toStdString();
        EXPECT_TRUE(outcome.fix.contains(c.fix)) << outcome.fix.toStdString();
        // All rows share one folder, so anything left by one failure would also be the starting
        // state of the next.
        EXPECT_FALSE(QFileInfo::exists(dir));
        EXPECT_FALSE(environment_answers(dir, context));
    }
}

// Made means finished: the interpreter there, and no making left unfinished (cut short, or still going).
TEST(PythonEnvironmentPaths, MadeOnlyWhenFinished) {
    // The marker outweighs the interpreter: with both present the environment is still being made.
    // Only an interpreter without a marker counts as made.
    const struct {
        const char* name;
        bool interpreter;
        bool marker;
        bool made;
    } cases[] = {
        {"finished", true, false, true},
        {"being made", true, true, false},
        {"cut short early", false, true, false},
        {"interpreter gone", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, so files written for one row cannot count in the next.
        TestHome home;
        const QString dir = python_environment_dir(home.path() + "/data");
        // The folder exists in every row, which shows that its presence alone proves nothing.
        QDir().mkpath(dir);
        // An empty file is enough, because this check asks whether the interpreter is there and
        // not whether it runs.
        if (c.interpreter) TestHome::write_at(environment_interpreter(dir, OsFamily::linux_other), "");
        if (c.marker) TestHome::write_at(dir + "/" + ENVIRONMENT_BEING_MADE_MARKER, "");
        EXPECT_EQ(environment_made(dir, OsFamily::linux_other), c.made);
    }
}

TEST(PythonEnvironmentPaths, InterpreterOfEachPlatform) {
    // The platform is an argument and not taken from the host, so the Windows layout with Scripts
    // and python.exe is checked on any system.
    EXPECT_EQ(environment_interpreter("/data/Python Environment", OsFamily::linux_other),
              "/data/Python Environment/bin/python");
    EXPECT_EQ(environment_interpreter("C:/data/Python Environment", OsFamily::windows),
              "C:/data/Python Environment/Scripts/python.exe");
}

} // namespace
