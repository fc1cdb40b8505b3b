#pragma once

#include <QString>

struct MainWindowViews;

// The operation timer shown in the console's task strip.
class OperationTimer final {
  public:
    explicit OperationTimer(MainWindowViews& views) : m_views(views) {}

    // Stops nothing that is not running; shows "{label}:" and "00:00".
    void reset_operation_timer(const QString& label = QStringLiteral("Ready"));

  private:
    MainWindowViews& m_views;
    bool m_running = false;
};
