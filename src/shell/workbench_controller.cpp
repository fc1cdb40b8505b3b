#include "shell/workbench_controller.h"

#include "app/app_identity.h"
#include "app/platform_wording.h"
#include "app/ui_settings.h"
#include "app/workbench.h"
#include "editor/editor_text.h"
#include "examples/example_catalogue.h"
#include "operations/script_run.h"
#include "packages/import_scan.h"
#include "platform/failure.h"
#include "shell/runtime_error_fix.h"
#include "support/help_documents.h"
#include "ui/code_editor.h"
#include "ui/console_output.h"
#include "ui/main_window.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

namespace {

// Takes one key combination from a widget before the widget sees it.
class KeyCatcher final : public QObject {
  public:
    KeyCatcher(const QKeySequence& keys, std::function<void()> handler, QObject* parent)
        : QObject(parent), m_keys(keys), m_handler(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != m_keys) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) m_handler();
        event->accept();
        return true;
    }

  private:
    QKeySequence m_keys;
    std::function<void()> m_handler;
};

} // namespace

WorkbenchController::WorkbenchController(Workbench& workbench, MainWindow& window)
    : QObject(&window), themes(workbench, window.views()), logs(workbench), timer(window.views()),
      health(workbench, &window), editor(workbench, window), syntax(workbench, window, themes, editor),
      find(workbench, window), files(workbench, window),
      unsaved_work(recovery_folder(workbench.paths.app_data_dir),
                   [&window] { return editor_plain_text(window.views().text_area); }),
      recovery(workbench, files, unsaved_work, recovery_folder(workbench.paths.app_data_dir)),
      operations(workbench, window, themes, timer), python(workbench, window),
      test_program(workbench, window, themes, timer, operations, syntax, files, python),
      dependencies(workbench, window, themes, python), readiness(workbench, window, themes, files),
      workflow(*new ProjectWorkflow(workbench, window)),
      build(workbench, window, timer, operations, syntax, files, workflow),
      check(workbench, window, operations, build),
      zip(workbench, window, themes, timer, operations, workflow), ai_source(workbench, window, editor),
      ai_clipboard(workbench, window, editor), errors(workbench, window, editor, ai_source, ai_clipboard),
      examples(workbench, window, files, syntax, dependencies),
      online_examples(workbench, window, files, syntax),
      installer(workbench, window, timer, operations, syntax, build, zip, readiness, workflow,
                [&workbench](const QString& folder) {
                    return write_release_documents(folder, workbench.host.os_family);
                }),
      linux_package(workbench, window, timer, operations, syntax, build, zip, readiness, workflow),
      scheduler(workbench, window, themes, files, python),
      help(workbench, window, themes, files, readiness, build),
      settings(workbench, window, themes, operations, python),
      components(workbench, window, readiness, dependencies),
      wizard(workbench, window, themes, readiness, python), m_workbench(workbench), m_window(window) {
    editor.set_project_dirty = [this] { files.set_project_dirty(true); };
    const auto reset_timer = [this] { timer.reset_operation_timer(QStringLiteral("Ready")); };
    editor.reset_operation_timer = reset_timer;
    files.reset_operation_timer = reset_timer;
    files.after_text_replaced = [this] {
        editor.update_line_numbers();
        editor.update_editor_statistics();
    };
    files.check_syntax_only = [this] { syntax.check_syntax_only(); };
    connect(&files, &ProjectFiles::project_state_changed, &unsaved_work,
            &UnsavedWorkKeeper::project_state_changed);
    connect(window.views().text_area, &QPlainTextEdit::textChanged, &unsaved_work,
            &UnsavedWorkKeeper::text_changed);
    connect(&unsaved_work, &UnsavedWorkKeeper::write_failed, this, [this](const QString& error) {
        m_workbench.log.log_event(QStringLiteral("Recovery copy not written"), error);
    });
    editor.estimate_build_seconds = [this] {
        return std::optional<double>(operations.estimate_for_statistics());
    };
    // A long script's imports arrive after the statistics were drawn.
    operations.imports().imports_changed = [this] { editor.update_editor_statistics(); };
    test_program.mark_workflow_step = [this](int step) { workflow.mark_workflow_step(step); };
    files.reset_workflow_progress = [this] { workflow.reset_workflow_progress(); };
    files.refresh_build_button_states = [this] { workflow.refresh_build_button_states(); };
    // A save may be all that Build Program was waiting for, or make the built program out of date.
    connect(&files, &ProjectFiles::project_written, &workflow,
            [this] { workflow.refresh_build_button_states(); });
    operations.operation_state_changed = [this] {
        workflow.operation_state_changed();
        editor.schedule_editor_statistics(); // a finished build's time is the next estimate
    };
    workflow.latest_built_exe_path = [this] { return zip.latest_built_exe_path(); };
    workflow.collect_environment_report = [this](const QString& kind) {
        return readiness.collect_environment_report(kind);
    };
    workflow.show_build_readiness = [this](const QString& kind) {
        readiness.show_build_readiness(kind, true);
    };
    // The cards follow every edit: they take the imports the statistics bar already scanned, so a long
    // script is never parsed again on this thread.
    workflow.make_requirements_probe = [this] {
        return readiness.requirements_probe(QStringLiteral("build_exe"), [this] {
            const QString code = editor_text_without_waiting(m_window.views().text_area);
            return dependencies.missing_packages_among(operations.imports().imports_soon(code));
        });
    };
    workflow.install_packages_with_permission = [this](const QStringList& packages) {
        return dependencies.install_packages_with_permission(packages);
    };
    readiness.missing_packages = [this] { return dependencies.missing_packages(); };
    readiness.install_missing_dependencies = [this](const QStringList& also) {
        dependencies.install_missing_dependencies(also);
    };
    build.ensure_python_environment = [this] {
        return python.ensure_environment().outcome != WorkbenchPython::Outcome::failed;
    };
    build.analyze_dependencies = [this] { return dependencies.analyze_dependencies(); };
    build.install_missing_dependencies = [this] { return dependencies.install_missing_dependencies(); };
    dependencies.refresh_build_button_states = [this] { workflow.refresh_build_button_states(); };
    build.build_readiness_passed = [this](const QString& kind) {
        return readiness.build_readiness_passed(kind);
    };
    build.pyinstaller_available = [this] { return readiness.pyinstaller_available(); };
    join_error_assistance();
    examples.get_more_examples = [this] { online_examples.get_more_examples(); };
    examples.open_online_examples_page = [this] { online_examples.open_online_examples_page(); };
    online_examples.refresh_examples_menu = [this] { examples.refresh_examples_menu(); };
    syntax.built_in_example_for_path = [this](const QString& path) {
        return examples.built_in_example_for_path(path);
    };
    build.find_pyinstaller_command = [this] { return readiness.find_pyinstaller_command(); };
    themes.theme_applied = [this] {
        if (m_window.views().editor_watermark->isVisible()) editor.update_editor_watermark();
    };
    components.get_more_examples = [this] { online_examples.get_more_examples(); };
    components.refresh_build_button_states = [this] { workflow.refresh_build_button_states(); };
    wizard.open_component_manager = [this] { components.component_manager_dialog(); };
    wizard.refresh_build_button_states = [this] { workflow.refresh_build_button_states(); };
    wizard.install_packages_with_permission = [this](const QStringList& packages) {
        return dependencies.install_packages_with_permission(packages);
    };
    // The first built-in example that runs here as it is: one that needs packages first would greet a
    // beginner with an error.
    wizard.open_first_example = [this] {
        QString chosen = EXAMPLE_PROJECTS.front().name;
        for (const ExampleProject& example : EXAMPLE_PROJECTS) {
            const ImportScan scan =
                extract_imports_from_code(m_workbench.python, example_source(example.name));
            if (scan.error.isEmpty() && dependencies.missing_packages_among(scan.modules).isEmpty()) {
                chosen = example.name;
                break;
            }
        }
        examples.load_example_project(chosen);
    };
    // The bar between editor and console stays where the user left it, from one start to the next.
    window.restore_console_height(stored_console_pane_height(workbench.ui_settings));
    connect(&window, &MainWindow::console_height_chosen, this,
            [this](int height) { store_console_pane_height(m_workbench.ui_settings, height); });
    // The package check answers from the environment's listing once it arrives.
    python.refresh_importable_modules();
}

// Failures are recorded for the repair package, the panel opens for syntax and run errors, and the
// editor marks the line an error names.
void WorkbenchController::join_error_assistance() {
    files.refresh_ai_source_display = [this] { ai_source.update_ai_source_display(); };
    const auto record_syntax_error = [this](const QString& kind, const PythonSyntaxError& error,
                                            const QString& code) {
        m_window.views().text_area->set_error_line(errors.set_last_error_context(kind, error, code).line);
    };
    syntax.set_last_error_context = record_syntax_error;
    test_program.set_syntax_error_context = record_syntax_error;
    syntax.show_ai_error_panel = [this] { errors.show_ai_error_panel(); };
    join_runtime_errors(m_workbench, m_window, test_program, dependencies, errors, operations);
    test_program.show_ai_error_panel = [this](const QString& title) {
        if (title.isEmpty()) {
            errors.show_ai_error_panel();
        } else {
            errors.show_ai_error_panel(title);
        }
    };
    build.set_last_error_context = [this](const QString& kind, const QString& message, const QString& code,
                                          const QString& console) {
        errors.set_last_error_context(kind, message, code, console);
    };
    build.copy_ai_repair_package = [this] { errors.copy_ai_repair_package(); };
    build.check_built_program = [this] { check.check_built_program(); };
    check.set_last_error_context = build.set_last_error_context;
    check.copy_ai_repair_package = build.copy_ai_repair_package;
}

void WorkbenchController::wire_commands() {
    m_window.connect_command(QStringLiteral("toggle_theme"), [this] { themes.toggle_theme(); });
    m_window.connect_command(QStringLiteral("toggle_console_theme"),
                             [this] { themes.toggle_console_theme(); });
    m_window.connect_command(QStringLiteral("view_latest_log"), [this] { logs.view_latest_log(); });
    m_window.connect_command(QStringLiteral("open_logs_folder"), [this] { logs.open_logs_folder(); });
    m_window.connect_command(QStringLiteral("startup_health_summary:dialog"),
                             [this] { health.startup_health_summary(true); });
    m_window.connect_command(QStringLiteral("check_syntax_only"), [this] { syntax.check_syntax_only(); });
    m_window.connect_command(QStringLiteral("run_script"), [this] { test_program.run_script(); });
    m_window.connect_command(QStringLiteral("open_created_files_folder"),
                             [this] { test_program.open_created_files_folder(); });
    m_window.connect_command(QStringLiteral("build_exe"), [this] { build.build_exe(); });
    m_window.connect_command(QStringLiteral("open_build_folder"), [this] { build.open_build_folder(); });
    m_window.connect_command(QStringLiteral("show_build_options"), [this] { build.show_build_options(); });
    m_window.connect_command(QStringLiteral("check_built_program"), [this] { check.check_built_program(); });
    m_window.connect_command(QStringLiteral("create_portable_zip"), [this] { zip.create_portable_zip(); });
    m_window.connect_command(QStringLiteral("guided_requirements_check:build_exe"),
                             [this] { workflow.guided_requirements_check(QStringLiteral("build_exe")); });
    m_window.connect_command(QStringLiteral("show_build_readiness:general"),
                             [this] { readiness.show_build_readiness(QStringLiteral("general")); });
    m_window.connect_command(QStringLiteral("export_environment_report"),
                             [this] { readiness.export_environment_report(); });
    m_window.connect_command(QStringLiteral("analyze_dependencies"),
                             [this] { dependencies.analyze_dependencies(); });
    m_window.connect_command(QStringLiteral("install_missing_dependencies"),
                             [this] { dependencies.install_missing_dependencies(); });
    m_window.connect_command(QStringLiteral("show_build_history_dialog"),
                             [this] { operations.show_build_history_dialog(); });
    m_window.connect_command(QStringLiteral("build_installer"), [this] { installer.build_installer(); });
    m_window.connect_command(QStringLiteral("build_linux_package"),
                             [this] { linux_package.build_linux_package(); });
    m_window.connect_command(QStringLiteral("schedule_job"), [this] { scheduler.schedule_job(); });
    m_window.connect_command(QStringLiteral("open_windows_task_scheduler"),
                             [this] { scheduler.open_windows_task_scheduler(); });
    m_window.connect_command(QStringLiteral("settings_dialog"), [this] { settings.settings_dialog(); });
    m_window.connect_command(QStringLiteral("component_manager_dialog"),
                             [this] { components.component_manager_dialog(); });
    wire_help_commands();
    wire_script_run_controls();
    m_window.connect_command(QStringLiteral("exit_application"), [this] { close_application(); });
    m_window.set_close_request_handler([this] { close_application(); });
    editor.wire();
    find.wire();
    ai_source.wire();
    ai_clipboard.wire();
    errors.wire();
    examples.wire();
    files.wire(m_window);
}

void WorkbenchController::wire_script_run_controls() {
    m_window.connect_command(QStringLiteral("stop_script"), [this] { test_program.stop_script(); });
    m_window.connect_command(QStringLiteral("send_script_input"),
                             [this] { test_program.send_script_input(); });
    m_window.connect_command(QStringLiteral("end_script_input"), [this] { test_program.end_script_input(); });
    m_window.connect_command(QStringLiteral("open_run_output"), [this] { test_program.open_run_output(); });
    auto* stop_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2), &m_window);
    connect(stop_shortcut, &QShortcut::activated, this, [this] { test_program.stop_script(); });
    QLineEdit* input = m_window.views().script_input;
    connect(input, &QLineEdit::returnPressed, this, [this] { test_program.send_script_input(); });
    // Ctrl+D ends the input, as it does in a terminal; the line edit would take it as "delete".
    input->installEventFilter(new KeyCatcher(
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { test_program.end_script_input(); }, input));
}

void WorkbenchController::wire_help_commands() {
    m_window.connect_command(QStringLiteral("show_user_guide"), [this] { help.show_user_guide(); });
    m_window.connect_command(QStringLiteral("show_release_notes"), [this] { help.show_release_notes(); });
    m_window.connect_command(QStringLiteral("show_commercial_checklist"),
                             [this] { help.show_commercial_checklist(); });
    m_window.connect_command(QStringLiteral("export_support_snapshot"),
                             [this] { help.export_support_snapshot(); });
    m_window.connect_command(QStringLiteral("open_features_file"), [this] { help.open_features_file(); });
    m_window.connect_command(QStringLiteral("contact_creator"), [this] { help.contact_creator(); });
    m_window.connect_command(QStringLiteral("check_for_updates"), [this] { help.check_for_updates(); });
    m_window.connect_command(QStringLiteral("about_support"), [this] { help.about_support(); });
    m_window.connect_command(QStringLiteral("about"), [this] { help.about(); });
}

void WorkbenchController::write_greeting_lines() {
    QPlainTextEdit* console = m_window.views().output_area;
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
    for (const QString& line : first_lines)
        console_write(console, line + QLatin1Char('\n'));
    timer.reset_operation_timer(QStringLiteral("Ready"));
    console_write(console, QStringLiteral("Use the Examples menu to load a ready-to-run starter project.\n"));
    console_write(
        console,
        QStringLiteral("Error logs: %1\n").arg(QDir::toNativeSeparators(m_workbench.paths.logs_dir)));
    console_write(
        console, QStringLiteral("Drag the middle bar up or down to resize the script area and console.\n\n"));
}

void WorkbenchController::load_project_state() {
    files.load_recent_files();
    files.update_recent_menu();
    files.update_header();
}

void WorkbenchController::apply_startup_status_text() {
    m_window.views().status_bar->setText(
        QStringLiteral("Ready | Ctrl+F opens Find/Replace | F3 Next | Project Workflow is above the editor"));
}

void WorkbenchController::close_application() {
    if (m_workbench.closing_application) return;
    if (m_workbench.operation_running &&
        !m_workbench.dialogs.ask_yes_no(QStringLiteral("Operation still running"),
                                        QStringLiteral("%1 is still in progress.\n\nClose Tessellar anyway?")
                                            .arg(m_workbench.operation_name)))
        return;
    if (!files.confirm_discard_or_save(QStringLiteral("close Tessellar"))) return;
    m_workbench.closing_application = true;
    unsaved_work.finish();
    try {
        m_workbench.ui_settings["theme"] = m_workbench.current_theme.toStdString();
        m_workbench.save_ui_settings();
    } catch (const std::exception&) {
        // Once the questions are answered the window always closes.
    }
    // The windows that belong to the main window go with it.
    try {
        operations.close_build_notice();
        errors.close_ai_error_panel();
    } catch (const std::exception&) {
    }
    m_window.close_for_good();
}

void WorkbenchController::global_exception_handler(const std::exception_ptr& failure) {
    const FailureDescription description = describe_failure(failure);
    try {
        m_workbench.log.log_event(QStringLiteral("Unhandled application error"), description.full);
    } catch (const std::exception&) {
    }
    try {
        m_workbench.dialogs.show_error(
            QStringLiteral("Unexpected Error"),
            QStringLiteral("An unexpected error was recorded in:\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(m_workbench.paths.logs_dir), description.message));
    } catch (...) {
    }
}
