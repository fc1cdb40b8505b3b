#pragma once

#include "packaging/build_validation.h"
#include "packaging/data_file_offer.h"
#include "packaging/program_size.h"
#include "packaging/toolchain.h"
#include "platform/child_process.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// PyInstaller's time limit.
inline constexpr int BUILD_TIMEOUT_MS = 600 * 1000;

class BackgroundOperations;
struct BuildOptions;
class BuildReadiness;
class CommandRegistry;
class ConsoleView;
class DependencyTools;
class EditorDocument;
class OperationTimer;
class ProjectFiles;
class ProjectWorkflow;
class SyntaxCheck;
class Workbench;
class WorkbenchPython;
class QWidget;

// Build Program: turns the saved script into a program folder with PyInstaller on a worker, then
// checks what came out and reports it.
class BuildProgram final : public QObject {
    Q_OBJECT
  public:
    BuildProgram(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                 OperationTimer& timer, BackgroundOperations& operations, SyntaxCheck& syntax,
                 ProjectFiles& files, ProjectWorkflow& workflow, WorkbenchPython& python,
                 DependencyTools& dependencies, BuildReadiness& readiness);
    void register_commands(CommandRegistry& commands);

    bool ensure_script_saved_for_build();
    // Absent: the user is asked for the build type.
    void build_exe(std::optional<bool> windowed = std::nullopt);
    QString current_build_folder() const;
    void open_build_folder();
    // Build Options...: the project's stored build choices, shown and changed in their window.
    void show_build_options();
    // Program Size...: the newest build's size and largest packages, each one another package pulls in
    // with a button that leaves it out of the next build.
    void show_program_size();
    void show_build_failure_panel(const QString& error_text, std::optional<int> return_code);

  Q_SIGNALS:
    // A build failed: what the error report and the AI repair package need.
    void error_found(const QString& kind, const QString& message, const QString& code, const QString& output);
    // The failure panel's "copy for AI": the whole project with the error, to the clipboard.
    void repair_package_wanted();
    // A build passed and the user wants the new program started once from a fresh copy (a console build
    // always; a windowed one when the user said yes).
    void check_wanted();
    // Before a build, the user asked for an AI prompt with this instruction and the whole script.
    void ai_prompt_wanted(const QString& instruction);

  private:
    struct BuildContext {
        QString name;
        QString build_folder;
        QString dist;
        QString project_file;
        bool windowed = false;
        QByteArray source_digest;  // of the file PyInstaller is given, recorded once the build passes
        bool dist_existed = false; // before this build began
        bool one_file = false;
        QStringList script_imports; // to tell the script's own packages from those others pull in
        QStringList left_out;       // the packages the options leave out
    };
    // PyInstaller's run, and the size of what it made when it succeeded.
    struct BuildRun {
        ChildProcessResult result;
        std::optional<ProgramSize> size;
    };

    bool build_prerequisites_met();
    bool pyinstaller_found();
    std::optional<QStringList> build_command(const BuildContext& context,
                                             const std::optional<BuildOptions>& options, bool own_source);
    void start_build(BuildContext context, const QStringList& command,
                     const std::optional<BuildOptions>& options);
    bool missing_packages_resolved();
    // False, with the problems shown, when stored options name files that are not there.
    bool options_usable(const BuildOptions& options, const QString& script_folder);
    void build_finished(const BuildContext& context, const BuildRun& run);
    void build_completed(const BuildContext& context, const BuildRun& run);
    void report_program_size(const BuildContext& context, const ProgramSize& size);
    bool leave_out_of_next_build(const QString& package);
    void record_source_digest(const BuildContext& context);
    void record_detailed_build_history(bool success, double elapsed,
                                       const std::optional<BuildValidation>& validation);
    void show_build_success_summary(const BuildValidation& validation, double elapsed,
                                    const std::optional<ProgramSize>& size);

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    OperationTimer& m_timer;
    BackgroundOperations& m_operations;
    SyntaxCheck& m_syntax;
    ProjectFiles& m_files;
    ProjectWorkflow& m_workflow;
    WorkbenchPython& m_python;
    DependencyTools& m_dependencies;
    BuildReadiness& m_readiness;
    DataFileOffer m_data_files;
};
