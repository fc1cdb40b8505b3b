#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CancelFlag;

// One child process, run to its end with both outputs captured. Blocking: call it from a worker
// thread, or from the GUI thread only behind a busy indicator.
struct ChildProcessRequest {
    QString program;
    QStringList arguments;
    QString working_dir;                            // empty: the caller's working folder
    std::optional<QProcessEnvironment> environment; // absent: the caller's environment
    int timeout_ms = 0;                             // 0: no time limit
    bool hidden_window = true;                      // Windows: no console window for the child
    QByteArray standard_input;                      // written to the child, then its input ends
    // When set, called on the running thread with each piece of either output as it arrives, decoded
    // like the result's texts. The result still holds both texts whole.
    std::function<void(const QString& text)> on_output;
    // When set, the child leads a process group of its own and Cancel ends that whole group; the
    // outcome is then cancelled.
    std::shared_ptr<CancelFlag> cancel;
};

enum class ChildOutcome { ok, timeout, error, cancelled };

struct ChildProcessResult {
    ChildOutcome outcome = ChildOutcome::error;
    int exit_code = -1;             // meaningful when outcome is ok; a crash counts as a non-zero code
    QString standard_output;        // decoded in the system encoding, line ends normalised to LF
    QString standard_error;         // likewise
    QByteArray raw_standard_output; // the bytes as written, for a caller that must keep them exact
    QString error_message;          // why it failed to start, or that it timed out
};

// The words of a time-out, as Python's subprocess puts them.
QString child_timeout_message(const QString& program, int timeout_ms);

ChildProcessResult run_child_process(const ChildProcessRequest& request);

class QProcess;

// Windows: the child starts without a console window of its own. Elsewhere nothing changes.
void hide_child_window(QProcess& process);

// Linux: the child becomes the leader of a session and process group of its own, so that ending the
// group ends everything it started. Elsewhere nothing changes.
void start_in_own_process_group(QProcess& process);

// Why a child could not start, in the words Python would use for a missing program.
QString child_start_failure(const QString& program, const QString& working_dir, const QProcess& process);

// Decodes bytes a child wrote in the system encoding and turns CR LF and lone CR into LF.
QString decode_child_output(const QByteArray& bytes);
