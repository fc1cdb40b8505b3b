#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The installer compiler's time limit.
inline constexpr int INSTALLER_COMPILE_TIMEOUT_MS = 600 * 1000;

class BackgroundOperations;
class BuildProgram;
class BuildReadiness;
class CommandRegistry;
class ConsoleView;
class OperationTimer;
class ProjectWorkflow;
class SyntaxCheck;
class Workbench;
class ZipItUp;
struct ChildProcessResult;

// Professional Windows Installer: writes the Inno Setup script and the release documents into the
// build folder and compiles the script on a worker. It stands outside the workflow and marks no step.
class BuildInstaller final {
  public:
    // Writes the help documents that travel with the installer into a folder; returns their paths.
    using ReleaseDocumentWriter = std::function<QStringList(const QString& folder)>;

    BuildInstaller(Workbench& workbench, ConsoleView& console, OperationTimer& timer,
                   BackgroundOperations& operations, SyntaxCheck& syntax, BuildProgram& build, ZipItUp& zip,
                   BuildReadiness& readiness, ProjectWorkflow& workflow,
                   ReleaseDocumentWriter release_documents);
    void register_commands(CommandRegistry& commands);

    // The script's path when it was written, else empty.
    QString build_installer();

  private:
    // The entry checks and the version asked for; absent when the installer is not to be built.
    std::optional<QString> ask_installer_version();
    bool current_build_found(const QString& exe);
    // Compiles the script into `setup` when Inno Setup is there; else says how to do it by hand.
    void compile(const QString& script, const QString& setup);
    void compile_finished(const QString& setup_path, const ChildProcessResult& result);

    Workbench& m_workbench;
    ConsoleView& m_console;
    OperationTimer& m_timer;
    BackgroundOperations& m_operations;
    SyntaxCheck& m_syntax;
    BuildProgram& m_build;
    ZipItUp& m_zip;
    BuildReadiness& m_readiness;
    ProjectWorkflow& m_workflow;
    ReleaseDocumentWriter m_write_release_documents;
};
