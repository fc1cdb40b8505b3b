/*
 * Runs a project's build with PyInstaller from the first check to the finished program, and offers
 * the windows around it: build options, program size and the build folder. build_exe passes the
 * prerequisites, settles the options and the window type, and freezes them in a BuildContext.
 * build_command turns that into a command line, start_build runs it as a background operation, and
 * build_finished sorts the result into completed, cancelled or failed. Everything kept between
 * builds lives in the project's build folder, apart from the build history, which belongs to the
 * workbench. Steps that fail after the program exists are logged and do not fail the build.
 */
#include "packaging/build_program.h"

#include "app/operation_words.h"
#include "app/platform_wording.h"
#include "app/project_names.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/project_files.h"
#include "operations/background_operations.h"
#include "operations/operation_history.h"
#include "operations/operation_timer.h"
#include "operations/syntax_check.h"
#include "packages/dependency_tools.h"
#include "packages/workbench_python.h"
#include "packaging/build_failure_panel.h"
#include "packaging/build_options.h"
#include "packaging/build_options_dialog.h"
#include "packaging/build_readiness.h"
#include "packaging/built_program_check.h"
#include "packaging/crash_report_hook.h"
#include "packaging/installer_script.h"
#include "packaging/portable_zip.h"
#include "packaging/program_size_dialog.h"
#include "packaging/project_workflow.h"
#include "packaging/stored_build_options.h"
#include "platform/child_process.h"
#include "platform/failure.h"
#include "platform/native_path.h"
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

BuildProgram::BuildProgram(Workbench& workbench, QWidget& window, ConsoleView& console,
                           EditorDocument& document, OperationTimer& timer, BackgroundOperations& operations,
                           SyntaxCheck& syntax, ProjectFiles& files, ProjectWorkflow& workflow,
                           WorkbenchPython& python, DependencyTools& dependencies, BuildReadiness& readiness)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_timer(timer),
      m_operations(operations), m_syntax(syntax), m_files(files), m_workflow(workflow), m_python(python),
      m_dependencies(dependencies), m_readiness(readiness),
      m_data_files(workbench, console, document, files) {}

// Each handler captures this, so the object has to stay alive for as long as the registered
// commands can be triggered.
void BuildProgram::register_commands(CommandRegistry& commands) {
    commands.add(cmd::build_exe)
        .text(worded(wording::build_menu_build_exe, m_workbench.host.os_family))
        .on_triggered([this] { build_exe(); });
    commands.add(cmd::show_build_options).text(QStringLiteral("Build Options...")).on_triggered([this] {
        show_build_options();
    });
    commands.add(cmd::show_program_size).text(QStringLiteral("Program Size...")).on_triggered([this] {
        show_program_size();
    });
    commands.add(cmd::open_build_folder).text(QStringLiteral("Open Build Folder")).on_triggered([this] {
        open_build_folder();
    });
}

// The leading :: is needed: without it the name would find this member, which takes no arguments,
// and hide the free function. The folder is worked out anew from the current file at each call, so
// a running build keeps its own copy in BuildContext.
QString BuildProgram::current_build_folder() const {
    return ::current_build_folder(m_workbench.paths.build_root, m_workbench.current_file);
}

// Makes sure there is a file on disk that matches the editor, because PyInstaller and the source
// digest both read the file and not the editor's text. False means the build must stop: the text
// is empty or only whitespace, the user declined, or the save did not go through.
bool BuildProgram::ensure_script_saved_for_build() {
    if (m_document.text().trimmed().isEmpty()) {
        m_workbench.dialogs.show_warning(worded(wording::build_title, m_workbench.host.os_family),
                                         QStringLiteral("There is no dashboard script to build."));
        return false;
    }
    // A script without a path has no project folder to build in, so the user is asked before a
    // file dialog opens. From here the result of save_file_as decides alone.
    if (m_workbench.current_file.isEmpty()) {
        if (!m_workbench.dialogs.ask_yes_no(QStringLiteral("Save before build"),
                                            QStringLiteral("Save this dashboard script before building it?")))
            return false;
        return m_files.save_file_as();
    }
    return m_files.save_file();
}

// Analyses the imports, offers to install what is missing, and lets the build go on only when the
// list is empty. Declining the installation leaves the list as it was, so it ends in the same stop
// as an installation that did not help.
bool BuildProgram::missing_packages_resolved() {
    QStringList missing = m_dependencies.analyze_dependencies();
    if (!missing.isEmpty() &&
        m_workbench.dialogs.ask_yes_no(QStringLiteral("Missing dependencies"),
                                       QStringLiteral("Missing packages were detected. Install them before "
                                                      "building?\n\n") +
                                           missing.join(QLatin1Char(' ')))) {
        // The second analysis is what decides, not the installation itself: with two packages
        // missing and one installed, the list still holds one name and the build stops.
        m_dependencies.install_missing_dependencies();
        missing = m_dependencies.analyze_dependencies();
    }
    if (missing.isEmpty()) return true;
    m_workbench.dialogs.show_error(
        QStringLiteral("Build stopped"),
        QStringLiteral("Build stopped because dependencies are still missing. See Output / Console."));
    return false;
}

// The order matters. The step 1 flag and the running operation are checked before the user is
// asked to save anything, and the script is saved before the later checks look at it. The first
// check that fails ends the chain.
bool BuildProgram::build_prerequisites_met() {
    if (!m_workbench.workflow_test_passed) {
        m_workbench.dialogs.show_information(QStringLiteral("Complete Step 1 First"),
                                             worded(wording::build_step_1_first, m_workbench.host.os_family));
        return false;
    }
    if (m_operations.refuse_while_running()) return false;
    if (!ensure_script_saved_for_build()) return false;
    // The build runs the environment's PyInstaller, so every check below looks at that environment.
    if (m_python.ensure_environment().outcome == WorkbenchPython::Outcome::failed) return false;
    if (!m_workflow.guided_requirements_check(QStringLiteral("build_exe"))) return false;
    if (!m_syntax.editor_syntax_ok(true)) return false;
    if (!missing_packages_resolved()) return false;
    return m_readiness.build_readiness_passed(QStringLiteral("build_exe"));
}

// Unlike find_pyinstaller_command, which supplies the command later, this probe also brings a
// detail text to explain a failure. The console is cleared only on that path, so a successful
// probe leaves earlier output alone.
bool BuildProgram::pyinstaller_found() {
    const PyInstallerStatus probe = m_readiness.pyinstaller_available();
    if (probe.available) return true;
    m_console.clear();
    m_console.write(QStringLiteral("PyInstaller is not installed or could not be found.\n\nInstall it "
                                   "with: pip install pyinstaller\n"));
    m_console.write(QStringLiteral("Details: %1\n").arg(probe.detail));
    m_workbench.dialogs.show_error(QStringLiteral("PyInstaller missing"),
                                   QStringLiteral("PyInstaller is not installed."));
    return false;
}

// Collects every decision a build needs before anything is started, so each early return up to
// build_command leaves no operation behind. A value in windowed comes from the caller and wins
// over the stored options; without either, the user is asked.
void BuildProgram::build_exe(std::optional<bool> windowed) {
    if (!build_prerequisites_met()) return;
    // Read only after the prerequisites: a script that had no path gets one when it is saved
    // there, and the build folder and program name both follow from it.
    const QString project_file = m_workbench.current_file;
    const bool own_source = looks_like_tovi_source(project_file, m_document.text());
    if (own_source &&
        !m_workbench.dialogs.ask_yes_no(QStringLiteral("Possible editor source file"),
                                        QStringLiteral("This appears to be Tessellar itself. Continue "
                                                       "building it?")))
        return;
    if (!pyinstaller_found()) return;
    // Stored options stand for the questions, and must be usable before PyInstaller is started.
    std::optional<BuildOptions> options = load_build_options(current_build_folder());
    const QString script_folder = QFileInfo(project_file).absolutePath();
    if (options && !options_usable(*options, script_folder)) return;
    // With stored options that say console and a caller that passes true, the build is windowed.
    // With no caller value the stored one is taken, and the question below is skipped.
    if (!windowed && options) windowed = options->windowed;
    if (!windowed)
        windowed = m_workbench.dialogs.ask_yes_no(
            QStringLiteral("Build type"),
            QStringLiteral("Build as a WINDOWED app?\n\nYes = GUI app.\nNo = Console app."));
    const DataFileOffer::Answer data = m_data_files.settle(options, current_build_folder(), *windowed);
    // Sent before go_on is looked at, so the instruction also reaches its receiver when the answer
    // was to stop this build.
    if (!data.ai_instruction.isEmpty()) Q_EMIT ai_prompt_wanted(data.ai_instruction);
    if (!data.go_on) return;

    // The context is a snapshot. The build runs in the background while the user may edit the
    // script or open another one, so the later steps take the name, folders and window type from
    // here.
    BuildContext context;
    context.name = safe_project_name(project_file);
    context.build_folder = current_build_folder();
    context.dist = QDir(context.build_folder).filePath(QStringLiteral("dist"));
    context.project_file = project_file;
    // Taken before PyInstaller starts, so an edit saved during the build does not pass for the
    // source that was built. An unreadable file gives an empty digest, which record_source_digest
    // turns into a log entry.
    context.source_digest = file_sha256_hex(project_file).value_or(QByteArray());
    context.windowed = *windowed;
    // Without stored options this is false, which makes start_build look for the program in a
    // folder of its own under dist.
    context.one_file = options && options->one_file;
    // If the imports cannot be worked out, the list is empty and the build still goes on; it is
    // used only when the size is measured.
    context.script_imports = m_workbench.python.top_level_imports(m_document.text()).value_or(QStringList{});
    if (options) context.left_out = options->excluded_modules;
    const std::optional<QStringList> command = build_command(context, options, own_source);
    if (command) start_build(context, *command, options);
}

// Gathers the input for build_command_line and prepares the files the command refers to. Returns
// nothing when no PyInstaller command is found, after telling the user, and build_exe then starts
// no operation.
std::optional<QStringList> BuildProgram::build_command(const BuildContext& context,
                                                       const std::optional<BuildOptions>& options,
                                                       bool own_source) {
    const QString spec = QDir(context.build_folder).filePath(QStringLiteral("spec"));
    QDir().mkpath(spec); // a folder that cannot be made fails the build with PyInstaller's reason
    const std::optional<QStringList> pyinstaller = m_readiness.find_pyinstaller_command();
    if (!pyinstaller) {
        m_workbench.dialogs.show_error(
            QStringLiteral("Python not found"),
            QStringLiteral("A separate Python 3 installation could not be found."));
        return std::nullopt;
    }
    BuildCommandInput input;
    input.pyinstaller_command = *pyinstaller;
    input.name = context.name;
    input.dist = context.dist;
    input.work = QDir(context.build_folder).filePath(QStringLiteral("build"));
    input.specpath = spec;
    input.windowed = context.windowed;
    input.own_source = own_source;
    input.assets_dir = m_workbench.assets_dir;
    input.os = m_workbench.host.os_family;
    input.project_file = context.project_file;
    // Without stored options there are no option arguments, and one_file keeps the default of
    // BuildCommandInput. The script's folder is passed along with the options, as it is for the
    // check in options_usable.
    if (options) {
        input.one_file = options->one_file;
        input.option_arguments =
            build_option_arguments(*options, QFileInfo(context.project_file).absolutePath(), input.os);
    }
    // When nothing is stored, the default of a fresh BuildOptions decides whether the crash report
    // step is written.
    if (options.value_or(BuildOptions{}).crash_reports) {
        try {
            const QString version = QStringLiteral("built ") +
                                    m_workbench.host.now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            write_crash_hook(context.build_folder, context.name, version, context.windowed);
            // Set only after the hook has been written. If writing throws, runtime_hook stays
            // unset and the command does not point at a file that may not exist.
            input.runtime_hook = crash_hook_path(context.build_folder);
        } catch (const std::exception& failure) {
            // The program builds without it: it only makes a later crash easier to see.
            m_workbench.log.log_exception(QStringLiteral("Could not write the crash report step"), failure);
        }
    }
    return build_command_line(input);
}

// Takes the context by value because it fills in dist_existed itself and then copies the whole
// into both callbacks. The command must have at least one entry, since its first one is the
// program to run.
void BuildProgram::start_build(BuildContext context, const QStringList& command,
                               const std::optional<BuildOptions>& options) {
    m_console.clear();
    const OsFamily os = m_workbench.host.os_family;
    m_console.write(QStringLiteral("--- %1 ---\n").arg(worded(wording::build_title, os)));
    m_console.write(QStringLiteral("Target script:\n%1\n\nCommand:\n%2\n\n")
                        .arg(context.project_file, command.join(QLatin1Char(' '))));
    // Written after the console was cleared above, so the options stand next to the command they
    // shaped.
    if (options) m_console.write(describe_build_options(*options) + QLatin1Char('\n'));
    m_timer.start_build_timer(worded(wording::build_operation, os));
    m_operations.set_operation_ui(true, worded(wording::build_operation, os));
    m_operations.show_build_notice(QStringLiteral("build_exe"),
                                   m_operations.estimate_project_seconds(QStringLiteral("build_exe")));

    // A cancelled build takes away the program folder it began, never one an earlier build left.
    context.dist_existed = QFileInfo::exists(context.dist);
    Operation& operation = m_operations.begin_operation(OperationKind::build);
    ChildProcessRequest request;
    // The list is split into program and arguments: python, -m, PyInstaller, app.py becomes the
    // program python with the three others as its arguments.
    request.program = command.front();
    request.arguments = command.mid(1);
    // Relative paths in the command or in the script's build settings are resolved from the
    // script's own folder.
    request.working_dir = QFileInfo(context.project_file).absolutePath();
    // build_finished passes the same constant to operation_result, so the limit that was applied
    // and the limit that is reported stay equal.
    request.timeout_ms = BUILD_TIMEOUT_MS;
    request.cancel = operation.cancel_flag();
    // The size is measured on the worker too: a large program folder has thousands of files.
    PythonRuntime& python = m_workbench.python;
    // For a program named Sales, a one-file build is looked for directly in dist, and a one-folder
    // build in dist/Sales; the file name itself depends on the platform.
    const QString exe = QDir(context.dist)
                            .filePath((context.one_file ? QString() : context.name + QLatin1Char('/')) +
                                      built_executable_name(context.name, m_workbench.host.os_family));
    const QString work = QDir(context.build_folder).filePath(QStringLiteral("build/") + context.name);
    // The worker callback does not capture this: it works on copies, plus the Python runtime by
    // reference, which must outlive the operation. Everything that touches the console, dialogs or
    // history waits for the second callback.
    operation.run<BuildRun>(
        [request, &python, exe, work, context](const OperationControl&) {
            BuildRun run{run_child_process(request), std::nullopt};
            // The size stays empty unless the process ended with outcome ok and the program file
            // is there. The exit code is not judged here; validate_built_program gets it later.
            if (run.result.outcome == ChildOutcome::ok && QFileInfo(exe).isFile())
                run.size = measure_program(python, exe, context.one_file, work, context.script_imports);
            return run;
        },
        [this, context](const BuildRun& run) { build_finished(context, run); });
}

// An empty problem list means usable. Otherwise the same list goes to the console, where it stays
// readable, and to a dialog, and build_exe stops before the window type is asked.
bool BuildProgram::options_usable(const BuildOptions& options, const QString& script_folder) {
    const QStringList problems = build_options_problems(options, script_folder);
    if (problems.isEmpty()) return true;
    m_console.write(QStringLiteral("\nBuild stopped: the build options cannot be used.\n%1\n")
                        .arg(problems.join(QLatin1Char('\n'))));
    m_workbench.dialogs.show_error(QStringLiteral("Build Options"),
                                   QStringLiteral("The build options cannot be used:\n\n%1\n\nChange them in "
                                                  "Build > Build Options... and build again.")
                                       .arg(problems.join(QLatin1Char('\n'))));
    return false;
}

// Outcome ok only means the process ran to its end, so build_completed still validates the result.
// All other outcomes go to report_outcome.
void BuildProgram::build_finished(const BuildContext& context, const BuildRun& run) {
    const ChildProcessResult& result = run.result;
    if (result.outcome == ChildOutcome::ok) {
        build_completed(context, run);
        return;
    }
    // A first build that is cancelled has its half-written dist removed. If dist was there before
    // the start, or the build ended in another way, such as running out of time, the folder is
    // left as it is.
    if (result.outcome == ChildOutcome::cancelled && !context.dist_existed)
        QDir(context.dist).removeRecursively();
    m_operations.report_outcome(OperationKind::build, operation_result(result, BUILD_TIMEOUT_MS));
}

// Shows the messages, validates the result on disk and then takes one of two paths. Both write a
// history row and finish the operation; only a validated build records its size and source digest
// and marks the workflow step.
void BuildProgram::build_completed(const BuildContext& context, const BuildRun& run) {
    const ChildProcessResult& result = run.result;
    if (!result.standard_output.isEmpty()) m_console.write(result.standard_output);
    // Text on standard error does not count as a failure, since PyInstaller writes its ordinary
    // log there. It is logged and shown, and the validation decides.
    if (!result.standard_error.isEmpty()) {
        m_workbench.log.log_event(worded(wording::build_title, m_workbench.host.os_family) +
                                      QStringLiteral(" messages"),
                                  result.standard_error);
        m_console.write(QStringLiteral("\n--- Build messages / warnings ---\n") + result.standard_error);
    }
    // Read before the validation and before any dialog, so the time stored and shown does not
    // include waiting for the user's answers.
    const double elapsed = m_operations.operation_elapsed_seconds();
    const BuildValidation validation = validate_built_program(
        context.build_folder, context.dist, context.name, result.exit_code, m_workbench.host.os_family);
    if (validation.passed) {
        m_console.write(QStringLiteral("\n--- Build complete and validated ---\n%1\n%2\n")
                            .arg(worded(wording::build_created_line, m_workbench.host.os_family),
                                 native_path(validation.exe_path)));
        m_console.write(validation_check_lines(validation));
        // The size is missing when the worker found no program file at the expected path; the
        // report is then skipped, and the summary gets an empty size text.
        if (run.size) report_program_size(context, *run.size);
        // The records are written and the operation is finished before the summary opens, so
        // neither waits for the user to answer it.
        record_detailed_build_history(true, elapsed, validation);
        record_source_digest(context);
        m_operations.finish_background_operation(
            outcome_words(OperationKind::build, {}, m_workbench.host.os_family).status, true);
        m_workflow.mark_workflow_step(2);
        show_build_success_summary(validation, elapsed, run.size);
        // A console program is checked at once; a windowed one has a window to show, so it is asked.
        if (!context.windowed ||
            m_workbench.dialogs.ask_yes_no(
                QStringLiteral("Check Built Program"),
                QStringLiteral("Start the built program once from a fresh copy to check that it runs?\n\nA "
                               "windowed program still running after 20 seconds counts as started and is "
                               "then closed.")))
            Q_EMIT check_wanted();
        return;
    }
    m_console.write(
        QStringLiteral("\n--- Build validation failed. Return code: %1 ---\n").arg(result.exit_code));
    m_console.write(validation_check_lines(validation));
    record_detailed_build_history(false, elapsed, validation);
    m_operations.finish_background_operation(QStringLiteral("Build validation failed"), false);
    show_build_failure_panel(QStringLiteral("Build validation could not confirm: ") +
                                 failed_check_labels(validation),
                             result.exit_code);
}

// The installer tells an unchanged project from an edited one by this record; without it the
// installer asks for a new build, so a failure to write it is only logged.
void BuildProgram::record_source_digest(const BuildContext& context) {
    try {
        // An empty digest means the script could not be read when the build began. Recording it
        // would leave a value that matches no source, so the call below is not reached.
        if (context.source_digest.isEmpty())
            throw OperationFailure(QStringLiteral("OSError"),
                                   QStringLiteral("The built script could not be read: %1")
                                       .arg(native_path(context.project_file)));
        record_built_source_digest(context.build_folder, context.source_digest);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Could not record the built source"), failure);
    }
}

// Adds one row for a passed or failed build, with the total and code line counts of the editor's
// text as it is now. If saving throws, the row stays in the history in memory and only the log
// tells of it.
void BuildProgram::record_detailed_build_history(bool success, double elapsed,
                                                 const std::optional<BuildValidation>& validation) {
    const CodeCounts counts = analyse_editor_code(m_document.text());
    append_detailed_build_row(m_workbench.build_history, history_project_key(m_workbench.current_file),
                              m_workbench.current_file, counts.total, counts.code_lines, elapsed, success,
                              validation, m_workbench.host.now());
    try {
        m_workbench.save_build_history();
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Could not save build history"), failure);
    }
}

// The summary is itself a question: yes opens the folder that holds the program, no ends here.
void BuildProgram::show_build_success_summary(const BuildValidation& validation, double elapsed,
                                              const std::optional<ProgramSize>& size) {
    const CodeCounts counts = analyse_editor_code(m_document.text());
    if (!m_workbench.dialogs.ask_yes_no(
            QStringLiteral("Build Program Complete"),
            build_success_summary_text(validation, m_workbench.current_file, elapsed, counts.total,
                                       counts.code_lines, size ? program_size_summary(*size) : QString())))
        return;
    // open_path returns an error text, empty on success. If the program's own folder cannot be
    // opened, open_build_folder tries the build folder instead and reports its own failure.
    if (!m_workbench.shell.open_path(QFileInfo(validation.exe_path).absolutePath()).isEmpty())
        open_build_folder();
}

// Announces the error through a signal, together with the script and the console text, and then
// opens a panel with the next steps. An empty error text gets a general sentence in both places,
// worded differently for each.
void BuildProgram::show_build_failure_panel(const QString& error_text, std::optional<int> return_code) {
    const QString message =
        error_text.isEmpty() ? QStringLiteral("The program build was not completed.") : error_text;
    Q_EMIT error_found(QStringLiteral("Build failure"), message, m_document.text(), m_console.text());
    QString reason = error_text.trimmed().isEmpty()
                         ? QStringLiteral("The detailed build message is available in the Output Console.")
                         : error_text.trimmed();
    // The code goes in front of the reason: code 1 with the text "No module" reads "Return code:
    // 1", an empty line, then "No module". Without a code the reason stands alone.
    if (return_code) reason = QStringLiteral("Return code: %1\n\n").arg(*return_code) + reason;
    BuildFailurePanelActions actions;
    actions.show_output_console = [this] {
        m_console.reveal();
        m_console.take_focus();
    };
    // This class only asks for the repair package by signal; putting it together and on the
    // clipboard is the receiver's part.
    actions.copy_build_error_for_ai = [this] {
        Q_EMIT repair_package_wanted();
        m_workbench.dialogs.show_information(
            QStringLiteral("Copied for AI"),
            QStringLiteral("The project and complete build error have been copied to the clipboard."));
    };
    // A retry goes through build_exe from the start, so saving, syntax, packages and options are
    // all checked again for the script as it is by then.
    actions.retry_build = [this] { build_exe(); };
    open_build_failure_panel(&m_window, reason, std::move(actions));
}

void BuildProgram::open_build_folder() {
    const QString folder = current_build_folder();
    // Made first so that the command also works before any build. A folder that cannot be made is
    // not reported here but shows up as the failure of open_path.
    QDir().mkpath(folder);
    const QString failure = m_workbench.shell.open_path(folder);
    if (!failure.isEmpty()) {
        m_workbench.dialogs.show_error(QStringLiteral("Open Build Folder"),
                                       QStringLiteral("Could not open build folder:\n\n%1").arg(failure));
        return;
    }
    m_console.write(QStringLiteral("Opened build folder: %1\n").arg(native_path(folder)));
}

// Lets the user edit the options stored for the saved project. Without stored options the dialog
// starts from the defaults, and nothing is written until it is accepted.
void BuildProgram::show_build_options() {
    if (m_workbench.current_file.isEmpty()) {
        m_workbench.dialogs.show_information(
            QStringLiteral("Build Options"),
            QStringLiteral("Save the project first: build options are kept for each saved project."));
        return;
    }
    const QString build_folder = current_build_folder();
    const QString script_folder = QFileInfo(m_workbench.current_file).absolutePath();
    BuildOptionsDialog dialog(&m_window, m_workbench.current_file, crash_hook_path(build_folder),
                              load_build_options(build_folder).value_or(BuildOptions{}));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog is captured by reference, which holds because it lives on this function's stack
    // and exec returns before it is destroyed. Folders need a picker of their own; icons and data
    // files share one and differ in title and filters.
    dialog.choose_path = [this, &dialog, script_folder](BuildOptionsDialog::PathKind kind) {
        if (kind == BuildOptionsDialog::PathKind::data_folder)
            return QFileDialog::getExistingDirectory(&dialog, QStringLiteral("Data folder"), script_folder);
        const bool icon = kind == BuildOptionsDialog::PathKind::icon;
        return m_workbench.dialogs.ask_open_file_name(
            icon ? QStringLiteral("Program icon") : QStringLiteral("Data file"), script_folder,
            icon ? QList<FileTypeFilter>{{QStringLiteral("Icons"), QStringLiteral("*.ico *.icns *.png")},
                                         {QStringLiteral("All files"), QStringLiteral("*.*")}}
                 : QList<FileTypeFilter>{{QStringLiteral("All files"), QStringLiteral("*.*")}});
    };
    if (dialog.exec() != QDialog::Accepted) return;
    // Forgetting also closes the dialog as accepted, so it must be looked at before the fields are
    // stored; otherwise the options to be removed would be written again.
    if (dialog.forget_requested()) {
        if (forget_build_options(build_folder))
            m_console.write(QStringLiteral("Build options forgotten: every build asks again.\n"));
        else
            m_workbench.dialogs.show_error(
                QStringLiteral("Build Options"),
                QStringLiteral("Could not remove:\n\n%1").arg(native_path(build_options_path(build_folder))));
        return;
    }
    if (!store_build_options(m_workbench, build_folder, dialog.options(), QStringLiteral("Build Options")))
        return;
    m_console.write(
        QStringLiteral("Build options saved: %1\n").arg(native_path(build_options_path(build_folder))));
    m_console.write(describe_build_options(dialog.options()));
}

// The size is kept with the build, so that the next one can tell what leaving a package out saved.
void BuildProgram::report_program_size(const BuildContext& context, const ProgramSize& size) {
    // Loaded before record_size below puts the new figure in its place.
    const std::optional<RecordedSize> before = load_recorded_size(context.build_folder);
    // The earlier size is passed on only if the list of left-out packages differs. If the last
    // build left out nothing and this one leaves out one package, the two sizes are compared; with
    // equal lists, or no earlier record, there is no comparison.
    const bool changed = before && before->left_out != context.left_out;
    m_console.write(QLatin1Char('\n') +
                    program_size_text(size, changed ? std::optional<qint64>(before->bytes) : std::nullopt,
                                      context.left_out));
    // The comparison is already on the console by now, so a failed write costs only the next
    // build's comparison and is just logged.
    try {
        record_size(context.build_folder, {size.bytes, context.left_out}, m_workbench.host.os_family);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Could not record the program's size"), failure);
    }
}

// Measures the latest built program afresh instead of reading the recorded size, and lets the user
// leave packages out from the result. Without a saved script or a program file there is nothing to
// measure, and it says so.
void BuildProgram::show_program_size() {
    const QString name = safe_project_name(m_workbench.current_file);
    const QString build_folder = current_build_folder();
    const QString exe =
        latest_built_exe_path(build_folder, name, m_workbench.current_file, m_workbench.host.os_family);
    if (m_workbench.current_file.isEmpty() || !QFileInfo(exe).isFile()) {
        m_workbench.dialogs.show_information(
            QStringLiteral("Program Size"),
            QStringLiteral("There is no built program to measure yet. Build it first with Build Program."));
        return;
    }
    // Tells the two layouts apart by where the program lies: directly in dist means one file,
    // while dist/Sales means a folder build.
    const bool one_file =
        QFileInfo(exe).absolutePath() == QDir(build_folder).filePath(QStringLiteral("dist"));
    const ProgramSize size = measure_program(
        m_workbench.python, exe, one_file, QDir(build_folder).filePath(QStringLiteral("build/") + name),
        m_workbench.python.top_level_imports(m_document.text()).value_or(QStringList{}));
    ProgramSizeDialog dialog(&m_window, name, size,
                             load_build_options(build_folder).value_or(BuildOptions{}).excluded_modules);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.leave_out = [this](const QString& package) { return leave_out_of_next_build(package); };
    dialog.exec();
}

// Changes only the stored options; the program already built stays as it is until the next build.
// The result tells the size dialog whether the choice was stored.
bool BuildProgram::leave_out_of_next_build(const QString& package) {
    const QString build_folder = current_build_folder();
    BuildOptions options = stored_or_as_built(build_folder, safe_project_name(m_workbench.current_file),
                                              m_workbench.host.os_family);
    // A package already on the list is not added twice, so choosing it again stores the same list
    // and still returns true.
    if (!options.excluded_modules.contains(package)) options.excluded_modules << package;
    if (!store_build_options(m_workbench, build_folder, options, QStringLiteral("Program Size")))
        return false;
    m_console.write(
        QStringLiteral("%1 is left out of the next build (Build > Build Options...).\n").arg(package));
    return true;
}
