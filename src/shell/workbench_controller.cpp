/*
 * Owns the workbench's working parts and joins them, so that parts which do not know each other
 * can still act together. The constructor builds them over one shared workbench and window, then
 * links them by signals and by function hooks. Afterwards start-up calls wire_commands, which has
 * the parts register their commands, and then loads the project state. Errors from syntax checks,
 * script runs and builds all flow into one error record, while closing and unexpected failures are
 * handled here for the whole program.
 */
#include "shell/workbench_controller.h"

#include "app/app_identity.h"
#include "app/platform_wording.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "operations/script_run.h"
#include "packages/code_assistant.h"
#include "platform/python_runtime.h"
#include "platform/failure.h"
#include "shell/runtime_error_fix.h"
#include "support/help_documents.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/main_window.h"
#include "ui/status_line.h"

#include <QDir>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// A hook leads up a floor, to a part that only this controller knows. One left empty would skip its
// work in silence; start-up stops at it instead.
void require_hooks_filled(std::initializer_list<std::pair<const char*, bool>> hooks) {
    // Each entry pairs a hook's name with whether it was filled. The first empty one throws with
    // its name, which abandons the controller's construction and, with it, that of the running
    // workbench.
    for (const auto& [name, filled] : hooks)
        if (!filled) throw std::logic_error(std::string("A hook was left empty at start-up: ") + name);
}

// The editor's helpers run in the interpreter of the embedded runtime, reading the environment's packages.
QStringList editor_helper_command(const WorkbenchPython& python) {
    // Called once for the problem helper and once for the completion helper, so each gets its own
    // command. It reads the environment's folder, which means python must already be constructed
    // when they are.
    return code_assistant_command(PythonRuntime::interpreter_executable(), python.environment_dir());
}

} // namespace

// Members are constructed in the order the class declares them, whatever the order written here. A
// part used during another's construction must therefore be declared before it; one that is merely
// stored by reference need not be. The workflow is a reference to an object made with new and
// handed the window, not a member destroyed with the controller.
WorkbenchController::WorkbenchController(Workbench& workbench, MainWindow& window)
    : QObject(&window), themes(workbench, window), logs(workbench), timer(window.timer_view()),
      health(workbench, &window),
      editor(workbench, window.document(), window.editor_pane(), window.console()),
      syntax(workbench, window, window.console(), window.document(), themes, editor),
      find(workbench, window, window.find_bar(), window.document(), window.editor_pane()),
      files(workbench, window.filled_menus(), window.console(), window.status_line(), window.document(),
            window.project_header()),
      unsaved_work(recovery_folder(workbench.paths.app_data_dir),
                   [&document = window.document()] { return document.text(); }),
      recovery(workbench, files, unsaved_work, recovery_folder(workbench.paths.app_data_dir)),
      operations(workbench, window, window.console(), window.status_line(), window.document(), themes, timer),
      python(workbench, window, window.console()),
      problem_helper(editor_helper_command(python)),
      problems(workbench, window.document(), problem_helper, window.status_line(), syntax),
      completion_helper(editor_helper_command(python)),
      assistance(workbench, window.document(), completion_helper, window.status_line()),
      test_program(workbench, window.console(), window.status_line(), window.document(), themes, timer,
                   operations, syntax, files, python),
      dependencies(workbench, window, window.console(), window.document(), themes, python),
      readiness(workbench, window, window.console(), themes, files, dependencies),
      workflow(*new ProjectWorkflow(workbench, window.workflow_cards(), window.status_line(),
                                    window.document(), readiness, dependencies, operations.imports(),
                                    &window)),
      build(workbench, window, window.console(), window.document(), timer, operations, syntax, files,
            workflow, python, dependencies, readiness),
      check(workbench, window.console(), window.document(), operations, build),
      zip(workbench, window.console(), themes, timer, operations, workflow),
      ai_source(workbench, window, window.console(), window.document(), window.project_header(), editor),
      ai_clipboard(workbench, window, window.console(), window.document(), editor),
      errors(workbench, window, window.console(), window.document(), editor, ai_source, ai_clipboard),
      online_examples(workbench, window, window.console(), files, syntax),
      examples(workbench, window.filled_menus().examples, window.console(), window.document(), files, syntax,
               dependencies, online_examples),
      installer(workbench, window.console(), timer, operations, syntax, build, zip, readiness, workflow,
                [&workbench](const QString& folder) {
                    // Lets the installer have the release documents written into a folder of its
                    // choosing, with the operating system already filled in from here.
                    return write_release_documents(folder, workbench.host.os_family);
                }),
      linux_package(workbench, window.console(), window.status_line(), timer, operations, syntax, build, zip,
                    readiness, workflow),
      scheduler(workbench, window, window.console(), window.document(), themes, files, python),
      help(workbench, window, window.console(), themes, files, readiness, build),
      settings(workbench, window, window.console(), themes, operations, python),
      components(workbench, window, readiness, dependencies, online_examples),
      wizard(workbench, window, themes, readiness, python, {components, dependencies, examples}),
      m_workbench(workbench), m_window(window) {
    // Clearing the editor changes the script, so the project counts as unsaved from then on.
    connect(&editor, &EditorView::editor_cleared, &files, [this] { files.set_project_dirty(true); });
    // Shared by clearing the output and by replacing the text: in both cases the time shown
    // belongs to something no longer on the screen.
    const auto reset_timer = [this] { timer.reset_operation_timer(QStringLiteral("Ready")); };
    connect(&editor, &EditorView::output_cleared, this, reset_timer);
    connect(&files, &ProjectFiles::text_about_to_be_replaced, this, reset_timer);
    // Runs after the new text is in the document; line numbers and statistics worked out any
    // earlier would describe the old text.
    connect(&files, &ProjectFiles::text_replaced, &editor, [this] {
        editor.update_line_numbers();
        editor.update_editor_statistics();
    });
    connect(&files, &ProjectFiles::project_state_changed, this,
            [this] { ai_source.update_ai_source_display(); });
    files.check_syntax_only = [this] { syntax.check_syntax_only(); }; // the syntax check is a floor up
    // These two signals tell the keeper when something changed; the text itself it fetches through
    // the function given to it at construction.
    connect(&files, &ProjectFiles::project_state_changed, &unsaved_work,
            &UnsavedWorkKeeper::project_state_changed);
    connect(&window.document(), &EditorDocument::text_changed, &unsaved_work,
            &UnsavedWorkKeeper::text_changed);
    // A recovery copy that cannot be written is noted in the log without a dialog, so that typing
    // is not interrupted.
    connect(&unsaved_work, &UnsavedWorkKeeper::write_failed, this, [this](const QString& error) {
        m_workbench.log.log_event(QStringLiteral("Recovery copy not written"), error);
    });
    editor.estimate_build_seconds = [this] {
        return std::optional<double>(operations.estimate_for_statistics());
    };
    // A long script's imports arrive after the statistics were drawn.
    connect(&operations.imports(), &ScriptImports::imports_changed, &editor,
            &EditorView::update_editor_statistics);
    connect(&test_program, &TestProgram::script_succeeded, &workflow,
            [this] { workflow.mark_workflow_step(1); });
    // Outdated progress is reset, while a possible change of build state only has the buttons
    // worked out again and keeps the steps already reached.
    connect(&files, &ProjectFiles::progress_outdated, &workflow, &ProjectWorkflow::reset_workflow_progress);
    connect(&files, &ProjectFiles::build_state_may_have_changed, &workflow,
            &ProjectWorkflow::refresh_build_button_states);
    // A save may be all that Build Program was waiting for, or make the built program out of date.
    connect(&files, &ProjectFiles::project_written, &workflow,
            [this] { workflow.refresh_build_button_states(); });
    connect(&operations, &BackgroundOperations::operation_state_changed, this, [this] {
        workflow.operation_state_changed();
        editor.schedule_editor_statistics(); // a finished build's time is the next estimate
    });
    // What the build needs may have changed.
    const auto refresh_cards = [this] { workflow.refresh_build_button_states(); };
    connect(&dependencies, &DependencyTools::install_ended, &workflow, refresh_cards);
    connect(&components, &ComponentManager::choices_saved, &workflow, refresh_cards);
    connect(&wizard, &FirstRunWizard::welcome_finished, &workflow, refresh_cards);
    join_error_assistance();
    // The examples' catalogue is a floor above the syntax check.
    syntax.built_in_example_for_path = [this](const QString& path) {
        return examples.built_in_example_for_path(path);
    };
    // A theme change redraws the watermark only while it is shown, and leaves an editor that holds
    // a script alone.
    connect(&themes, &ThemeController::theme_applied, this, [this] {
        if (editor.editor_watermark_shown()) editor.update_editor_watermark();
    });
    // The bar between editor and console stays where the user left it, from one start to the next.
    window.restore_console_height(workbench.settings.console_pane_height);
    // Connected after the stored height is restored, so that restoring it is not taken for the
    // user's choice. The settings are copied, changed in one value and set again, which keeps the
    // others; this changes them in memory, and close_application saves them.
    connect(&window, &MainWindow::console_height_chosen, this, [this](int height) {
        SettingsValue left = m_workbench.settings;
        left.console_pane_height = height;
        m_workbench.settings.set(left);
    });
    // Must stay below the last hook's assignment, or a hook that is filled later would be reported
    // as empty.
    require_hooks_filled(
        {{"ProjectFiles::check_syntax_only", bool(files.check_syntax_only)},
         {"EditorView::estimate_build_seconds", bool(editor.estimate_build_seconds)},
         {"SyntaxCheck::built_in_example_for_path", bool(syntax.built_in_example_for_path)}});
    // The package check answers from the environment's listing once it arrives.
    python.refresh_importable_modules();
}

// Failures are recorded for the repair package, the panel opens for syntax and run errors, and the
// editor marks the line an error names.
void WorkbenchController::join_error_assistance() {
    // Records the error and marks the line that the recorded context gives back, not the line of
    // the raw error, so that panel and editor agree.
    const auto record_syntax_error = [this](const QString& kind, const PythonSyntaxError& error,
                                            const QString& code) {
        m_window.document().set_error_line(errors.set_last_error_context(kind, error, code).line);
    };
    // The syntax check and Test Program can each find a syntax error and are treated alike.
    // Recording comes first, since the panel is about the last recorded error.
    connect(&syntax, &SyntaxCheck::syntax_error_found, this,
            [this, record_syntax_error](const QString& kind, const PythonSyntaxError& error,
                                        const QString& code) {
                record_syntax_error(kind, error, code);
                errors.show_ai_error_panel();
            });
    connect(&test_program, &TestProgram::syntax_error_found, this,
            [this, record_syntax_error](const QString& kind, const PythonSyntaxError& error,
                                        const QString& code) {
                record_syntax_error(kind, error, code);
                errors.show_ai_error_panel();
            });
    // Runtime errors are joined separately because a failed import also needs the package tools
    // and the operations to offer an install.
    join_runtime_errors(m_workbench, m_window.console(), m_window.document(), test_program, dependencies,
                        errors, operations);
    // Build errors are only recorded here: no line is marked and the panel is not opened, for the
    // message comes without a place in the script.
    const auto record_error = [this](const QString& kind, const QString& message, const QString& code,
                                     const QString& output) {
        errors.set_last_error_context(kind, message, code, output);
    };
    const auto copy_repair_package = [this] { errors.copy_ai_repair_package(); };
    connect(&build, &BuildProgram::error_found, this, record_error);
    connect(&build, &BuildProgram::repair_package_wanted, this, copy_repair_package);
    // The build supplies the instruction, and the clipboard part adds the current script to it.
    connect(&build, &BuildProgram::ai_prompt_wanted, this,
            [this](const QString& instruction) { ai_clipboard.copy_prompt_with_script(instruction); });
    // A built program's failure is marked at the script's line its traceback names; one with no fix of
    // ours opens the error panel.
    connect(&check, &CheckBuiltProgram::error_found, this,
            [this](const QString& kind, const QString& message, const ScriptErrorPlace& place,
                   const QString& code, const QString& output) {
                // The same three values move from the check's place type to the one the error
                // record takes.
                const ErrorPlace at{place.line, place.column, place.faulty_line};
                m_window.document().set_error_line(
                    errors.set_last_error_context(kind, message, at, code, output).line);
            });
    // Opening the panel waits for the verdict, which is a signal separate from the error itself.
    // Verdicts other than failed leave the panel as it is.
    connect(&check, &CheckBuiltProgram::checked, this, [this](const CheckOutcome& outcome) {
        if (outcome.verdict == CheckVerdict::failed)
            errors.show_ai_error_panel(QStringLiteral("The built program stopped with an error"));
    });
}

// Start-up calls this once, after the constructor. Registration comes first, then the wiring, then
// the check that the commands are complete; a part added to the program with commands of its own
// needs its line here, before that check.
void WorkbenchController::wire_commands() {
    CommandRegistry& commands = m_window.commands();
    // The logs and the window's own close live below the floor of the window's commands: joined here.
    commands.add(cmd::view_latest_log).text(QStringLiteral("View Latest Error Log")).on_triggered([this] {
        logs.view_latest_log();
    });
    commands.add(cmd::open_logs_folder).text(QStringLiteral("Open Logs Folder")).on_triggered([this] {
        logs.open_logs_folder();
    });
    commands.add(cmd::exit_application).text(QStringLiteral("Exit")).on_triggered([this] {
        close_application();
    });
    // The window's own close and the Exit command lead to the same method, so both ask the same
    // questions.
    m_window.set_close_request_handler([this] { close_application(); });
    themes.register_commands(commands);
    health.register_commands(commands);
    editor.register_commands(commands);
    syntax.register_commands(commands);
    problems.register_commands(commands);
    assistance.register_commands(commands);
    find.register_commands(commands);
    files.register_commands(commands);
    operations.register_commands(commands);
    test_program.register_commands(commands);
    dependencies.register_commands(commands);
    readiness.register_commands(commands);
    workflow.register_commands(commands);
    build.register_commands(commands);
    check.register_commands(commands);
    zip.register_commands(commands);
    ai_source.register_commands(commands);
    ai_clipboard.register_commands(commands);
    errors.register_commands(commands);
    installer.register_commands(commands);
    linux_package.register_commands(commands);
    scheduler.register_commands(commands);
    help.register_commands(commands);
    settings.register_commands(commands);
    components.register_commands(commands);
    wire_script_run_controls();
    // Placed after the registrations, so that a part which looks up a command while wiring finds
    // it whichever part registered it.
    editor.wire();
    find.wire();
    examples.wire();
    files.wire();
    // Every command the window places has its owner by now.
    commands.check_all_registered();
}

void WorkbenchController::wire_script_run_controls() {
    ConsoleView& console = m_window.console();
    // The console only reports what the user typed or that the input ended; Test Program, which
    // runs the script, passes it on.
    connect(&console, &ConsoleView::input_sent, this, [this] { test_program.send_script_input(); });
    connect(&console, &ConsoleView::input_ended, this, [this] { test_program.end_script_input(); });
}

void WorkbenchController::write_greeting_lines() {
    ConsoleView& console = m_window.console();
    // The wording of two lines depends on the operating system. The first line fills its three
    // places in a single call, so a percent sign in one value is not taken for the next place.
    const QString first_lines[] = {
        QStringLiteral("%1 v%2 - %3 ready.").arg(APP_NAME, APP_VERSION, RELEASE_CHANNEL),
        QStringLiteral(
            "Phase 4A product-hardening build: protected saves, unsaved-change warnings and startup health "
            "checks are active."),
        worded(wording::greeting_test_program, m_workbench.host.os_family),
        QStringLiteral("Saved projects are automatically backed up to: %1")
            .arg(QDir::toNativeSeparators(m_workbench.paths.projects_dir)),
        worded(wording::greeting_build_folder, m_workbench.host.os_family)
            .arg(QDir::toNativeSeparators(m_workbench.paths.build_root)),
        QStringLiteral(
            "Follow the Project Workflow from left to right: Test Program, Build Program, then Zip It Up!. "
            "Open Build Folder and Schedule Job remain in the console tools area."),
    };
    // The line end is added here, while the lines written further down carry their own.
    for (const QString& line : first_lines)
        console.write(line + QLatin1Char('\n'));
    timer.reset_operation_timer(QStringLiteral("Ready"));
    console.write(QStringLiteral("Use the Examples menu to load a ready-to-run starter project.\n"));
    console.write(
        QStringLiteral("Error logs: %1\n").arg(QDir::toNativeSeparators(m_workbench.paths.logs_dir)));
    console.write(
        QStringLiteral("Drag the middle bar up or down to resize the script area and console.\n\n"));
}

// The list is loaded before the menu is drawn from it; the other way round the menu would show the
// list as it was before loading.
void WorkbenchController::load_project_state() {
    files.load_recent_files();
    files.update_recent_menu();
    files.update_header();
}

// Called late in start-up, after the theme and the project state, so that this text replaces what
// those steps may have put in the status line.
void WorkbenchController::apply_startup_status_text() {
    m_window.status_line().show(
        QStringLiteral("Ready | Ctrl+F opens Find/Replace | F3 Next | Project Workflow is above the editor"));
}

void WorkbenchController::close_application() {
    // Once closing has been agreed, further requests end here, so the questions and the saving are
    // not repeated.
    if (m_workbench.closing_application) return;
    // Asked only while something runs. A no returns before anything has changed, so the operation
    // and the program carry on.
    if (m_workbench.operation_running &&
        !m_workbench.dialogs.ask_yes_no(QStringLiteral("Operation still running"),
                                        QStringLiteral("%1 is still in progress.\n\nClose Tessellar anyway?")
                                            .arg(m_workbench.operation_name)))
        return;
    // The flag below is set only after this answer. Were it set earlier, a cancelled close would
    // leave the program marked as closing, and later requests to close would be ignored.
    if (!files.confirm_discard_or_save(QStringLiteral("close Tessellar"))) return;
    m_workbench.closing_application = true;
    // Comes after the user has decided about the unsaved text; ended earlier, a cancelled close
    // would leave the open script without its keeper.
    unsaved_work.finish();
    try {
        // The theme is taken from what is in use now, which may differ from the one in the
        // settings. The rest of the settings are saved as they stand, the console height among
        // them.
        SettingsValue shown = m_workbench.settings;
        shown.theme = theme_named(m_workbench.current_theme);
        m_workbench.settings.set(shown);
        m_workbench.save_settings();
    } catch (const std::exception&) {
        // Once the questions are answered the window always closes.
    }
    // The windows that belong to the main window go with it.
    try {
        // Has its own try, so that settings which could not be saved do not keep these windows
        // open. If the first call throws, the second is skipped and the main window closes all the
        // same.
        operations.close_build_notice();
        errors.close_ai_error_panel();
    } catch (const std::exception&) {
    }
    // The window's close request leads into this method, so the real closing goes through a
    // separate call.
    m_window.close_for_good();
}

// Reached from the application's notify and from the catch in start-up. It swallows failures of
// its own reporting, because a throw during notify would escape from the event handling it is
// meant to protect.
void WorkbenchController::global_exception_handler(const std::exception_ptr& failure) {
    const FailureDescription description = describe_failure(failure);
    // Logging has its own try, so that a log that cannot be written does not cost the user the
    // message. The log receives the full description, the dialog the short one.
    try {
        m_workbench.log.log_event(QStringLiteral("Unhandled application error"), description.full);
    } catch (const std::exception&) {
    }
    try {
        // Folder and message are filled in by one call: done one after the other, a "%2" inside
        // the folder's name would be replaced by the message.
        m_workbench.dialogs.show_error(
            QStringLiteral("Unexpected Error"),
            QStringLiteral("An unexpected error was recorded in:\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(m_workbench.paths.logs_dir), description.message));
    } catch (...) {
    }
}
