#pragma once

#include "platform/cancel_flag.h"
#include "platform/child_process.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;

// A modal dialog that stands in front of the window while a worker does a long blocking step: a
// line of text, an indeterminate progress bar and the step's output as it arrives. The user cannot
// close it; it closes when the work ends. Given a cancel flag, it has a Cancel button that sets it.
class BusyIndicator final : public QDialog {
  public:
    BusyIndicator(QWidget* owner, const QString& title, const QString& message,
                  std::shared_ptr<CancelFlag> cancel = {});

    void append_output(const QString& text);
    // Lets the dialog close; until then close requests and Escape are ignored.
    void finish();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // what Escape does

  private:
    QPlainTextEdit* m_output = nullptr;
    QPushButton* m_cancel = nullptr;
    qsizetype m_line_length = 0; // characters shown since the last line end
    bool m_finished = false;
};

// Text for the indicator's output pane; callable from any thread.
using BusyOutput = std::function<void(const QString& text)>;

// Runs `work` on a worker thread behind a BusyIndicator and waits for it in a local event loop, so
// the window keeps painting. False when the wait ended before the work did (the owner went away, the
// application is quitting, or the work did not end soon after Cancel); the work then finishes
// unobserved. With `cancel`, the indicator offers Cancel, which sets it; the work is expected to end
// at once (a child it runs with the flag is ended with its process group).
bool run_work_behind_busy_indicator(QWidget* owner, const QString& title, const QString& message,
                                    std::function<void(const BusyOutput& output)> work,
                                    std::shared_ptr<CancelFlag> cancel = {});

// The same for a work that gives a value; `interrupted` is returned when the wait ended early.
template <typename Result>
Result run_behind_busy_indicator(QWidget* owner, const QString& title, const QString& message,
                                 std::function<Result(const BusyOutput& output)> work, Result interrupted,
                                 std::shared_ptr<CancelFlag> cancel = {}) {
    // Shared, because an abandoned worker may still write its result after this call has returned.
    auto produced = std::make_shared<Result>();
    const bool done = run_work_behind_busy_indicator(
        owner, title, message,
        [work = std::move(work), produced](const BusyOutput& output) { *produced = work(output); },
        std::move(cancel));
    return done ? std::move(*produced) : std::move(interrupted);
}

// Runs one child process behind a BusyIndicator that shows its output live; with the request's
// cancel flag set, the indicator offers Cancel, and a cancelled run's outcome is cancelled.
ChildProcessResult run_behind_busy_indicator(QWidget* owner, const QString& title, const QString& message,
                                             ChildProcessRequest request);
