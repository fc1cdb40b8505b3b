#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CommandRegistry;
class Workbench;

// Runs the start-up health check off the GUI thread (interpreter discovery can take seconds), then
// logs the report and, when asked, shows it. The window keeps painting meanwhile; with the dialog a
// busy indicator stands in front of it.
class HealthCheckRunner final : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(bool all_passed, const QString& report)>;

    HealthCheckRunner(Workbench& workbench, QWidget* owner);
    void register_commands(CommandRegistry& commands);

    void startup_health_summary(bool show_dialog, Done done = {});
    bool running() const { return m_running; }

  private:
    Workbench& m_workbench;
    QWidget* m_owner;
    bool m_running = false;
};
