/*
 * Turns an already built executable into an Inno Setup script and, when the compiler is found,
 * into a setup program. build_installer passes the checks, writes the script and the release
 * documents, and hands over to compile, which starts a background operation and returns. The
 * result comes back later through compile_finished, which judges and reports it. The script is
 * written before the compiler is looked for, so a machine without Inno Setup still ends up with
 * one to compile by hand.
 */
#include "packaging/build_installer.h"

#include "app/atomic_write.h"
#include "app/operation_words.h"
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
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString title = QStringLiteral("Build Installer");

} // namespace

// build_installer calls the release document writer without checking it, so a callable one has to
// be passed in.
BuildInstaller::BuildInstaller(Workbench& workbench, ConsoleView& console, OperationTimer& timer,
                               BackgroundOperations& operations, SyntaxCheck& syntax, BuildProgram& build,
                               ZipItUp& zip, BuildReadiness& readiness, ProjectWorkflow& workflow,
                               ReleaseDocumentWriter release_documents)
    : m_workbench(workbench), m_console(console), m_timer(timer), m_operations(operations), m_syntax(syntax),
      m_build(build), m_zip(zip), m_readiness(readiness), m_workflow(workflow),
      m_write_release_documents(std::move(release_documents)) {}

void BuildInstaller::register_commands(CommandRegistry& commands) {
    commands.add(cmd::build_installer)
        .text(QStringLiteral("Professional Windows Installer (Advanced)..."))
        .on_triggered([this] { build_installer(); });
}

// The checks run from top to bottom and the first refusal ends the run, so the version is asked
// for only when all of them have passed. An absent result makes build_installer stop before it
// touches the disk or the console.
std::optional<QString> BuildInstaller::ask_installer_version() {
    if (m_operations.refuse_while_running()) return std::nullopt;
    if (!m_workflow.guided_requirements_check(QStringLiteral("build_installer"))) return std::nullopt;
    if (!m_build.ensure_script_saved_for_build()) return std::nullopt;
    if (!m_syntax.editor_syntax_ok(true)) return std::nullopt;
    if (!m_readiness.build_readiness_passed(QStringLiteral("build_installer"))) return std::nullopt;
    return m_workbench.dialogs.ask_text(QStringLiteral("Installer Version"),
                                        QStringLiteral("Version number for this project installer:"),
                                        QStringLiteral("1.0"));
}

// Tells a stale executable from a missing one, so each gets its own advice. The source is compared
// only when the executable exists. An empty path or a folder counts as missing, because isFile is
// false for both.
bool BuildInstaller::current_build_found(const QString& exe) {
    const bool exe_exists = QFileInfo(exe).isFile();
    if (exe_exists && source_changed_since_build(m_build.current_build_folder(), m_workbench.current_file)) {
        m_workbench.dialogs.show_warning(
            title, QStringLiteral("The Python source is newer than the existing EXE.\n\nBuild the EXE first, "
                                  "wait for it to finish, then press Build Installer again."));
        return false;
    }
    if (!exe_exists) {
        m_workbench.dialogs.show_warning(
            title, QStringLiteral("No completed EXE was found.\n\nPress Build EXE first, wait for it to "
                                  "finish, then press Build Installer."));
        return false;
    }
    return true;
}

// Returns the script's path, or an empty string when a check refused or no current executable was
// found. A path means only that the script was written: the compile may still be running, may fail
// later, or may not have started for want of a compiler.
QString BuildInstaller::build_installer() {
    const std::optional<QString> entered = ask_installer_version();
    if (!entered) return {};
    // Read after the checks, so the name and the paths below come from the file that is current
    // once the save step is done.
    const QString project_file = m_workbench.current_file;
    const QString name = safe_project_name(project_file);
    const QString build_folder = m_build.current_build_folder();
    const QString installer_folder = installer_folder_path(build_folder);
    QDir().mkpath(installer_folder); // a folder that cannot be made fails the script's write below
    const QString exe = m_zip.latest_built_exe_path();
    if (!current_build_found(exe)) return {};

    // A one-folder build's executable needs the files beside it, so the whole folder is installed.
    const QString program_folder = QFileInfo(exe).absolutePath();
    // With build folder C:/b and name Foo, C:/b/dist/Foo/Foo.exe lies in C:/b/dist/Foo, which
    // matches, so the folder is installed. C:/b/dist/Foo.exe lies in C:/b/dist, which does not
    // match, so program_folder stays unset and the executable goes in alone. cleanPath keeps
    // doubled or trailing separators from spoiling the comparison.
    const bool one_folder = QDir::cleanPath(program_folder) ==
                            QDir::cleanPath(QDir(build_folder).filePath(QStringLiteral("dist/") + name));
    InstallerScriptInput input;
    input.name = name;
    input.version = installer_version(*entered);
    // Absolute paths keep the script independent of the folder it is compiled from, which matters
    // when the user opens it by hand.
    input.installer_folder = QDir::toNativeSeparators(QFileInfo(installer_folder).absoluteFilePath());
    input.executable_path = QDir::toNativeSeparators(QFileInfo(exe).absoluteFilePath());
    if (one_folder) input.program_folder = QDir::toNativeSeparators(program_folder);
    const QString script = installer_script_path(build_folder, name);
    // Written whole or not at all; a failure goes up to the handler of last resort.
    atomic_write_text(script, installer_script_text(input, text_line_end(m_workbench.host.os_family)));
    const QStringList documents = m_write_release_documents(installer_folder);

    // Cleared only now, so a run stopped by a check or a failed script write leaves the earlier
    // console text in place.
    m_console.clear();
    m_console.write(QStringLiteral("--- Build Installer ---\n"));
    m_console.write(
        QStringLiteral("Installer script created:\n%1\n\n").arg(QDir::toNativeSeparators(script)));
    for (const QString& document : documents)
        m_console.write(
            QStringLiteral("Release document created: %1\n").arg(QDir::toNativeSeparators(document)));
    m_console.write(QStringLiteral("\n"));
    // The setup path must be the one the script makes the compiler write to, because
    // compile_finished looks for the result there and reports a failure if it is absent.
    compile(script, setup_program_path(build_folder, name));
    return script;
}

// Returns as soon as the compile has been started, or after telling the user that there is no
// compiler. The second case is not treated as a failure: no operation begins, and the build folder
// is opened so the script is at hand.
void BuildInstaller::compile(const QString& script, const QString& setup) {
    const std::optional<QString> compiler = m_readiness.find_inno_compiler();
    if (!compiler) {
        m_console.write(QStringLiteral("Inno Setup compiler was not found.\n\nThe .iss installer script has "
                                       "been created. Install Inno Setup, then open/compile that .iss "
                                       "file.\n"));
        m_workbench.dialogs.show_information(
            QStringLiteral("Installer script created"),
            QStringLiteral("Inno Setup was not found, but the installer script was created.\n\nInstall Inno "
                           "Setup and compile the .iss file."));
        m_build.open_build_folder();
        return;
    }

    ChildProcessRequest request;
    request.program = *compiler;
    request.arguments = {QDir::toNativeSeparators(script)};
    // compile_finished passes the same constant to operation_result, so the limit reported is the
    // one applied here.
    request.timeout_ms = INSTALLER_COMPILE_TIMEOUT_MS;
    m_console.write(QStringLiteral("Compiling with Inno Setup:\n%1 %2\n\n")
                        .arg(request.program, request.arguments.front()));
    m_console.paint_now();

    const QString label = QStringLiteral("Building installer");
    m_timer.start_build_timer(label);
    m_operations.set_operation_ui(true, label);
    m_operations.show_build_notice(QStringLiteral("build_installer"),
                                   m_operations.estimate_project_seconds(QStringLiteral("build_installer")));

    // A setup program that was there before stays; one this compile began goes with a cancel.
    const bool setup_existed = QFileInfo::exists(setup);
    Operation& operation = m_operations.begin_operation(OperationKind::installer);
    // The flag has to be set before run, because the lambda below copies the request when it is
    // created; a flag set later would not reach the child process.
    request.cancel = operation.cancel_flag();
    // The first lambda works on its own copy of the request and touches no member. Console,
    // dialogs and file removal are left to the second one, which receives the result.
    operation.run<ChildProcessResult>(
        [request](const OperationControl&) { return run_child_process(request); },
        [this, setup, setup_existed](const ChildProcessResult& result) {
            // QFile::remove just returns false when the compile was cancelled before it wrote
            // anything. The cancel is still reported through compile_finished.
            if (result.outcome == ChildOutcome::cancelled && !setup_existed) QFile::remove(setup);
            compile_finished(setup, result);
        });
}

// Each way out makes exactly one closing call, report_outcome or finish_background_operation, to
// end what compile began; a new branch needs one too. An outcome other than ok is reported without
// looking at the exit code or the output.
void BuildInstaller::compile_finished(const QString& setup_path, const ChildProcessResult& result) {
    if (result.outcome != ChildOutcome::ok) {
        m_operations.report_outcome(OperationKind::installer,
                                    operation_result(result, INSTALLER_COMPILE_TIMEOUT_MS));
        return;
    }
    if (!result.standard_output.isEmpty()) m_console.write(result.standard_output);
    // Text on standard error does not decide the result, since warnings may arrive there too; it
    // is logged and shown, and the exit code and the file settle it.
    if (!result.standard_error.isEmpty()) {
        m_workbench.log.log_event(QStringLiteral("Installer build messages"), result.standard_error);
        m_console.write(QStringLiteral("\n--- Inno Setup messages / warnings ---\n") + result.standard_error);
    }
    // Both conditions are needed: an exit code of 0 with no setup file at the expected path falls
    // through to the failure below, which then carries exit code 0.
    if (result.exit_code == 0 && QFileInfo(setup_path).isFile()) {
        const QString setup = QDir::toNativeSeparators(setup_path);
        m_console.write(QStringLiteral("\nInstaller created:\n%1\n").arg(setup));
        // The operation is finished before the message opens, so it does not stay open until the
        // user has read it.
        m_operations.finish_background_operation(
            outcome_words(OperationKind::installer, {}, m_workbench.host.os_family).status, true);
        m_workbench.dialogs.show_information(
            title, QStringLiteral("Installer created successfully:\n\n%1").arg(setup));
        return;
    }
    OperationResult failed;
    failed.outcome = OperationOutcome::failed;
    failed.exit_code = result.exit_code;
    m_operations.report_outcome(OperationKind::installer, failed);
}
