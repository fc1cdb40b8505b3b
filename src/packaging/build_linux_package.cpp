/*
 * Takes the latest finished program build and has a Debian package made from it, on a worker. The
 * menu command runs the entry checks and asks for a version, confirms that the build is present
 * and not older than the source, then gathers everything the worker needs into one LinuxPackageJob
 * value. The job is announced in the console before the operation starts. From then on control
 * comes back through two callbacks, one for progress text and one for the final result. The final
 * callback either reports an outcome or shows where the package was written.
 */
#include "packaging/build_linux_package.h"

#include "app/operation_words.h"
#include "app/project_names.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "operations/operation_timer.h"
#include "operations/syntax_check.h"
#include "packaging/build_options.h"
#include "packaging/build_program.h"
#include "packaging/build_readiness.h"
#include "packaging/installer_script.h"
#include "packaging/linux_package.h"
#include "packaging/linux_package_build.h"
#include "packaging/project_workflow.h"
#include "packaging/toolchain.h"
#include "packaging/zip_it_up.h"
#include "platform/failure.h"
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/status_line.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString linux_package_title = QStringLiteral("Linux Package");

} // namespace

// The collaborators are kept as references and not owned, so each has to outlive this object.
BuildLinuxPackage::BuildLinuxPackage(Workbench& workbench, ConsoleView& console, StatusLine& status_line,
                                     OperationTimer& timer, BackgroundOperations& operations,
                                     SyntaxCheck& syntax, BuildProgram& build, ZipItUp& zip,
                                     BuildReadiness& readiness, ProjectWorkflow& workflow)
    : m_workbench(workbench), m_console(console), m_status_line(status_line), m_timer(timer),
      m_operations(operations), m_syntax(syntax), m_build(build), m_zip(zip), m_readiness(readiness),
      m_workflow(workflow) {}

// The handler captures this object, so it must still exist whenever the command can be triggered.
// The folder returned by build_linux_package is not used here.
void BuildLinuxPackage::register_commands(CommandRegistry& commands) {
    commands.add(cmd::build_linux_package)
        .text(QStringLiteral("Linux Package (.deb)..."))
        .on_triggered([this] { build_linux_package(); });
}

// The first check that refuses ends the command, so the version is asked for only after the others
// have passed. An unusable version is warned about here but still returned. The caller converts
// the text again and stops there, so a new caller must do the same.
std::optional<QString> BuildLinuxPackage::ask_package_version() {
    const QString kind = QStringLiteral("build_linux_package");
    if (m_operations.refuse_while_running()) return std::nullopt;
    if (!m_workflow.guided_requirements_check(kind)) return std::nullopt;
    if (!m_build.ensure_script_saved_for_build()) return std::nullopt;
    if (!m_syntax.editor_syntax_ok(true)) return std::nullopt;
    if (!m_readiness.build_readiness_passed(kind)) return std::nullopt;
    const std::optional<QString> entered = m_workbench.dialogs.ask_text(
        QStringLiteral("Package Version"), QStringLiteral("Version number for this Linux package:"),
        QStringLiteral("1.0"));
    if (!entered) return std::nullopt;
    if (!debian_version(*entered))
        m_workbench.dialogs.show_warning(
            linux_package_title,
            QStringLiteral("\"%1\" cannot be used as a package version.\n\nA version starts with a digit, "
                           "for example 1.0 or 2.3.1.")
                .arg(entered->trimmed()));
    return entered;
}

// Tells a stale build from a missing one, with a different warning for each. The age comparison
// runs only when the executable exists, so a missing one falls through to the second test.
bool BuildLinuxPackage::current_build_found(const QString& exe) {
    const bool exe_exists = QFileInfo(exe).isFile();
    if (exe_exists && source_changed_since_build(m_build.current_build_folder(), m_workbench.current_file)) {
        m_workbench.dialogs.show_warning(
            linux_package_title,
            QStringLiteral(
                "The Python source is newer than the existing program.\n\nBuild the program first, "
                "wait for it to finish, then press Linux Package again."));
        return false;
    }
    if (!exe_exists) {
        m_workbench.dialogs.show_warning(
            linux_package_title,
            QStringLiteral("No completed program build was found.\n\nPress Build Program "
                           "first, wait for it to finish, then press Linux Package."));
        return false;
    }
    return true;
}

// An empty result covers a cancelled prompt, a failed check, an unusable version and a missing
// tool alike. In each of those cases no operation has been started.
QString BuildLinuxPackage::build_linux_package() {
    const std::optional<QString> entered = ask_package_version();
    // Both forms of the version are kept: the converted one goes into the package, and the typed
    // one lets announce tell the user when the two differ.
    const std::optional<QString> version = entered ? debian_version(*entered) : std::nullopt;
    if (!version) return {};
    const QString exe = m_zip.latest_built_exe_path();
    if (!current_build_found(exe)) return {};
    const std::optional<QString> dpkg_deb =
        find_dpkg_deb(m_workbench.host.environment, m_workbench.host.os_family);
    if (!dpkg_deb) {
        // Reached only when dpkg-deb went away after the readiness checks found it.
        m_workbench.dialogs.show_error(linux_package_title,
                                       QStringLiteral("dpkg-deb was not found.\n\nInstall it with: sudo apt "
                                                      "install dpkg"));
        return {};
    }
    // package_job leaves dpkg_deb unset, so it has to be filled in before the job is handed on.
    LinuxPackageJob job = package_job(exe, *version);
    job.dpkg_deb = *dpkg_deb;
    // Announcing clears the console, so it must come before the start, or it would wipe out the
    // first progress lines.
    announce(job, entered->trimmed());
    start_package(job);
    // The build has only been started at this point, so the folder may not hold the package yet.
    return job.output_folder;
}

// Copies what the worker needs out of the workbench and the stored options into a plain value. The
// packaging step can then work without reaching back into window state.
LinuxPackageJob BuildLinuxPackage::package_job(const QString& exe, const QString& version) const {
    const QString project_file = m_workbench.current_file;
    const QString name = safe_project_name(project_file);
    const QString build_folder = m_build.current_build_folder();
    // A one-folder build's executable needs the files beside it, so the whole folder goes to /opt;
    // a one-file build's executable goes there alone.
    const QString program_folder = QFileInfo(exe).absolutePath();
    // The layout is recognised by where the executable lies. For a project named demo,
    // build/dist/demo/demo has the parent build/dist/demo, which matches, so it is a one-folder
    // build. With build/dist/demo as the executable the parent is build/dist, so it is a one-file
    // build. Both sides are cleaned so that redundant separators cannot spoil the comparison.
    const bool one_folder = QDir::cleanPath(program_folder) ==
                            QDir::cleanPath(QDir(build_folder).filePath(QStringLiteral("dist/") + name));
    const std::optional<BuildOptions> options = load_build_options(build_folder);
    LinuxPackageJob job;
    job.program_path = one_folder ? program_folder : exe;
    job.program_is_folder = one_folder;
    job.icon_path = QDir(m_workbench.assets_dir).filePath(QStringLiteral("python_snake_256.png"));
    job.output_folder = linux_package_folder_path(build_folder);
    job.environment = m_workbench.host.environment;
    LinuxPackageTexts& texts = job.texts;
    texts.package = debian_package_name(name);
    texts.version = version;
    texts.name = name;
    texts.executable = QFileInfo(exe).fileName();
    texts.script = QFileInfo(project_file).fileName();
    // Without stored options the program is taken to be a console one, so it gets a terminal. Only
    // options that say windowed turn this off.
    texts.terminal = !(options && options->windowed);
    // The host may supply its own clock; otherwise the system's is used. Year and date come from
    // the same reading, so they agree even around the turn of a year.
    const QDateTime now = m_workbench.host.now ? m_workbench.host.now() : QDateTime::currentDateTime();
    texts.year = now.date().year();
    texts.date = now.toString(Qt::RFC2822Date);
    return job;
}

void BuildLinuxPackage::announce(const LinuxPackageJob& job, const QString& entered) {
    m_console.clear();
    m_console.write(QStringLiteral("--- Linux Package ---\n"));
    m_console.write(
        QStringLiteral("%1:\n%2\n\n")
            .arg(job.program_is_folder ? QStringLiteral("Program folder") : QStringLiteral("Program"),
                 job.program_path));
    // Shown only when the conversion changed what was typed, so that the different number in the
    // package does not come as a surprise.
    if (job.texts.version != entered && !entered.isEmpty())
        m_console.write(QStringLiteral("Version \"%1\" is written as %2: a package version starts with a "
                                       "digit and holds only letters, digits and . + ~ -\n")
                            .arg(entered, job.texts.version));
    m_console.write(QStringLiteral("Package: %1\nVersion: %2\n").arg(job.texts.package, job.texts.version));
    m_console.paint_now();
}

// The job is taken by value because the cancel flag is added to it here and the worker's lambda
// then keeps its own copy.
void BuildLinuxPackage::start_package(LinuxPackageJob job) {
    const QString label = QStringLiteral("Building Linux package");
    m_timer.start_build_timer(label);
    m_operations.set_operation_ui(true, label);
    Operation& operation = m_operations.begin_operation(OperationKind::linux_package);
    // The flag belongs to the operation just begun, so it can be taken only after begin_operation,
    // and must be in the job before the lambda below copies it.
    job.cancel = operation.cancel_flag();
    // Each step reaches the window as it begins, ahead of the completion posted after the last one.
    QObject::connect(&operation, &Operation::progress, &m_console,
                     [this](const QString& text, bool step) { show_progress(text, step); });
    // The first lambda does the work and captures only the job, not this object. Its return value
    // is what the second lambda receives.
    operation.run<LinuxPackageResult>(
        [job](const OperationControl& control) {
            return make_linux_package(
                job, [&control](const QString& text, bool step) { control.progress(text, step); });
        },
        [this](const LinuxPackageResult& result) { package_finished(result); });
}

void BuildLinuxPackage::show_progress(const QString& text, bool step) {
    // The status line changes only for the start of a step and only while an operation is running,
    // so late text cannot replace the final status. The console gets the text either way.
    if (step && m_workbench.operation_running)
        m_status_line.show(QStringLiteral("Building Linux package: ") + text.trimmed());
    m_console.write(text);
}

// Three endings are told apart: the job did not run through, it ran and gave a package path, or it
// ran and gave none.
void BuildLinuxPackage::package_finished(const LinuxPackageResult& result) {
    if (result.outcome != ChildOutcome::ok) {
        // Starts from the outcome derived from the dpkg-deb run and its time limit, then overrides
        // it for the two cases that the job's own outcome decides.
        OperationResult ended = operation_result(result.build, LINUX_PACKAGE_TIMEOUT_MS);
        // The tree could not be laid out, or dpkg-deb could not start: the reason is the result's.
        if (result.outcome == ChildOutcome::error) ended.outcome = OperationOutcome::failed_to_start;
        if (result.outcome == ChildOutcome::cancelled) ended.outcome = OperationOutcome::cancelled;
        ended.detail = result.error;
        m_operations.report_outcome(OperationKind::linux_package, ended);
        return;
    }

    if (!result.build.standard_output.isEmpty()) m_console.write(result.build.standard_output);
    // Messages on standard error do not make the build a failure. They are logged and shown, and
    // the package path below still decides.
    if (!result.build.standard_error.isEmpty()) {
        m_workbench.log.log_event(QStringLiteral("Linux package build messages"),
                                  result.build.standard_error);
        m_console.write(QStringLiteral("\n--- dpkg-deb messages / warnings ---\n") +
                        result.build.standard_error);
    }
    if (!result.package_path.isEmpty()) {
        m_console.write(QStringLiteral("\nPackage created:\n%1\n").arg(result.package_path));
        // The operation is closed before the message box opens, so the interface is not left in
        // its running state while the user reads.
        m_operations.finish_background_operation(
            outcome_words(OperationKind::linux_package, {}, m_workbench.host.os_family).status, true);
        m_workbench.dialogs.show_information(
            linux_package_title,
            QStringLiteral(
                "Linux package created successfully:\n\n%1\n\nInstall it with: sudo apt install \"%1\"")
                .arg(result.package_path));
        return;
    }
    // The job ran through without giving a package, so the exit code of dpkg-deb is what there is
    // to report.
    OperationResult failed;
    failed.outcome = OperationOutcome::failed;
    failed.exit_code = result.build.exit_code;
    m_operations.report_outcome(OperationKind::linux_package, failed);
}
