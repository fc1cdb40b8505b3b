/*
 * Runs a small helper program through run_child_process and checks what comes back: outcome, exit
 * code, both output streams and error text. The first argument tells the helper how to behave,
 * such as sleeping, crashing or flooding its output, so each test can provoke one situation. The
 * outcome and the exit code are separate answers: a child that ran and failed is still ok, while
 * error means that it could not be started and timeout that it was killed. Line ends are also
 * tested directly on bytes, without a child.
 */
#include "platform/child_process.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A generous limit so that a child that never ends fails the test instead of hanging it.
constexpr int safety_timeout_ms = 60000;

// Absolute, because a relative program is looked up from the child's working folder.
QString child_program() {
    return QFileInfo(test_child_program()).absoluteFilePath();
}

// Covers the tests that vary only arguments and time limit. Tests that need a working folder, an
// environment or another program fill in the request themselves.
ChildProcessResult run_test_child(const QStringList& arguments, int timeout_ms = safety_timeout_ms) {
    ChildProcessRequest request;
    request.program = child_program();
    request.arguments = arguments;
    request.timeout_ms = timeout_ms;
    return run_child_process(request);
}

// A failed ASSERT in SetUp keeps the test body from running, so a missing helper is reported as
// such and not as a string of puzzling start errors.
class ChildProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(test_child_program()).isExecutable())
            << "the build must name the built tessellar_test_child";
    }
};

// Adds an int parameter to the fixture and keeps its check for the helper program.
class ChildExitCodeTest : public ChildProcessTest, public ::testing::WithParamInterface<int> {};

// A non-zero code is not an error of the run: the outcome stays ok and the message empty for each
// of the codes.
TEST_P(ChildExitCodeTest, ReportsTheExitCode) {
    const ChildProcessResult result = run_test_child({QStringLiteral("exit"), QString::number(GetParam())});
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.exit_code, GetParam());
    EXPECT_TRUE(result.error_message.isEmpty());
}

// Unix keeps eight bits of an exit status, so 255 is the largest code that arrives unchanged
// there.
INSTANTIATE_TEST_SUITE_P(Codes, ChildExitCodeTest, ::testing::Values(0, 1, 3, 42, 255));

// A shell would split, expand, unquote or drop these arguments. The child prints one argument per
// line, which makes each change visible.
TEST_F(ChildProcessTest, ArgumentsArriveUnchangedWithoutAShell) {
    const QStringList arguments = {
        QStringLiteral("with space"),
        QStringLiteral("\"double quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("semi;colon"),
        QStringLiteral("$HOME"),
        QStringLiteral("*"),
        QStringLiteral("back\\slash"),
        QStringLiteral("a && b | c"),
        QStringLiteral(""),
    };
    const ChildProcessResult result = run_test_child(QStringList{QStringLiteral("print-args")} + arguments);
    ASSERT_EQ(result.outcome, ChildOutcome::ok);
    // The last argument is empty, so the expected text ends with two line feeds: one after "a && b
    // | c" and one for the empty line.
    EXPECT_EQ(result.standard_output, arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(ChildProcessTest, RunsInTheGivenWorkingFolder) {
    const TestHome home;
    ChildProcessRequest request;
    request.program = child_program();
    request.arguments = {QStringLiteral("print-cwd")};
    request.working_dir = home.path();
    const ChildProcessResult result = run_child_process(request);
    ASSERT_EQ(result.outcome, ChildOutcome::ok);
    // The child may report the folder through a symbolic link, so its answer is made canonical,
    // after the line end is trimmed off.
    EXPECT_EQ(QFileInfo(result.standard_output.trimmed()).canonicalFilePath(), home.path());
}

// The first run proves that the variable is inherited when no environment is given. Without it,
// the absence checked in the last run would prove nothing.
TEST_F(ChildProcessTest, GivenEnvironmentReplacesTheInheritedOne) {
    qputenv("TESSELLAR_INHERITED_PROBE", "inherited");
    const ChildProcessResult inherited =
        run_test_child({QStringLiteral("print-env"), QStringLiteral("TESSELLAR_INHERITED_PROBE")});
    EXPECT_EQ(inherited.standard_output, QStringLiteral("inherited\n"));

    // Starts empty and not as a copy of the system environment, so the child gets this one
    // variable from the test and nothing from the parent.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TESSELLAR_PROBE"), QStringLiteral("a value; with $pecials"));
    ChildProcessRequest request;
    request.program = child_program();
    request.environment = environment;
    request.arguments = {QStringLiteral("print-env"), QStringLiteral("TESSELLAR_PROBE")};
    const ChildProcessResult given = run_child_process(request);
    EXPECT_EQ(given.standard_output, QStringLiteral("a value; with $pecials\n"));

    // The request is used again with the same environment; only the variable asked for changes.
    request.arguments = {QStringLiteral("print-env"), QStringLiteral("TESSELLAR_INHERITED_PROBE")};
    const ChildProcessResult replaced = run_child_process(request);
    // The child answers with exit code 3 when the variable is not set.
    EXPECT_EQ(replaced.exit_code, 3) << "the parent's variable leaked into a given environment";
    // The variable belongs to the whole test process and would otherwise reach the children of
    // later tests. The checks above are EXPECTs, so a failure does not skip this line.
    qunsetenv("TESSELLAR_INHERITED_PROBE");
}

TEST_F(ChildProcessTest, KeepsStdoutAndStderrApart) {
    const ChildProcessResult result = run_test_child({QStringLiteral("stderr"), QStringLiteral("to stderr")});
    ASSERT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.standard_error, QStringLiteral("to stderr\n"));
    EXPECT_TRUE(result.standard_output.isEmpty());
}

TEST_F(ChildProcessTest, NormalisesCrLfAndLoneCr) {
    const ChildProcessResult result = run_test_child({QStringLiteral("crlf")});
    ASSERT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.standard_output, QStringLiteral("a\nb\nc\n"));
}

// CR LF counts as one line end, and a CR without a following LF as one of its own. So "a\r\r\nb"
// has two line ends, and so has "a\n\rb", where the CR comes after the LF. A progress display that
// redraws its line with CR becomes one line per update.
TEST(DecodeChildOutput, TurnsEveryLineEndIntoLf) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"a\r\r\nb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {"progress 10%\rprogress 20%\r\n", "progress 10%\nprogress 20%\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_child_output(c.bytes), c.text) << c.bytes.toStdString();
}

// The limit of 300 ms is far shorter than the sleep, and the message gives it in seconds, as 0.3.
// What the child wrote before it was killed must still be in the result.
TEST_F(ChildProcessTest, TimeOutKillsTheChildAndKeepsItsOutput) {
    const ChildProcessResult result = run_test_child({QStringLiteral("sleep"), QStringLiteral("60000")}, 300);
    EXPECT_EQ(result.outcome, ChildOutcome::timeout);
    EXPECT_EQ(result.error_message,
              QStringLiteral("Command '%1' timed out after 0.3 seconds").arg(child_program()));
    EXPECT_EQ(result.standard_output, QStringLiteral("sleeping\n"));
}

// If zero were taken as a limit that has already run out, this child would be stopped before its
// sleep ends.
TEST_F(ChildProcessTest, ZeroTimeoutMeansNoLimit) {
    const ChildProcessResult result = run_test_child({QStringLiteral("sleep"), QStringLiteral("200")}, 0);
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.exit_code, 0);
}

// One program is given by its full path, the other as a bare name that has to be searched for.
// Both give the same message, with the program as the caller wrote it.
TEST_F(ChildProcessTest, MissingProgramIsAnError) {
    const TestHome home;
    for (const QString& program : {home.path() + QStringLiteral("/no/such/program"),
                                   QStringLiteral("tessellar-no-such-program-anywhere")}) {
        ChildProcessRequest request;
        request.program = program;
        const ChildProcessResult result = run_child_process(request);
        EXPECT_EQ(result.outcome, ChildOutcome::error);
        EXPECT_EQ(result.error_message,
                  QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(program));
    }
}

// The file exists but lacks the execute permission, so the message must not claim that it is
// missing. Its exact wording is left open.
TEST_F(ChildProcessTest, ProgramThatCannotStartIsAnErrorWithAReason) {
    const TestHome home;
    ChildProcessRequest request;
    request.program = home.write_file(QStringLiteral("not_executable"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(request.program, QFile::ReadOwner | QFile::WriteOwner);
    const ChildProcessResult result = run_child_process(request);
    EXPECT_EQ(result.outcome, ChildOutcome::error);
    EXPECT_FALSE(result.error_message.isEmpty());
    EXPECT_FALSE(result.error_message.contains(QStringLiteral("No such file")));
}

// A crashed child was started and has ended, so the outcome is ok; -1 takes the place of the exit
// code it never returned.
TEST_F(ChildProcessTest, CrashIsANonZeroExitCode) {
    const ChildProcessResult result = run_test_child({QStringLiteral("crash")});
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.exit_code, -1);
}

// Five MiB on each stream is far more than a pipe holds. A runner that read one stream to its end
// before the other could leave the child blocked on the full pipe, and the test would run into the
// time limit.
TEST_F(ChildProcessTest, FloodOnBothStreamsCompletes) {
    constexpr int size = 5 * 1024 * 1024;
    const ChildProcessResult result = run_test_child({QStringLiteral("flood"), QString::number(size)});
    ASSERT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.standard_output.size(), size);
    EXPECT_EQ(result.standard_error.size(), size);
}

// With an open stdin the child would wait for input until the time limit.
TEST_F(ChildProcessTest, StdinIsClosedSoAReaderSeesItsEnd) {
    const ChildProcessResult result = run_test_child({QStringLiteral("read-stdin")});
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.standard_output.isEmpty());
}

// The lambda runs as the whole thread and starts no event loop there, so the runner has to wait
// for the child by itself.
TEST_F(ChildProcessTest, RunsFromAWorkerThreadWithoutAnEventLoop) {
    ChildProcessResult result;
    std::unique_ptr<QThread> worker(QThread::create([&result] {
        result = run_test_child({QStringLiteral("version-then-exit"), QStringLiteral("0")});
    }));
    worker->start();
    // The result is written by the worker and read here, and the QThread must have finished before
    // it is destroyed; both depend on this wait.
    worker->wait();
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.standard_output, QStringLiteral("Python 3.11.9\n"));
}

} // namespace
