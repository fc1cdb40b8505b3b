/*
 * Tests the mode in which the packaged program acts as a Python interpreter for one script.
 * Argument lists that must not enter that mode are passed straight to
 * frozen_script_runner_bootstrap, which answers nullopt when the workbench should start as usual.
 * The rest starts the built binary as a child process and judges it by exit code, output and error
 * text. The child gets its own home and working folders, and every run also checks that the home
 * folder stayed empty.
 */
#include "app/script_runner_mode.h"

#include "platform/python_runtime.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

constexpr char run_switch[] = "--brelvik-run-script";

// These argument lists never reach Python, so they run in this process.
TEST(ScriptRunnerBootstrap, LeavesTheWorkbenchToStartUnlessTheSwitchLeads) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool packaged;
    };
    // The mode needs a packaged program, the exact switch as the first argument, and a script
    // after it. Each row breaks one of these. In the last but one, the value is attached with =,
    // so the first argument is no longer the bare switch even though another argument follows.
    const std::vector<Case> cases = {
        {"unpackaged", {"tessellar", run_switch, "x.py"}, false},
        {"no_arguments", {"tessellar"}, true},
        {"switch_without_script", {"tessellar", run_switch}, true},
        {"switch_not_first", {"tessellar", "x.py", run_switch, "y.py"}, true},
        {"switch_with_value_attached", {"tessellar", "--brelvik-run-script=x.py", "y.py"}, true},
        {"switch_in_other_case", {"tessellar", "--Brelvik-Run-Script", "x.py"}, true},
    };
    for (const Case& c : cases) {
        // The function takes a mutable char** as main does, so the strings are copied here and
        // must outlive the pointers taken from them. Adding to this vector after the pointers are
        // collected could leave them dangling.
        std::vector<std::string> storage = c.arguments;
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        // The list ends with a null pointer as main's does, but the count passed on is that of
        // storage and leaves it out.
        argv.push_back(nullptr);
        EXPECT_EQ(frozen_script_runner_bootstrap(static_cast<int>(storage.size()), argv.data(), c.packaged),
                  std::nullopt)
            << c.name;
    }
}

// Turned into standard strings because the test framework prints those readably when a comparison
// fails.
std::vector<std::string> strings(const QJsonArray& array) {
    std::vector<std::string> result;
    for (const QJsonValue& value : array)
        result.push_back(value.toString().toStdString());
    return result;
}

struct RunnerOutcome {
    // Starts at -1 so that an outcome never filled in cannot pass for a success.
    int exit_code = -1;
    QString standard_output;
    QString standard_error;
};

// Runs the built binary in runner mode, with no display and an empty home folder that must stay empty.
class ScriptRunnerProcess : public testing::Test {
  protected:
    // Puts the switch in front of the given arguments, waits for the child to end and collects
    // both its streams. A crash or a file left in the home folder fails the calling test, whatever
    // that test goes on to check.
    RunnerOutcome run(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without the display variables the runner has to work with no window system. PYTHONPATH
        // goes too, because folders listed in it would appear on the module search path that a
        // later test inspects.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "PYTHONPATH"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), m_home);

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_work);
        process.start(tessellar_binary(), QStringList{QString::fromLatin1(run_switch)} + arguments);
        // -1 means no time limit, so a child that hangs will hang the test. A child that could not
        // be started makes this false.
        EXPECT_TRUE(process.waitForFinished(-1)) << process.errorString().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Hidden and system entries are included, so that a dot folder counts as something
        // written. The dot entries are left out because they would make every folder look filled.
        const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        EXPECT_TRUE(QDir(m_home).isEmpty(everything)) << "runner mode wrote into HOME";
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static QString fixture(const char* name) {
        return QDir(fixtures_dir()).absoluteFilePath(QStringLiteral("runner/") + QString::fromLatin1(name));
    }

    // The temporary folders come before the paths read from them, because members are initialised
    // in declaration order. They are removed when the fixture is destroyed.
    QTemporaryDir m_home_dir;
    QTemporaryDir m_work_dir;
    // Canonical paths have symbolic links resolved. Where the temporary folder is reached through
    // a link, the working folder the script reports could otherwise differ from the one expected.
    QString m_home = QDir(m_home_dir.path()).canonicalPath();
    QString m_work = QDir(m_work_dir.path()).canonicalPath();
};

TEST_F(ScriptRunnerProcess, ExitStatusIsWhatPythonWouldGive) {
    struct Case {
        const char* how;
        int exit_code;
        QStringList in_stderr;
    };
    // A text given as exit status is printed to standard error and ends with 1, and so does an
    // uncaught exception, which also leaves its traceback there.
    const std::vector<Case> cases = {
        {"normal", 0, {}},
        {"code", 3, {}},
        {"text", 1, {QStringLiteral("bye")}},
        {"raise", 1, {QStringLiteral("Traceback"), QStringLiteral("LookupError: no such thing")}},
    };
    for (const Case& c : cases) {
        const RunnerOutcome outcome = run({fixture("exits.py"), QString::fromLatin1(c.how)});
        EXPECT_EQ(outcome.exit_code, c.exit_code) << c.how << "\n" << outcome.standard_error.toStdString();
        for (const QString& text : c.in_stderr)
            EXPECT_TRUE(outcome.standard_error.contains(text)) << c.how << ": " << text.toStdString();
    }
}

TEST_F(ScriptRunnerProcess, MissingScriptFailsLikePython) {
    const RunnerOutcome outcome = run({QStringLiteral("no_such_script.py")});
    // Python itself also exits with 2 when it cannot open the script, so 1 would look like an
    // error raised inside it.
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_TRUE(outcome.standard_error.contains(QStringLiteral("can't open file")))
        << outcome.standard_error.toStdString();
}

TEST_F(ScriptRunnerProcess, ScriptSeesItselfAsMainWithItsArgumentsAndTheRealInterpreter) {
    // The script goes into a subfolder so that its own folder and the working folder are two
    // different paths, and each can be looked for separately.
    const QString script = m_work + QStringLiteral("/scripts/report.py");
    ASSERT_TRUE(QDir().mkpath(m_work + QStringLiteral("/scripts")));
    ASSERT_TRUE(QFile::copy(fixture("report.py"), script));

    // A relative script path and an argument with a space: the path arrives made absolute, the rest as given.
    const RunnerOutcome outcome =
        run({QStringLiteral("scripts/report.py"), QStringLiteral("a b"), QStringLiteral("--x")});
    // Stops here on failure, as the output would then not be the JSON report that the checks below
    // read.
    ASSERT_EQ(outcome.exit_code, 0) << outcome.standard_error.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(outcome.standard_output.toUtf8()).object();

    EXPECT_EQ(strings(report.value(QStringLiteral("argv")).toArray()),
              (std::vector<std::string>{script.toStdString(), "a b", "--x"}));
    EXPECT_EQ(report.value(QStringLiteral("cwd")).toString().toStdString(), m_work.toStdString());
    EXPECT_EQ(report.value(QStringLiteral("name")).toString().toStdString(), "__main__");
    // Neither the script's folder nor the working folder is put on the module search path.
    const QJsonArray path = report.value(QStringLiteral("path")).toArray();
    // The empty string is included because on Python's search path it stands for the current
    // folder.
    for (const QString& folder : {m_work + QStringLiteral("/scripts"), m_work, QString()})
        EXPECT_FALSE(path.contains(folder)) << folder.toStdString();
    const std::string executable = report.value(QStringLiteral("executable")).toString().toStdString();
    EXPECT_EQ(executable, PythonRuntime::interpreter_executable().toStdString());
    // If the script were told that this program is its interpreter, starting a child from
    // sys.executable would launch the program instead of Python.
    EXPECT_NE(executable, tessellar_binary().toStdString());
}

TEST_F(ScriptRunnerProcess, ScriptCanStartTheInterpreterAgain) {
    const RunnerOutcome outcome = run({fixture("child_interpreter.py")});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.standard_error.toStdString();
    EXPECT_EQ(outcome.standard_output.trimmed().toStdString(), "42");
}

} // namespace
