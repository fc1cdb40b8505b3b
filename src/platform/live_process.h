#pragma once

#include "platform/output_feed.h"

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

struct LiveRunRequest {
    QStringList command; // the program, then its arguments
    QString working_dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int timeout_ms = 0;      // 0: no time limit
    QString transcript_path; // where the whole output is written as it comes; empty: nowhere
};

enum class LiveOutcome { ok, timeout, stopped, error };

struct LiveRunResult {
    LiveOutcome outcome = LiveOutcome::error;
    int exit_code = -1;      // meaningful when ok; a crash counts as a non-zero code
    QString standard_output; // the newest STREAM_KEPT_BYTES of each stream, decoded
    QString standard_error;
    bool cut = false;            // either text lost its beginning
    QStringList path_lines;      // the lines of either stream (output first) that may name a path
    QString error_message;       // why it could not start, or that it timed out
    QString transcript_error;    // why the whole output could not be written down
    qint64 started_at_ms = 0;    // when the child was started, in milliseconds since the epoch
    qint64 first_output_ms = -1; // from the start to its first output; -1 when it printed nothing
    qint64 ended_ms = -1;        // from the start to its end
};

// A child process whose output is read as it comes, on a thread of its own: the window takes it from
// feed() in bounded slices, writes to the child's input, and can end it with every process it
// started (its process group on Linux, a job object on Windows) at any moment.
class LiveProcess final : public QObject {
  public:
    static constexpr qsizetype STREAM_KEPT_BYTES = 4 * 1024 * 1024;
    static constexpr qsizetype PATH_LINES_KEPT = 2000;

    LiveProcess(qsizetype feed_lines, qsizetype feed_bytes, QObject* parent = nullptr);
    ~LiveProcess() override;

    OutputFeed& feed() { return m_feed; }

    // Starts the child; `finished` is called on this object's thread once it has ended and all its
    // output is in the feed. One run per object.
    void start(const LiveRunRequest& request, std::function<void(const LiveRunResult&)> finished);
    void send_input(const QByteArray& bytes);
    void close_input();
    // Ends the child and its processes at once; the run finishes as stopped.
    void stop();

  private:
    class Reader;

    OutputFeed m_feed;
    QThread m_thread;
    Reader* m_reader = nullptr;
};
