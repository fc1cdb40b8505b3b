#include "packaging/build_installer.h"

#include "app/atomic_write.h"
#include "app/project_names.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "operations/operation_timer.h"
#include "operations/syntax_check.h"
#include "packaging/build_program.h"
#include "packaging/build_readiness.h"
#include "packaging/installer_script.h"
#include "packaging/project_workflow.h"
#include "packaging/zip_it_up.h"
#include "platform/child_process.h"
#include "platform/failure.h"
#include "platform/worker.h"
#include "ui/console_output.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

constexpr int compile_timeout_ms = 600 * 1000;
const QString title = QStringLiteral("Build Installer");

} // namespace

BuildInstaller::BuildInstaller(Workbench& workbench, MainWindow& window, OperationTimer& timer,
                               BackgroundOperations& operations, SyntaxCheck& syntax, BuildProgram& build,
                               ZipItUp& zip, BuildReadiness& readiness, ProjectWorkflow& workflow,
                               ReleaseDocumentWriter release_documents)
    : m_workbench(workbench), m_window(window), m_timer(timer), m_operations(operations), m_syntax(syntax),
      m_build(build), m_zip(zip), m_readiness(readiness), m_workflow(workflow),
      m_write_release_documents(std::move(release_documents)) {}

QString BuildInstaller::build_installer() {
    if (m_operations.refuse_while_running()) return {};
    if (!m_workflow.guided_requirements_check(QStringLiteral("build_installer"))) return {};
    if (!m_build.ensure_script_saved_for_build()) return {};
    if (!m_syntax.editor_syntax_ok(true)) return {};
    if (!m_readiness.build_readiness_passed(QStringLiteral("build_installer"))) return {};
    const std::optional<QString> entered = m_workbench.dialogs.ask_text(
        QStringLiteral("Installer Version"), QStringLiteral("Version number for this project installer:"),
        QStringLiteral("1.0"));
    if (!entered) return {};

    const QString project_file = m_workbench.current_file;
    const QString name = safe_project_name(project_file);
    const QString build_folder = m_build.current_build_folder();
    const QString installer_folder = installer_folder_path(build_folder);
    QDir().mkpath(installer_folder); // a folder that cannot be made fails the script's write below
    const QString exe = m_zip.latest_built_exe_path();
    const bool exe_exists = QFileInfo(exe).isFile();
    if (exe_exists && source_changed_since_build(build_folder, project_file)) {
        m_workbench.dialogs.show_warning(
            title, QStringLiteral("The Python source is newer than the existing EXE.\n\nBuild the EXE first, "
                                  "wait for it to finish, then press Build Installer again."));
        return {};
    }
    if (!exe_exists) {
        m_workbench.dialogs.show_warning(
            title, QStringLiteral("No completed EXE was found.\n\nPress Build EXE first, wait for it to "
                                  "finish, then press Build Installer."));
        return {};
    }

    // A one-folder build's executable needs the files beside it, so the whole folder is installed.
    const QString program_folder = QFileInfo(exe).absolutePath();
    const bool one_folder = QDir::cleanPath(program_folder) ==
                            QDir::cleanPath(QDir(build_folder).filePath(QStringLiteral("dist/") + name));
    InstallerScriptInput input;
    input.name = name;
    input.version = installer_version(*entered);
    input.installer_folder = QDir::toNativeSeparators(QFileInfo(installer_folder).absoluteFilePath());
    input.executable_path = QDir::toNativeSeparators(QFileInfo(exe).absoluteFilePath());
    if (one_folder) input.program_folder = QDir::toNativeSeparators(program_folder);
    const QString script = installer_script_path(build_folder, name);
    // Written whole or not at all; a failure goes up to the handler of last resort.
    atomic_write_text(script, installer_script_text(input, text_line_end(m_workbench.host.os_family)));
    const QStringList documents = m_write_release_documents(installer_folder);

    QPlainTextEdit* console = m_window.views().output_area;
    console_clear(console);
    console_write(console, QStringLiteral("--- Build Installer ---\n"));
    console_write(console, QStringLiteral("Installer script created:\n%1\n\n").arg(QDir::toNativeSeparators(script)));
    for (const QString& document : documents)
        console_write(console, QStringLiteral("Release document created: %1\n").arg(QDir::toNativeSeparators(document)));
    console_write(console, QStringLiteral("\n"));

    const std::optional<QString> compiler = m_readiness.find_inno_compiler();
    if (!compiler) {
        console_write(console,
                      QStringLiteral("Inno Setup compiler was not found.\n\nThe .iss installer script has "
                                     "been created. Install Inno Setup, then open/compile that .iss "
                                     "file.\n"));
        m_workbench.dialogs.show_information(
            QStringLiteral("Installer script created"),
            QStringLiteral("Inno Setup was not found, but the installer script was created.\n\nInstall Inno "
                           "Setup and compile the .iss file."));
        m_build.open_build_folder();
        return script;
    }

    ChildProcessRequest request;
    request.program = *compiler;
    request.arguments = {QDir::toNativeSeparators(script)};
    request.timeout_ms = compile_timeout_ms;
    console_write(console, QStringLiteral("Compiling with Inno Setup:\n%1 %2\n\n")
                               .arg(request.program, request.arguments.front()));
    console->viewport()->repaint();

    const QString label = QStringLiteral("Building installer");
    m_timer.start_build_timer(label);
    m_operations.set_operation_ui(true, label);
    m_operations.show_build_notice(QStringLiteral("build_installer"),
                                   m_operations.estimate_project_seconds(QStringLiteral("build_installer")));

    const QString setup = setup_program_path(build_folder, name);
    run_in_worker<ChildProcessResult>(
        &m_window, [request] { return run_child_process(request); },
        [this, setup](const ChildProcessResult& result) { compile_finished(setup, result); });
    return script;
}

void BuildInstaller::compile_finished(const QString& setup_path, const ChildProcessResult& result) {
    QPlainTextEdit* console = m_window.views().output_area;
    switch (result.outcome) {
    case ChildOutcome::ok:
        break;
    case ChildOutcome::timeout:
        m_workbench.log.log_exception(
            QStringLiteral("Installer build timed out"),
            OperationFailure(QStringLiteral("TimeoutExpired"), result.error_message));
        console_write(console, QStringLiteral("\n[Installer build timed out after 10 minutes]\n"));
        m_operations.finish_background_operation(QStringLiteral("Installer timed out"), false);
        m_workbench.dialogs.show_error(title, QStringLiteral("Installer build timed out after 10 minutes."));
        return;
    case ChildOutcome::error:
        m_workbench.log.log_exception(QStringLiteral("Installer build failed"),
                                      OperationFailure(QStringLiteral("OSError"), result.error_message));
        console_write(console, QStringLiteral("\n[Installer build failed]\n%1\n").arg(result.error_message));
        m_operations.finish_background_operation(QStringLiteral("Installer failed"), false);
        m_workbench.dialogs.show_error(
            title, QStringLiteral("Installer build failed:\n\n%1").arg(result.error_message));
        return;
    }

    if (!result.standard_output.isEmpty()) console_write(console, result.standard_output);
    if (!result.standard_error.isEmpty()) {
        m_workbench.log.log_event(QStringLiteral("Installer build messages"), result.standard_error);
        console_write(console,
                      QStringLiteral("\n--- Inno Setup messages / warnings ---\n") + result.standard_error);
    }
    if (result.exit_code == 0 && QFileInfo(setup_path).isFile()) {
        const QString setup = QDir::toNativeSeparators(setup_path);
        console_write(console, QStringLiteral("\nInstaller created:\n%1\n").arg(setup));
        m_operations.finish_background_operation(QStringLiteral("Installer finished"), true);
        m_workbench.dialogs.show_information(
            title, QStringLiteral("Installer created successfully:\n\n%1").arg(setup));
        return;
    }
    m_operations.finish_background_operation(QStringLiteral("Installer failed"), false);
    m_workbench.dialogs.show_error(
        title, QStringLiteral("Installer compile failed. See Output / Console for details."));
}
