#pragma once

#include "scheduling/linux_scheduler.h"

#include <QString>

class ConsoleView;
class QWidget;
class ScheduleDialog;
class ThemeController;
class Workbench;
class WorkbenchPython;

// Schedule Job on Linux: the same window and checks as on Windows, the job kept as a systemd user
// timer or a crontab line that runs the saved project with the workbench's Python environment.
class LinuxScheduleJob final {
  public:
    LinuxScheduleJob(Workbench& workbench, QWidget& window, ConsoleView& console, ThemeController& themes,
                     WorkbenchPython& python);

    // Opens the window for the saved project, once a scheduler is found.
    void open_dialog(const QString& project_title, const QString& project_file);
    // The jobs this program scheduled, with Remove.
    void show_scheduled_jobs();

  private:
    std::optional<LinuxScheduler> find_scheduler(QWidget* owner);
    QStringList interpreter_for(const QString& project_file);
    void create_schedule(ScheduleDialog& dialog, LinuxScheduler scheduler, const QString& project_title,
                         const QString& project_file);
    LinuxSchedulerTools tools() const;

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    ThemeController& m_themes;
    WorkbenchPython& m_python;
};
