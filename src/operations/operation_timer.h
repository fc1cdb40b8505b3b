#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>

class TimerView;

// The operation timer shown in the console's task strip: a caption "{label}:" and the elapsed time.
class OperationTimer final {
  public:
    explicit OperationTimer(TimerView& view);

    // Stops counting and shows "{label}:" and "00:00".
    void reset_operation_timer(const QString& label = QStringLiteral("Ready"));
    void start_build_timer(const QString& label = QStringLiteral("Build running"));
    // Shows the time so far; refreshed once a second while counting.
    void update_build_timer();
    // Keeps the final time on show under "{final_label}:"; does nothing when not counting.
    void stop_build_timer(const QString& final_label = QStringLiteral("Build finished"));

    bool running() const { return m_running; }

    // The Cancel beside the timer: enabled with what it does while a cancellable operation runs.
    void offer_cancel(std::function<void()> cancel);
    void withdraw_cancel();

  private:
    void show(const QString& caption, const QString& value);

    TimerView& m_view;
    std::function<void()> m_cancel;
    bool m_running = false;
    QElapsedTimer m_clock;
    QTimer m_refresh;
};
