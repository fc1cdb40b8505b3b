#pragma once

#include "scheduling/linux_schedule_job.h"

#include <QString>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class QWidget;
class ProjectFiles;
class ScheduleDialog;
class ThemeController;
class Workbench;
class WorkbenchPython;

// Schedule Job: registers the saved project with the Windows Task Scheduler, or on Linux with a
// systemd user timer or the crontab.
class ScheduleJob final {
  public:
    ScheduleJob(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                ThemeController& themes, ProjectFiles& files, WorkbenchPython& python);
    void register_commands(CommandRegistry& commands);

    // Refuses on macOS and for an empty editor, saves the project, then shows the modal dialog.
    void schedule_job();
    // The Task Scheduler console: "taskschd.msc" through the desktop, else "mmc taskschd.msc"; on Linux
    // the list of this program's scheduled jobs.
    void open_windows_task_scheduler();

  private:
    bool project_saved_for_schedule();
    // Create Schedule: runs schtasks for the dialog's choice; closes the dialog on success.
    void create_schedule(ScheduleDialog& dialog, const QString& project_title, const QString& project_file);
    // Empty when mmc started, else why not.
    QString start_management_console();

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ThemeController& m_themes;
    ProjectFiles& m_files;
    LinuxScheduleJob m_linux;
};
