/*
 * Checks which packages the editor's script lacks, installs them with pip once the user agrees,
 * and advises on an import that failed. An analysis goes from the editor's text through
 * extract_imports_from_code to report_for, and its missing packages go on to
 * install_packages_with_permission, which runs pip in the workbench's own environment and then has
 * the importable modules listed anew. Advice on a failed import takes a separate path and may ask
 * the package source on a worker thread. No report is kept, so analyze_dependencies and
 * missing_packages read the editor's text anew.
 */
#include "packages/dependency_tools.h"

#include "app/app_identity.h"
#include "app/operation_words.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "packages/workbench_python.h"
#include "platform/cancel_flag.h"
#include "platform/http_fetch.h"
#include "platform/operation.h"
#include "platform/worker.h"
#include "ui/busy_indicator.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/theme_controller.h"

#include <QFileInfo>

namespace {

// A package source that has not answered by then is taken as unreachable.
constexpr int PACKAGE_LOOKUP_TIMEOUT_SECONDS = 10;

// Called on a worker thread, so it gets all it needs in `location` and touches no widget or
// setting. For a local index the project's folder has only to exist.
PackageLookup look_up_project(const ProjectLocation& location) {
    if (location.local)
        return QFileInfo(location.address).isDir() ? PackageLookup::found : PackageLookup::not_found;
    // Only the status counts: no page body is read.
    const HttpResponse response =
        http_get(location.address, APP_USER_AGENT, PACKAGE_LOOKUP_TIMEOUT_SECONDS, 0);
    if (response.ok) return PackageLookup::found;
    // Status 404 or 410 means that the source answered and has no such project. Another failure,
    // such as status 500, says nothing about the project and counts as unreachable, for which
    // advice_after_lookup still offers a package.
    return response.status == 404 || response.status == 410 ? PackageLookup::not_found
                                                            : PackageLookup::unreachable;
}

} // namespace

// Keeps references and owns none of these objects, so they must outlive this one.
DependencyTools::DependencyTools(Workbench& workbench, QWidget& window, ConsoleView& console,
                                 EditorDocument& document, ThemeController& themes, WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_themes(themes),
      m_python(python) {}

// The handlers capture `this`, so this object must exist for as long as the commands can be
// triggered.
void DependencyTools::register_commands(CommandRegistry& commands) {
    commands.add(cmd::analyze_dependencies)
        .text(QStringLiteral("Analyze Dependencies"))
        .text_for(cmd::check_required_packages, QStringLiteral("Check Required Packages"))
        .on_triggered([this] { analyze_dependencies(); });
    commands.add(cmd::install_missing_dependencies)
        .text(QStringLiteral("Install Missing Python Packages"))
        .on_triggered([this] { install_missing_dependencies(); });
}

DependencyReport DependencyTools::report_for(const ImportScan& scan) {
    PythonRuntime& python = m_workbench.python;
    const QSet<QString> standard = standard_library_modules(python.standard_library_module_names());
    // Test Program runs scripts in the workbench's environment once it has been made, so its module
    // search is the one that counts; until then this program runs them itself.
    if (const std::optional<QSet<QString>>& importable = m_python.importable_modules())
        return dependency_report(
            scan, standard, [&importable](const QString& module) { return importable->contains(module); });
    return dependency_report(scan, standard,
                             [&python](const QString& module) { return python.module_available(module); });
}

QStringList DependencyTools::analyze_dependencies() {
    const DependencyReport report =
        report_for(extract_imports_from_code(m_workbench.python, m_document.text()));
    // Only the analysis clears the console; the install that may follow just appends, so pip's
    // output lands below the report that led to it.
    m_console.clear();
    m_console.write(report.text);
    return report.missing_packages;
}

QStringList DependencyTools::missing_packages() {
    return report_for(extract_imports_from_code(m_workbench.python, m_document.text())).missing_packages;
}

QStringList DependencyTools::missing_packages_among(const QStringList& imports) {
    return report_for(ImportScan{imports, {}}).missing_packages;
}

bool DependencyTools::install_missing_dependencies(const QStringList& also) {
    // The names in `also` are not checked against the installed modules: they are offered even
    // when they can be imported already.
    return install_packages_with_permission(analyze_dependencies() + also);
}

bool DependencyTools::install_packages_with_permission(const QStringList& packages, bool box_on_success) {
    Dialogs& dialogs = m_workbench.dialogs;
    const QStringList names = sorted_unique(packages);
    // With nothing to install there is no question, no environment is made and install_ended is
    // not emitted. The box appears whatever `box_on_success` says.
    if (names.isEmpty()) {
        dialogs.show_information(QLatin1String(REQUIRED_COMPONENTS_TITLE),
                                 QLatin1String(ALREADY_INSTALLED_TEXT));
        return true;
    }
    // The same trimmed source goes into the question and into pip's command, so the user agrees to
    // the source that is used.
    const QString source = m_workbench.settings.package_index_url.trimmed();
    if (!dialogs.ask_yes_no(QLatin1String(INSTALL_QUESTION_TITLE), install_question_text(names, source)))
        return false;

    // Packages go into the workbench's environment, where test runs and builds find them.
    const WorkbenchPython::Ensured python = m_python.ensure_environment();
    if (python.outcome == WorkbenchPython::Outcome::no_base_interpreter)
        dialogs.show_error(QLatin1String(PYTHON_NOT_FOUND_TITLE), QLatin1String(PYTHON_NOT_FOUND_TEXT));
    if (python.outcome != WorkbenchPython::Outcome::ready) return false;

    const QStringList command = pip_install_command(python.command, names, source);
    m_console.write(install_start_text(command));
    m_themes.set_console_state(QStringLiteral("running"));

    ChildProcessRequest request;
    // The command is a list whose first entry is the program; the rest go to it as separate
    // arguments, with no shell to quote for.
    request.program = command.first();
    request.arguments = command.mid(1);
    request.timeout_ms = PIP_INSTALL_TIMEOUT_SECONDS * 1000;
    request.hidden_window = true;
    // Cancel on the indicator ends pip with every process it started.
    request.cancel = std::make_shared<CancelFlag>();
    const ChildProcessResult result = run_behind_busy_indicator(
        &m_window, QLatin1String(INSTALL_QUESTION_TITLE),
        QStringLiteral("Installing the required components with pip. This can take several minutes."),
        request);

    // Tested before the general check below, which a cancelled run would also meet: the user who
    // cancelled gets a log entry and a console line, but no error box.
    if (result.outcome == ChildOutcome::cancelled) {
        OperationResult cancelled;
        cancelled.outcome = OperationOutcome::cancelled;
        const OutcomeWords words = outcome_words(OperationKind::pip, cancelled, m_workbench.host.os_family);
        m_workbench.log.log_event(words.log_title, words.log_text);
        m_themes.set_console_state(QStringLiteral("error"));
        m_console.write(words.console);
        Q_EMIT install_ended();
        return false;
    }
    if (result.outcome != ChildOutcome::ok) {
        m_themes.set_console_state(QStringLiteral("error"));
        m_console.write(install_failure_text(result.error_message));
        dialogs.show_error(QLatin1String(REQUIRED_COMPONENTS_TITLE), result.error_message);
        return false;
    }
    m_console.write(install_output_text(result.standard_output, result.standard_error));
    // Done whether pip succeeded or not, and before install_ended, so that slots of the signal run
    // after the new listing.
    m_python.list_importable_modules_now();
    // The exit code counts only now that the outcome is ok: pip can run to its end and still fail,
    // with a code other than 0.
    const bool succeeded = result.exit_code == 0;
    if (succeeded) {
        m_themes.set_console_state(QStringLiteral("success"));
        if (box_on_success) {
            dialogs.show_information(QLatin1String(REQUIRED_COMPONENTS_TITLE),
                                     QLatin1String(INSTALL_SUCCEEDED_TEXT));
        } else {
            m_console.write(QLatin1String(INSTALL_SUCCEEDED_TEXT) + QLatin1Char('\n'));
        }
    } else {
        m_themes.set_console_state(QStringLiteral("error"));
        dialogs.show_error(QLatin1String(REQUIRED_COMPONENTS_TITLE), QLatin1String(INSTALL_FAILED_TEXT));
    }
    Q_EMIT install_ended();
    return succeeded;
}

void DependencyTools::advise_on_failed_import(const FailedImport& failed, const QString& script_folder,
                                              std::function<void(const MissingModuleAdvice&)> done) {
    const MissingModuleAdvice advice = ::advise_on_failed_import(
        failed, script_folder, standard_library_modules(m_workbench.python.standard_library_module_names()));
    // This call must stay ahead of the worker's start, where `done` is moved away.
    done(advice); // the answer, or "looking" while the package source is asked
    if (advice.kind != MissingModuleAdvice::Kind::look_up) return;
    // A copy, so the answer is judged against the source that was asked even if the setting
    // changes in the meantime.
    const QString source = m_workbench.settings.package_index_url;
    const ProjectLocation location = project_location(source, advice.package);
    // Neither lambda captures `this`; they carry copies of the location, the advice and the
    // source. For a module foo_bar the worker asks for the project foo-bar, and a 404 turns the
    // advice from look_up into unknown.
    run_in_worker<PackageLookup>(
        &m_window, [location] { return look_up_project(location); },
        [advice, source, done = std::move(done)](PackageLookup answer) {
            done(advice_after_lookup(advice, answer, source));
        });
}
