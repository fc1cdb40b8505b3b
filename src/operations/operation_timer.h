#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

struct MainWindowViews;

// The operation timer shown in the console's task strip: a caption "{label}:" and the elapsed time.
class OperationTimer final {
  public:
    explicit OperationTimer(MainWindowViews& views);

    // Stops counting and shows "{label}:" and "00:00".
    void reset_operation_timer(const QString& label = QStringLiteral("Ready"));
    void start_build_timer(const QString& label = QStringLiteral("Build running"));
    // Shows the time so far; refreshed once a second while counting.
    void update_build_timer();
    // Keeps the final time on show under "{final_label}:"; does nothing when not counting.
    void stop_build_timer(const QString& final_label = QStringLiteral("Build finished"));

    bool running() const { return m_running; }

  private:
    void show(const QString& caption, const QString& value);

    MainWindowViews& m_views;
    bool m_running = false;
    QElapsedTimer m_clock;
    QTimer m_refresh;
};
