/*
 * Runs one child process from a reading thread, so a slow or flooding child never holds up the
 * owner. LiveProcess queues start, input and closing to its Reader, which therefore handles them
 * in the order they were given; killing goes straight through atomics. Each read is passed to the
 * transcript, the feed, the kept tail and the search for path lines. When the child ends, finish()
 * drains what is left, settles the outcome and posts the callback to the owner's thread.
 */
#include "platform/live_process.h"

#include "platform/child_process.h"
#include "platform/streaming_decoder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <deque>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The newest bytes of a stream that keeps growing, held as the pieces they came in: the pieces are
// shared with the console's feed, so keeping them copies nothing.
class KeptBytes {
  public:
    void add(const QByteArray& piece) {
        // Small reads are joined, so a flood of short lines does not become a flood of pieces.
        if (!m_pieces.empty() && m_pieces.back().size() < 65536)
            m_pieces.back() += piece;
        else
            m_pieces.push_back(piece);
        m_size += piece.size();
        // The oldest piece goes only when the rest still fills the limit, so more than 4 MiB may
        // stay. Pieces of 3, 2 and 1 MiB all remain (6 - 3 is below 4); one more of 1 MiB lets the
        // first go. A sole piece is never dropped, so front() stays valid.
        while (m_size - m_pieces.front().size() >= LiveProcess::STREAM_KEPT_BYTES) {
            m_size -= m_pieces.front().size();
            m_pieces.pop_front();
            m_cut = true;
        }
    }

    // The newest STREAM_KEPT_BYTES, from the first whole character on, decoded; `cut` is set when
    // anything before them went.
    QString take(bool& cut) {
        QByteArray bytes;
        bytes.reserve(std::min(m_size, LiveProcess::STREAM_KEPT_BYTES));
        // What exceeds the limit is skipped from the front: 6 MiB held as 3, 2 and 1 gives a skip
        // of 2, taken wholly from the first piece.
        qsizetype skip = std::max<qsizetype>(0, m_size - LiveProcess::STREAM_KEPT_BYTES);
        for (const QByteArray& piece : m_pieces) {
            const qsizetype from = std::min(skip, piece.size());
            bytes += QByteArrayView(piece).sliced(from);
            skip -= from;
        }
        // The cut can fall inside a multi-byte character, whose leftover bytes are removed. `cut`
        // is only ever set here, not cleared, because finish() passes the same flag for both
        // streams.
        if (m_cut || m_size > LiveProcess::STREAM_KEPT_BYTES) {
            cut = true;
            bytes.remove(0, character_start(bytes, 0));
        }
        return StreamingDecoder().decode(bytes);
    }

  private:
    std::deque<QByteArray> m_pieces;
    qsizetype m_size = 0;
    bool m_cut = false;
};

// A line the created-files search could take a path from: a drive path anywhere, or a leading "/".
bool may_name_path(QByteArrayView line) {
    // "see C:\x" passes and "C:/x" does not; a "/" counts only as the first character after
    // blanks.
    return line.contains(":\\") || line.trimmed().startsWith('/');
}

} // namespace

// Lives on the reading thread: owns the child and the transcript.
class LiveProcess::Reader final : public QObject {
  public:
    Reader(OutputFeed& feed, LiveProcess* owner) : m_feed(feed), m_owner(owner) {}

    // Runs on the reading thread. The kill comes before the wait, which would otherwise sit out
    // its five seconds on a child that is still working.
    ~Reader() override {
        kill_tree();
        if (m_process) m_process->waitForFinished(5000);
#ifdef Q_OS_WIN
        if (m_job) CloseHandle(m_job);
#endif
    }

    void start(const LiveRunRequest& request, std::function<void(const LiveRunResult&)> finished) {
        m_finished = std::move(finished);
        if (!request.transcript_path.isEmpty()) {
            m_transcript.setFileName(request.transcript_path);
            // A transcript that cannot be opened does not stop the run; the reason travels in the
            // result.
            if (!m_transcript.open(QIODevice::WriteOnly | QIODevice::Truncate))
                m_result.transcript_error = m_transcript.errorString();
        }
        m_program = request.command.value(0);
        m_timeout_ms = request.timeout_ms;
        m_working_dir = request.working_dir;
        m_process = new QProcess(this);
        m_process->setProgram(m_program);
        m_process->setArguments(request.command.mid(1));
        m_process->setWorkingDirectory(request.working_dir);
        m_process->setProcessEnvironment(request.environment);
        hide_child_window(*m_process);
#ifndef Q_OS_WIN
        // Runs in the forked child before the program is loaded, where only async-signal-safe
        // calls are allowed. After setsid() the group's id equals the child's pid, which
        // kill_tree() relies on when it negates the pid.
        m_process->setChildProcessModifier([] {
            // A session of its own makes the child the leader of a process group that Stop ends whole.
            ::setsid();
            // A wider pipe lets a flood of output pass in fewer, larger reads.
            ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1024 * 1024);
            ::fcntl(STDERR_FILENO, F_SETPIPE_SZ, 1024 * 1024);
        });
#endif
        connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { read(false); });
        connect(m_process, &QProcess::readyReadStandardError, this, [this] { read(true); });
        connect(m_process, &QProcess::finished, this, [this] { finish(); });
        // QProcess emits no finished() for a child that failed to start, so this is the only way
        // to finish() then. Other errors are left to finished().
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            m_failed_to_start = true;
            finish();
        });
        if (request.timeout_ms > 0) {
            auto* limit = new QTimer(this);
            limit->setSingleShot(true);
            // The outcome is noted before the kill, so that finish() can tell this end from an
            // ordinary crash. The run itself still ends through finished().
            connect(limit, &QTimer::timeout, this, [this] {
                m_result.outcome = LiveOutcome::timeout;
                kill_tree();
            });
            limit->start(request.timeout_ms);
        }
        m_result.started_at_ms = QDateTime::currentMSecsSinceEpoch();
        m_clock.start();
        m_process->start(QIODevice::ReadWrite);
        // On failure errorOccurred has already led to finish(), so there is nothing left to do.
        if (!m_process->waitForStarted(-1)) return;
        m_pid.store(static_cast<qint64>(m_process->processId()));
#ifdef Q_OS_WIN
        join_job();
#endif
        // The pid is stored before the flag is read, while stop() sets the flag before it takes
        // the pid. Whichever thread comes second sees the other's write, so a stop during the
        // start is not lost.
        if (stop_requested.load()) kill_tree(); // Stop came before the child was there to end
    }

    // Input is dropped when no child is running, including after it has ended.
    void send_input(const QByteArray& bytes) {
        if (m_process && m_process->state() == QProcess::Running) m_process->write(bytes);
    }

    void close_input() {
        // QProcess closes the channel once the bytes already written to it have gone out, so
        // earlier input still arrives.
        if (m_process) m_process->closeWriteChannel();
    }

    // Safe from any thread: ends the child's whole tree.
    void kill_tree() {
        // The exchange lets one caller take the pid and makes later calls do nothing. finish()
        // zeroes it as well, because the system may give the number of an ended process to
        // another.
        const qint64 pid = m_pid.exchange(0);
        // On Unix, signalling 0 would hit this program's own process group.
        if (pid <= 0) return;
#ifdef Q_OS_WIN
        if (m_job) TerminateJobObject(m_job, 1);
        // Ends the child directly too, in case it is not in the job.
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
#else
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
    }

    // Set on the caller's thread and read on the reading one; finish() also uses it to report the
    // run as stopped.
    std::atomic<bool> stop_requested{false};

  private:
#ifdef Q_OS_WIN
    // Processes the child starts join its job, so ending the job ends them all.
    void join_job() {
        m_job = CreateJobObjectW(nullptr, nullptr);
        if (!m_job) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Closing the last handle ends whatever is still in the job, which also covers this
        // program's own exit.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        if (HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                         static_cast<DWORD>(m_process->processId()))) {
            AssignProcessToJobObject(m_job, process);
            CloseHandle(process);
        }
    }
    HANDLE m_job = nullptr;
#endif

    void read(bool error) {
        const QByteArray bytes =
            error ? m_process->readAllStandardError() : m_process->readAllStandardOutput();
        // Without this, the draining reads in finish() would give a silent child a first output
        // time instead of -1.
        if (bytes.isEmpty()) return;
        if (m_result.first_output_ms < 0) m_result.first_output_ms = m_clock.elapsed();
#ifdef Q_OS_WIN
        // The child wrote in the system code page; the file is UTF-8.
        write_transcript((error ? m_error_decoder : m_output_decoder).decode(bytes).toUtf8());
#else
        write_transcript(bytes); // already UTF-8: the file keeps exactly what the script wrote
#endif
        m_feed.add(bytes, error);
        (error ? m_error_kept : m_output_kept).add(bytes);
        collect_path_lines(error ? m_error_line : m_output_line, bytes, error);
    }

    void write_transcript(const QByteArray& bytes) {
        if (m_transcript.isOpen() && m_transcript.write(bytes) < 0 && m_result.transcript_error.isEmpty())
            m_result.transcript_error = m_transcript.errorString();
    }

    // Complete lines are looked at as they come; a line split between two reads waits for its end.
    void collect_path_lines(QByteArray& partial, const QByteArray& bytes, bool error) {
        // "ab\ncd" followed by "e\n" yields "ab" at once, holds "cd", then yields "cde".
        qsizetype start = 0;
        for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
            if (partial.isEmpty()) {
                keep_path_lines(QByteArrayView(bytes).sliced(start, end - start), error);
            } else {
                partial += QByteArrayView(bytes).sliced(start, end - start);
                keep_path_lines(partial, error);
                partial.clear();
            }
            start = end + 1;
        }
        // The size is tested before appending, so a line without an end can pass 64 KiB by one
        // read; further reads that lack a line feed are then left out of it.
        if (start < bytes.size() && partial.size() < 65536) partial += QByteArrayView(bytes).sliced(start);
    }

    // A CR ends a line too, as it does in the decoded output.
    void keep_path_lines(QByteArrayView text, bool error) {
        // "10%\r20%\r/tmp/a" is checked as three lines, so a path after a progress display is
        // found.
        for (qsizetype cr = text.indexOf('\r'); cr >= 0; cr = text.indexOf('\r')) {
            keep_path_line(text.first(cr), error);
            text = text.sliced(cr + 1);
        }
        keep_path_line(text, error);
    }

    void keep_path_line(QByteArrayView line, bool error) {
        if (!may_name_path(line)) return;
        QStringList& lines = error ? m_error_paths : m_output_paths;
        // The first matches are kept, up to the limit for each stream, unlike the text, which
        // keeps the newest.
        if (lines.size() < PATH_LINES_KEPT) lines.append(QString::fromLocal8Bit(line));
    }

    // Drains both streams before taking their text, and closes the transcript before posting, so
    // the callback finds everything complete.
    void finish() {
        if (m_done) return;
        m_done = true;
        m_pid.store(0);
        read(false);
        read(true);
        m_result.ended_ms = m_clock.isValid() ? m_clock.elapsed() : -1;
        // A last line without a line feed is still waiting here.
        keep_path_lines(m_output_line, false);
        keep_path_lines(m_error_line, true);
        m_result.standard_output = m_output_kept.take(m_result.cut);
        m_result.standard_error = m_error_kept.take(m_result.cut);
        m_result.path_lines = m_output_paths + m_error_paths;
        m_transcript.close();
        // The order matters: a killed child also looks crashed, so the exit code is read only when
        // neither a stop nor the time limit explains the end. A stop wins over a time-out.
        if (m_failed_to_start) {
            m_result.outcome = LiveOutcome::error;
            m_result.error_message = child_start_failure(m_program, m_working_dir, *m_process);
        } else if (stop_requested.load()) {
            m_result.outcome = LiveOutcome::stopped;
        } else if (m_result.outcome == LiveOutcome::timeout) {
            m_result.error_message = child_timeout_message(m_program, m_timeout_ms);
        } else {
            m_result.outcome = LiveOutcome::ok;
            m_result.exit_code = m_process->exitStatus() == QProcess::CrashExit ? -1 : m_process->exitCode();
        }
        // Posted with copies, so the callback needs nothing from the Reader; Qt discards it if the
        // owner is destroyed first.
        QMetaObject::invokeMethod(
            m_owner, [finished = m_finished, result = m_result] { finished(result); }, Qt::QueuedConnection);
    }

    // Belongs to the owner, whose destructor deletes the Reader before the feed goes.
    OutputFeed& m_feed;
    LiveProcess* m_owner;
    QProcess* m_process = nullptr;
    QElapsedTimer m_clock;
    QString m_program;
    QString m_working_dir;
    int m_timeout_ms = 0;
    bool m_failed_to_start = false;
    std::atomic<qint64> m_pid{0};
#ifdef Q_OS_WIN
    StreamingDecoder m_output_decoder;
    StreamingDecoder m_error_decoder;
#endif
    KeptBytes m_output_kept;
    KeptBytes m_error_kept;
    QByteArray m_output_line;
    QByteArray m_error_line;
    QStringList m_output_paths;
    QStringList m_error_paths;
    QFile m_transcript;
    LiveRunResult m_result;
    std::function<void(const LiveRunResult&)> m_finished;
    bool m_done = false;
};

LiveProcess::LiveProcess(qsizetype feed_lines, qsizetype feed_bytes, QObject* parent)
    : QObject(parent), m_feed(feed_lines, feed_bytes) {
    // Made without a parent, since Qt cannot move an object with a parent to another thread.
    m_reader = new Reader(m_feed, this);
    m_reader->moveToThread(&m_thread);
    m_thread.start();
}

// The Reader is deleted on its own thread, where its QProcess and timer live. The call blocks so
// that it is gone before the thread quits, and the thread must have ended before the QThread is
// destroyed.
LiveProcess::~LiveProcess() {
    m_reader->kill_tree();
    QMetaObject::invokeMethod(
        m_reader, [reader = m_reader] { delete reader; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void LiveProcess::start(const LiveRunRequest& request, std::function<void(const LiveRunResult&)> finished) {
    QMetaObject::invokeMethod(
        m_reader,
        [reader = m_reader, request, finished = std::move(finished)]() mutable {
            reader->start(request, std::move(finished));
        },
        Qt::QueuedConnection);
}

void LiveProcess::send_input(const QByteArray& bytes) {
    QMetaObject::invokeMethod(
        m_reader, [reader = m_reader, bytes] { reader->send_input(bytes); }, Qt::QueuedConnection);
}

void LiveProcess::close_input() {
    QMetaObject::invokeMethod(
        m_reader, [reader = m_reader] { reader->close_input(); }, Qt::QueuedConnection);
}

// Called directly rather than queued, so it need not wait for the reading thread to be free.
void LiveProcess::stop() {
    m_reader->stop_requested.store(true);
    m_reader->kill_tree();
}
