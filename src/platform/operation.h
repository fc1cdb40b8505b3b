#pragma once

#include "platform/cancel_flag.h"
#include "platform/worker.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

struct ChildProcessResult;

// How a long operation ended.
enum class OperationOutcome { ok, failed, timed_out, failed_to_start, cancelled };

// What a long operation ended with: the outcome, and what its words need.
struct OperationResult {
    OperationOutcome outcome = OperationOutcome::ok;
    int exit_code = 0;     // ok and failed: the child's exit code
    QString detail;        // failed, failed_to_start, timed_out: the reason in the machine's words
    qint64 timeout_ms = 0; // timed_out: the limit that was reached
};

// A child's result as an operation's: a child that could not start, or failed in between, is
// failed_to_start; one that ended, whatever its code, is ok with that code.
OperationResult operation_result(const ChildProcessResult& child, int timeout_ms);

// What the work of an operation gets on its worker thread: whether the user cancelled, the flag
// to hand on to the children it runs, and a way to tell how far it is.
class OperationControl final {
  public:
    OperationControl(std::shared_ptr<CancelFlag> flag, std::function<void(const QString&, bool)> progress)
        : m_flag(std::move(flag)), m_progress(std::move(progress)) {}

    bool cancelled() const { return m_flag->cancelled(); }
    const std::shared_ptr<CancelFlag>& cancel_flag() const { return m_flag; }
    // Reaches Operation::progress on the GUI thread, in order and ahead of the result. `step` marks
    // the text naming a step that begins now.
    void progress(const QString& text, bool step = false) const {
        if (m_progress) m_progress(text, step);
    }

  private:
    std::shared_ptr<CancelFlag> m_flag;
    std::function<void(const QString&, bool)> m_progress;
};

// One long piece of work: started, progress text, finished with an outcome, cancel. The work is a
// plain function taking values and returning a result; it runs on a worker and its result is
// delivered on the GUI thread while this object lives. When it goes first, the worker is abandoned:
// its children are ended and its result dropped, and it never keeps the program alive.
class Operation final : public QObject {
    Q_OBJECT

  public:
    explicit Operation(QObject* parent = nullptr);
    ~Operation() override;

    // Runs `work` on a worker thread and hands its result to `done` on this object's thread.
    template <typename Result>
    void run(std::function<Result(const OperationControl&)> work, std::function<void(Result)> done) {
        m_running = true;
        const OperationControl control(m_flag, progress_poster());
        run_in_worker<Result>(
            this, [work = std::move(work), control] { return work(control); },
            [this, done = std::move(done)](Result result) {
                if (!m_finished) done(std::move(result));
            });
    }

    // The control for work this object does not start itself (a wait behind the busy indicator).
    OperationControl control() const { return OperationControl(m_flag, progress_poster()); }

    // Marks the operation as running for work started elsewhere (a live run's own thread).
    void set_running() { m_running = true; }
    bool running() const { return m_running && !m_finished; }
    // Ends the work: the stop given with set_stop, else the watched child's process group.
    void cancel();
    bool cancel_requested() const { return m_flag->cancelled(); }
    // For work that ends its own child (a live run): what Cancel does instead.
    void set_stop(std::function<void()> stop) { m_stop = std::move(stop); }
    const std::shared_ptr<CancelFlag>& cancel_flag() const { return m_flag; }
    // The one exit: announces the result once; later calls do nothing.
    void finish(const OperationResult& result);
    bool finished_already() const { return m_finished; }

  Q_SIGNALS:
    void progress(const QString& text, bool step);
    void cancel_requested_now();
    void finished(const OperationResult& result);

  private:
    std::function<void(const QString&, bool)> progress_poster() const;

    std::shared_ptr<CancelFlag> m_flag = std::make_shared<CancelFlag>();
    std::function<void()> m_stop;
    bool m_running = false;
    bool m_finished = false;
};
