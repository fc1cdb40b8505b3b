/*
 * Carries a long operation from its start to its recorded end. The entry guard only reads the
 * running flag, so a caller that passes it must set the running state itself, which also starts
 * the clock. The result comes back through report_outcome, or directly through
 * finish_background_operation, which stops the timer, adds a history row, closes the notice and
 * clears the flag. Those rows then feed the estimates for later builds of the same project and
 * kind. The flag and the operation's name live in the Workbench, the clock and the current
 * Operation here.
 */
#include "operations/background_operations.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "operations/build_history_window.h"
#include "operations/operation_history.h"
#include "operations/operation_timer.h"
#include "platform/failure.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/status_line.h"
#include "ui/theme_controller.h"

#include <QWidget>

BackgroundOperations::BackgroundOperations(Workbench& workbench, QWidget& window, ConsoleView& console,
                                           StatusLine& status_line, EditorDocument& document,
                                           ThemeController& themes, OperationTimer& timer)
    : m_workbench(workbench), m_window(window), m_console(console), m_status_line(status_line),
      m_document(document), m_themes(themes), m_timer(timer), m_imports(workbench.python, &window),
      m_notice(&window, workbench.host.os_family) {
    m_back_to_normal.setSingleShot(true);
    m_back_to_normal.setInterval(5000);
    QObject::connect(&m_back_to_normal, &QTimer::timeout, [this] {
        // Another operation may have started within the five seconds since the last one ended; its
        // running colour must stay.
        if (!m_workbench.operation_running) m_themes.set_console_state(QStringLiteral("normal"));
    });
}

void BackgroundOperations::register_commands(CommandRegistry& commands) {
    commands.add(cmd::show_build_history_dialog).text(QStringLiteral("Build History")).on_triggered([this] {
        show_build_history_dialog();
    });
}

bool BackgroundOperations::refuse_while_running() {
    if (!m_workbench.operation_running) return false;
    m_workbench.dialogs.show_information(
        QStringLiteral("Operation Running"),
        QStringLiteral("%1 is already in progress.").arg(m_workbench.operation_name));
    return true;
}

void BackgroundOperations::set_operation_ui(bool running, const QString& label) {
    m_workbench.operation_running = running;
    if (running) {
        // Restarted by each start and not stopped at the end, so the elapsed time goes on growing
        // until the next operation begins.
        m_operation_clock.start();
        m_themes.set_console_state(QStringLiteral("running"));
        // Raised once and kept: the console never shrinks back while the program runs.
        if (m_workbench.settings.auto_expand_console) m_console.raise_pane();
    }
    // While an operation runs, this is the name refuse_while_running shows; afterwards it holds
    // the closing label.
    m_workbench.operation_name = label;
    m_status_line.show(label);
    Q_EMIT operation_state_changed();
}

double BackgroundOperations::operation_elapsed_seconds() const {
    // The clock is invalid until its first start. Milliseconds become fractional seconds: 2500
    // gives 2.5.
    return m_operation_clock.isValid() ? static_cast<double>(m_operation_clock.elapsed()) / 1000.0 : 0.0;
}

Operation& BackgroundOperations::begin_operation(OperationKind kind) {
    // An operation that is still current is finished as failed first, so its Cancel is withdrawn
    // before the new one is offered.
    if (m_current) end_current_operation({OperationOutcome::failed, 0, {}, 0});
    m_current = new Operation(&m_window);
    m_current->setObjectName(operation_history_kind(kind));
    // The lambda holds its own QPointer, which turns null when the operation is deleted, so a late
    // Cancel does nothing.
    m_timer.offer_cancel([operation = m_current] {
        if (operation) operation->cancel();
    });
    return *m_current;
}

void BackgroundOperations::end_current_operation(const OperationResult& result) {
    m_timer.withdraw_cancel();
    if (!m_current) return;
    Operation* operation = m_current;
    // Cleared before finish(), so that code reacting to the finish sees no current operation and a
    // nested call returns early instead of finishing it twice.
    m_current = nullptr;
    operation->finish(result);
    // Deletion waits for the event loop, because the operation may still be on the call stack.
    operation->deleteLater();
}

void BackgroundOperations::end_operation(const OperationResult& result) {
    end_current_operation(result);
}

void BackgroundOperations::report_outcome(OperationKind kind, const OperationResult& result) {
    const OutcomeWords words = outcome_words(kind, result, m_workbench.host.os_family);
    if (!words.log_title.isEmpty()) {
        if (words.log_kind.isEmpty())
            m_workbench.log.log_event(words.log_title, words.log_text);
        else
            m_workbench.log.log_exception(words.log_title, OperationFailure(words.log_kind, words.log_text));
    }
    if (!words.console.isEmpty()) m_console.write(words.console);
    // The full result must reach the operation here: finish_background_operation would give it a
    // bare ok or failed, and after this call it finds no current operation.
    end_current_operation(result);
    finish_background_operation(words.status, words.success, operation_history_kind(kind));
    // The box comes last, when the running flag is already cleared and the history row added.
    if (!words.box_text.isEmpty()) m_workbench.dialogs.show_error(words.box_title, words.box_text);
}

void BackgroundOperations::finish_background_operation(const QString& label, bool success,
                                                       const QString& history_kind) {
    // Read before the other steps, so that their time is not counted in the recorded duration.
    const double elapsed = operation_elapsed_seconds();
    end_current_operation({success ? OperationOutcome::ok : OperationOutcome::failed, 0, {}, 0});
    m_timer.stop_build_timer(label);
    m_themes.set_console_state(success ? QStringLiteral("success") : QStringLiteral("error"));
    const QString lower = label.toLower();
    // The order of the tests decides: "Run installer" counts as run_script because the prefix is
    // tested first, and "Linux package installer" as build_installer. A label that matches nothing
    // is recorded as build_exe.
    const QString kind = !history_kind.isEmpty()                      ? history_kind
                         : lower.startsWith(QLatin1String("run"))     ? QStringLiteral("run_script")
                         : lower.contains(QLatin1String("installer")) ? QStringLiteral("build_installer")
                         : lower.startsWith(QLatin1String("linux package"))
                             ? QStringLiteral("build_linux_package")
                             : QStringLiteral("build_exe");
    record_operation_history(kind, success, elapsed);
    close_build_notice();
    m_back_to_normal.start();
    // Clears the flag and signals the change only after the history row is in place, so listeners
    // already find it there.
    set_operation_ui(false, label);
    m_console.reveal();
}

void BackgroundOperations::record_operation_history(const QString& kind, bool success,
                                                    double elapsed_seconds) {
    // The project key comes from the file that is current at this moment. previous_build_estimate
    // builds its key the same way, and the two must agree or recorded times are not found.
    append_operation_row(m_workbench.build_history, history_project_key(m_workbench.current_file), kind,
                         success, elapsed_seconds, m_workbench.host.now());
    try {
        m_workbench.save_build_history();
    } catch (const std::exception& failure) {
        // The row stays in memory and is written with the next one; the old file is intact.
        m_workbench.log.log_exception(QStringLiteral("Could not save build history"), failure);
    }
}

int BackgroundOperations::previous_build_estimate(const QString& kind) const {
    return recorded_build_seconds(m_workbench.build_history, history_project_key(m_workbench.current_file),
                                  kind);
}

int BackgroundOperations::estimate_with_imports(const QString& code, const QStringList& imports,
                                                const QString& kind) const {
    // Joins a figure calculated from the script with the recorded one, which is 0 when this
    // project has no build of the kind yet.
    return estimate_build_seconds(calculated_build_seconds(code, imports, kind),
                                  previous_build_estimate(kind));
}

int BackgroundOperations::estimate_project_seconds(const QString& kind) {
    const QString code = m_document.text();
    return estimate_with_imports(code, m_imports.imports_now(code), kind);
}

int BackgroundOperations::estimate_for_statistics() {
    const QString code = m_document.text();
    return estimate_with_imports(code, m_imports.imports_soon(code), QStringLiteral("build_exe"));
}

void BackgroundOperations::show_build_notice(const QString& kind, int seconds) {
    // Only the user's setting is checked here; the host itself turns down builds that are too
    // short for a notice.
    if (!m_workbench.settings.show_large_build_notice) return;
    m_notice.show_build_notice(kind, seconds, m_workbench.current_theme);
}

void BackgroundOperations::close_build_notice() {
    m_notice.close_build_notice();
}

void BackgroundOperations::show_build_history_dialog() {
    show_build_history_window(&m_window, build_history_report(m_workbench.build_history));
}
