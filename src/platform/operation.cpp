/*
 * Gives long work a single end, a shared cancel flag and ordered progress. The worker gets the
 * flag and a poster for its progress; cancel() sets the flag and calls the stop, if one was given.
 * finish() announces the result, after which cancel() has no effect.
 */
#include "platform/operation.h"

#include "platform/child_process.h"

#include <QCoreApplication>
#include <QMetaObject>

OperationResult operation_result(const ChildProcessResult& child, int timeout_ms) {
    OperationResult result;
    switch (child.outcome) {
    case ChildOutcome::ok:
        result.outcome = OperationOutcome::ok;
        result.exit_code = child.exit_code;
        break;
    case ChildOutcome::timeout:
        result.outcome = OperationOutcome::timed_out;
        result.detail = child.error_message;
        result.timeout_ms = timeout_ms;
        break;
    case ChildOutcome::error:
        result.outcome = OperationOutcome::failed_to_start;
        result.detail = child.error_message;
        break;
    case ChildOutcome::cancelled:
        result.outcome = OperationOutcome::cancelled;
        break;
    }
    return result;
}

Operation::Operation(QObject* parent) : QObject(parent) {}

Operation::~Operation() {
    // An abandoned worker's child must not outlive the operation it belonged to.
    m_flag->cancel();
}

void Operation::cancel() {
    // A second cancel returns here, so the signal and the stop happen once.
    if (!running() || m_flag->cancelled()) return;
    m_flag->cancel();
    Q_EMIT cancel_requested_now();
    if (m_stop) m_stop();
}

void Operation::finish(const OperationResult& result) {
    if (m_finished) return;
    // Set before the signal, so a slot that calls finish() or running() already sees the end.
    m_finished = true;
    Q_EMIT finished(result);
}

std::function<void(const QString&, bool)> Operation::progress_poster() const {
    // Posted like the result, so every piece arrives before it.
    QPointer<Operation> guard(const_cast<Operation*>(this));
    // Posted to the application because the worker may outlive this object; the guard is tested on
    // the GUI thread just before emitting.
    return [guard](const QString& text, bool step) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [guard, text, step] {
                if (guard) Q_EMIT guard->progress(text, step);
            },
            Qt::QueuedConnection);
    };
}
