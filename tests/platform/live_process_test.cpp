/*
 * Runs real Python scripts as live children and checks their output, input, stopping, time limit
 * and failure to start. A test launches a child, then turns the event loop while draining the feed
 * into `shown` and `errors`; the callback given at the start fills `result`. Nothing can be taken
 * before a process has been made, because the feed belongs to it. The last test floods the feed to
 * show that its bound does not shorten the transcript file.
 */
#include "platform/live_process.h"

#include "support/test_home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Real children: Debian's Python with unbuffered output, and what the window would take from the feed.
class LiveProcessTest : public ::testing::Test {
  protected:
    // The application must exist before the event loop is turned, and is destroyed with the suite
    // instead of at static destruction.
    static void SetUpTestSuite() { application_.emplace(); }
    static void TearDownTestSuite() { application_.reset(); }

    // A timeout_ms of 0 is what tests pass when they want no limit; a smaller feed_lines makes the
    // feed overflow sooner.
    void start(const QString& code, int timeout_ms = 0, qsizetype feed_lines = 20000) {
        process = std::make_unique<LiveProcess>(feed_lines, 4 * 1024 * 1024);
        LiveRunRequest request;
        request.command = {"/usr/bin/python3", "-u", "-c", code};
        request.working_dir = dir.path();
        request.timeout_ms = timeout_ms;
        request.transcript_path = dir.filePath("output.txt");
        process->start(request, [this](const LiveRunResult& done) { result = done; });
    }

    // Takes from the feed, as the window does, until `until` holds or 30 s pass.
    bool take_until(const std::function<bool()>& until) {
        const QDeadlineTimer deadline(30000);
        while (!until() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Each turn asks for 64 KiB, so a large backlog is drained over several turns with
            // events handled in between.
            const OutputSlice slice = process->feed().take(64 * 1024);
            left_out += slice.left_out_lines;
            for (const OutputPiece& piece : slice.pieces)
                (piece.error ? errors : shown) += piece.text;
            QThread::msleep(5);
        }
        return until();
    }
    bool finish() {
        // The result can arrive while output still waits in the feed; stopping at the result alone
        // would lose the tail of `shown`.
        return take_until([this] { return result.has_value() && process->feed().empty(); });
    }

    // Declared before `process`, so it is destroyed after it: the child's working folder and
    // transcript live here.
    QTemporaryDir dir;
    std::unique_ptr<LiveProcess> process;
    std::optional<LiveRunResult> result;
    QString shown;
    QString errors;
    qint64 left_out = 0;

  private:
    static inline std::optional<CoreApplicationForTests> application_;
};

// Running or sleeping: not gone, and not a zombie waiting to be reaped.
bool process_alive(pid_t pid) {
    // The state letter follows the name in brackets, as in "123 (sleep) Z 1". A process that is
    // gone has no such file, so open() fails.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

} // namespace

TEST_F(LiveProcessTest, OutputArrivesWhileTheScriptRunsWithEachStreamApart) {
    start("import sys, time\nprint('first')\nprint('warned', file=sys.stderr)\ntime.sleep(1)\nprint('last')\n"
          "sys.exit(3)\n");
    ASSERT_TRUE(take_until([this] { return shown.contains("first"); }));
    // The script sleeps for a second between its two lines, which leaves time to see the first one
    // before any result.
    EXPECT_FALSE(result.has_value()) << "the first line came only at the end";
    ASSERT_TRUE(finish());
    EXPECT_EQ(shown, "first\nlast\n");
    EXPECT_EQ(errors, "warned\n");
    // A script that exits with 3 still counts as ok: the outcome tells how the run ended, and the
    // exit code is kept apart.
    EXPECT_EQ(result->outcome, LiveOutcome::ok);
    EXPECT_EQ(result->exit_code, 3);
    EXPECT_EQ(result->standard_output, "first\nlast\n");
    EXPECT_EQ(result->standard_error, "warned\n");
    EXPECT_FALSE(result->cut);
    // The transcript holds both streams in one file, in the order they came.
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(dir.filePath("output.txt"))), "first\nwarned\nlast\n");
}

TEST_F(LiveProcessTest, PromptShowsBeforeInputAndInputReachesTheScript) {
    start("name = input('Name: ')\nprint('Hello,', name)\nimport sys\nrest = sys.stdin.read()\n"
          "print(len(rest.splitlines()), 'more')\n");
    // The prompt has no line end, so this holds only if an unfinished line is passed on too.
    ASSERT_TRUE(take_until([this] { return shown == "Name: "; }));
    process->send_input("Ada\n");
    ASSERT_TRUE(take_until([this] { return shown.contains("Hello, Ada\n"); }));
    process->send_input("one\ntwo\n");
    process->close_input(); // the script reads to the end
    ASSERT_TRUE(finish());
    EXPECT_EQ(shown, "Name: Hello, Ada\n2 more\n");
    EXPECT_EQ(result->exit_code, 0);
}

TEST_F(LiveProcessTest, StopEndsTheScriptAndTheProcessesItStarted) {
    start("import subprocess, time\nchild = subprocess.Popen(['sleep', '60'])\nprint(child.pid)\n"
          "time.sleep(60)\n");
    // Waiting for the line end keeps a half-arrived process number from being parsed.
    ASSERT_TRUE(take_until([this] { return shown.endsWith('\n'); }));
    const pid_t grandchild = shown.trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    process->stop();
    ASSERT_TRUE(finish());
    EXPECT_EQ(result->outcome, LiveOutcome::stopped);
    // The script's own child went with it (killed, then reaped by init).
    const QDeadlineTimer gone(10000);
    while (process_alive(grandchild) && !gone.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(process_alive(grandchild)) << "sleep " << grandchild << " still runs";
}

TEST_F(LiveProcessTest, TimeLimitKillsAndKeepsWhatCameBefore) {
    start("import time\nprint('partial')\ntime.sleep(30)\n", 1000);
    ASSERT_TRUE(finish());
    EXPECT_EQ(result->outcome, LiveOutcome::timeout);
    // The limit is given in milliseconds and reported in seconds: 1000 becomes "1 seconds".
    EXPECT_EQ(result->error_message, "Command '/usr/bin/python3' timed out after 1 seconds");
    EXPECT_EQ(shown, "partial\n");
}

TEST_F(LiveProcessTest, AProgramThatCannotStart) {
    process = std::make_unique<LiveProcess>(100, 10000);
    LiveRunRequest request;
    request.command = {dir.filePath("no-such-python"), "x.py"};
    // The failure comes through the same callback as a normal result, so finish() works here as
    // well.
    process->start(request, [this](const LiveRunResult& done) { result = done; });
    ASSERT_TRUE(finish());
    EXPECT_EQ(result->outcome, LiveOutcome::error);
    EXPECT_EQ(result->error_message,
              "[Errno 2] No such file or directory: '" + dir.filePath("no-such-python") + "'");
}

// A flood stays within the feed's bound, says how much it left out, and the file has every line.
TEST_F(LiveProcessTest, FloodIsBoundedAndTheWholeOutputIsInTheFile) {
    start("import sys\nfor i in range(200000):\n    print('line', i)\nprint('/tmp/last/path.txt')\n", 0,
          1000);
    ASSERT_TRUE(finish());
    EXPECT_GT(left_out, 0);
    EXPECT_TRUE(shown.endsWith("line 199999\n/tmp/last/path.txt\n"));
    // 200000 numbered lines and one path line make 200001. A line may be shown or counted as left
    // out, but not both.
    EXPECT_LE(shown.count('\n') + left_out, 200001);
    const QByteArray whole = TestHome::read_file(dir.filePath("output.txt"));
    EXPECT_EQ(whole.count('\n'), 200001);
    EXPECT_TRUE(whole.startsWith("line 0\nline 1\n"));
    // Only the line that is a path is picked out, not the numbered ones.
    EXPECT_EQ(result->path_lines, QStringList{"/tmp/last/path.txt"});
}
