#pragma once

#include "packaging/linux_package_build.h"

#include <QString>

#include <optional>

class BackgroundOperations;
class BuildProgram;
class BuildReadiness;
class CommandRegistry;
class ConsoleView;
class StatusLine;
class OperationTimer;
class ProjectWorkflow;
class SyntaxCheck;
class Workbench;
class ZipItUp;

// Linux Package (.deb): the counterpart of the Windows installer. Lays the latest build out as a
// Debian package (the program under /opt, a launcher, a menu entry) and builds it with dpkg-deb on
// a worker. It stands outside the workflow and marks no step.
class BuildLinuxPackage final {
  public:
    BuildLinuxPackage(Workbench& workbench, ConsoleView& console, StatusLine& status_line,
                      OperationTimer& timer, BackgroundOperations& operations, SyntaxCheck& syntax,
                      BuildProgram& build, ZipItUp& zip, BuildReadiness& readiness,
                      ProjectWorkflow& workflow);
    void register_commands(CommandRegistry& commands);

    // The folder the package is built into when its build was started, else empty.
    QString build_linux_package();

  private:
    // The entry checks and the version asked for; absent when the package is not to be built. A
    // version that cannot be used has been told about.
    std::optional<QString> ask_package_version();
    bool current_build_found(const QString& exe);
    LinuxPackageJob package_job(const QString& exe, const QString& version) const;
    void announce(const LinuxPackageJob& job, const QString& entered);
    void start_package(LinuxPackageJob job);
    // A step's console text, and its name in the status line, while the package is being built.
    void show_progress(const QString& text, bool step);
    void package_finished(const LinuxPackageResult& result);

    Workbench& m_workbench;
    ConsoleView& m_console;
    StatusLine& m_status_line;
    OperationTimer& m_timer;
    BackgroundOperations& m_operations;
    SyntaxCheck& m_syntax;
    BuildProgram& m_build;
    ZipItUp& m_zip;
    BuildReadiness& m_readiness;
    ProjectWorkflow& m_workflow;
};
