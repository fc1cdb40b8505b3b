#pragma once

#include "packaging/portable_zip.h"

#include <QString>

#include <variant>

class BackgroundOperations;
class CommandRegistry;
class ConsoleView;
class OperationTimer;
class ProjectWorkflow;
class ThemeController;
class Workbench;

// Zip It Up!: packs the built program into a portable ZIP on a worker.
class ZipItUp final {
  public:
    ZipItUp(Workbench& workbench, ConsoleView& console, ThemeController& themes, OperationTimer& timer,
            BackgroundOperations& operations, ProjectWorkflow& workflow);
    void register_commands(CommandRegistry& commands);

    // The archive's path when the worker was started, else empty.
    QString create_portable_zip();
    // The latest built executable of the open project, or empty without one.
    QString latest_built_exe_path() const;

  private:
    // The worker's completion: the archive written, or why not.
    void zip_finished(const std::variant<PortableZipResult, QString>& outcome, bool cancelled);

    Workbench& m_workbench;
    ConsoleView& m_console;
    ThemeController& m_themes;
    OperationTimer& m_timer;
    BackgroundOperations& m_operations;
    ProjectWorkflow& m_workflow;
};
