/*
 * Takes the editor's script from a syntax check to a finished run, with the child process's output
 * flowing into the console on a timer. run_script prepares the script and a snapshot of its
 * folder, start_run launches the child once the Python environment is settled, and show_new_output
 * moves output along until the child has ended and its feed is empty. Only then does run_finished
 * report the outcome or pass a script that ended by itself to run_completed. A set m_child with an
 * empty m_result means the child is running, and the input and stop methods rely on that pair.
 * While the run still waits for Python there is no child, and m_waiting_for_python marks that
 * state instead.
 */
#include "operations/test_program.h"

#include "packages/workbench_python.h"

#include "app/operation_words.h"
#include "app/platform_wording.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/project_files.h"
#include "operations/background_operations.h"
#include "operations/operation_timer.h"
#include "operations/script_run.h"
#include "operations/syntax_check.h"
#include "operations/syntax_diagnosis.h"
#include "platform/failure.h"
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/status_line.h"
#include "ui/theme_controller.h"

#include <QColor>
#include <QDateTime>
#include <QDir>

#include <limits>

namespace {

// Python prints None for a line or column the compiler did not give.
QString number_or_none(int value) {
    // Zero and negative values both count as not given: 3 reads "3", 0 reads "None".
    return value > 0 ? QString::number(value) : QStringLiteral("None");
}

} // namespace

TestProgram::TestProgram(Workbench& workbench, ConsoleView& console, StatusLine& status_line,
                         EditorDocument& document, ThemeController& themes, OperationTimer& timer,
                         BackgroundOperations& operations, SyntaxCheck& syntax, ProjectFiles& files,
                         WorkbenchPython& python)
    : m_workbench(workbench), m_console_view(console), m_status_line(status_line), m_document(document),
      m_themes(themes), m_timer(timer), m_operations(operations), m_syntax(syntax), m_files(files),
      m_python(python) {
    // The timer only gets its usual pace here; start_run starts it and show_new_output stops it,
    // so it ticks only during a run.
    m_output_timer.setInterval(LiveConsole::SLICE_INTERVAL_MS);
    connect(&m_output_timer, &QTimer::timeout, this, [this] { show_new_output(); });
}

void TestProgram::register_commands(CommandRegistry& commands) {
    commands.add(cmd::run_script)
        .text(QStringLiteral("Test Program"))
        .shortcuts(QStringLiteral("F5"))
        .on_triggered([this] { run_script(); });
    commands.add(cmd::open_created_files_folder).on_triggered([this] { open_created_files_folder(); });
    commands.add(cmd::stop_script)
        .shortcuts(QStringLiteral("Ctrl+F2"))
        .tooltip(QStringLiteral("Ends the running script at once (Ctrl+F2)."))
        .on_triggered([this] { stop_script(); });
    commands.add(cmd::send_script_input).on_triggered([this] { send_script_input(); });
    commands.add(cmd::end_script_input).on_triggered([this] { end_script_input(); });
    commands.add(cmd::open_run_output).on_triggered([this] { open_run_output(); });
}

QStringList TestProgram::runner_command(const QString& script_path,
                                        const std::optional<QStringList>& python) const {
    // The workbench's environment, so the run sees what pip installed; without any Python 3 to make it
    // from, or when making it failed (the console said why), this program runs the script itself.
    if (python) return *python + QStringList{script_path};
    return script_runner_command(m_workbench.mode, script_path);
}

// A negative setting counts as 0. Both the limit given to the child and the one named in a timeout
// report start from this value.
qint64 TestProgram::run_timeout_seconds() const {
    return std::max<qint64>(0, m_workbench.settings.run_timeout_seconds);
}

void TestProgram::run_script() {
    if (m_operations.refuse_while_running()) return;
    // The text ends in exactly one newline, so an empty editor gives "\n" rather than an empty
    // string. That is why the check below trims before it asks for emptiness.
    QString code = without_trailing_white_space(m_document.text()) + QLatin1Char('\n');
    if (code.trimmed().isEmpty()) {
        m_workbench.dialogs.show_warning(QStringLiteral("Empty"), QStringLiteral("There is no code to run."));
        return;
    }
    m_console_view.clear();
    m_console_view.write(QStringLiteral(">>> Preparing to run script...\n\n"));
    code = replace_smart_quotes(code); // the run gets plain quotes; the editor keeps its own
    // The gate compiles the text after the quotes were replaced, which is the text that will run.
    // Checked earlier, curly quotes would be reported as errors the run itself does not have.
    if (!passes_syntax_gate(code)) return;

    RunContext context;
    context.code = code;
    context.run_folder = m_files.current_project_folder();
    QDir().mkpath(context.run_folder); // a folder that cannot be made fails the run with its reason
    // The snapshot and the start time must be taken before the child can write anything.
    // run_completed compares the folder with them to tell the script's own files from those that
    // were there before.
    context.before_snapshot = snapshot_recent_files(context.run_folder);
    context.started_at = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;

    // runtime_error_report asks for this path again to recognise the script's own frames in a
    // traceback, so both places must use the same function.
    const QString script_path = temporary_run_script_path();
    try {
        write_temporary_run_script(script_path, code, m_workbench.host.os_family);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Could not prepare temporary run file"), failure);
        m_workbench.dialogs.show_error(
            QStringLiteral("Run Script"),
            QStringLiteral("Could not prepare the script:\n\n%1").arg(describe_failure(failure).message));
        return;
    }

    // On a first start Tessellar's Python environment may still be being made: the run waits for it
    // without holding the window, and starts by itself once the making has ended.
    // Stop while it waits drops the guard, and with it the start.
    m_waiting_for_python = std::make_unique<QObject>();
    // The guard is stored in the member before this call because the callback releases it, and the
    // callback may run before when_ready returns. The context and path are captured by value since
    // the locals of run_script are gone if the start comes later.
    const bool waits = m_python.when_ready(
        m_waiting_for_python.get(), [this, context, script_path](const std::optional<QStringList>& python) {
            // Releasing empties the member first, so from here on stop_script addresses the child
            // instead of the wait. Deleting the guard at once would destroy the object whose wait
            // is still making this call.
            m_waiting_for_python.release()->deleteLater(); // this call runs from the guard's wait
            start_run(context, script_path, python);
        });
    // Everything below belongs to a run that is still waiting; for one that did not have to wait,
    // start_run has its own console line and controls.
    if (!waits) return;
    const QString waiting = QStringLiteral("Waiting for Tessellar's Python environment\u2026");
    m_console_view.write(QStringLiteral(">>> ") + waiting + QLatin1Char('\n'));
    m_operations.set_operation_ui(true, QStringLiteral("Running script"));
    // The operation begins already during the wait, so Cancel works before there is a child.
    // start_run calls this again and finds the operation in place.
    begin_run_operation();
    m_status_line.show(waiting);
    m_console_view.set_stop_enabled(true);
}

// Reached either straight from run_script or later, when the wait for Python ends. It therefore
// sets up the whole run itself and repeats the steps the waiting branch may have done already.
void TestProgram::start_run(const RunContext& context, const QString& script_path,
                            const std::optional<QStringList>& python) {
    LiveRunRequest request;
    request.command = runner_command(script_path, python);
    request.working_dir = context.run_folder;
    request.environment = script_environment(context.run_folder);
    // The timeout is an int of milliseconds, so the seconds are capped before they are multiplied.
    // The cap is 2147483647 / 1000 = 2147483 seconds, and times 1000 that is 2147483000, which
    // still fits. A setting of 3000000 seconds would overflow without it.
    constexpr qint64 longest_seconds = std::numeric_limits<int>::max() / 1000; // about 24 days
    request.timeout_ms = static_cast<int>(std::min(run_timeout_seconds(), longest_seconds) * 1000);
    // The path outlives the run: open_run_output uses it until the next start replaces it.
    m_run_output_file = prepare_run_output_file(m_workbench.paths.logs_dir, QDateTime::currentDateTime());
    request.transcript_path = m_run_output_file;

    m_console_view.write(QStringLiteral(">>> Running script...\n"));
    m_timer.start_build_timer(QStringLiteral("Running script"));
    m_operations.set_operation_ui(true, QStringLiteral("Running script"));
    begin_run_operation();
    m_context = context;
    // The result of the run before must go before the timer starts, or the first tick could take
    // the new run for one that has ended.
    m_result.reset();
    // A missing or unreadable colour setting gives an invalid QColor, and dark red is used in its
    // place.
    const QColor error_colour(
        m_workbench.settings.console_colours.value(QStringLiteral("error_fg")).value_or(QString()));
    m_live_console = std::make_unique<LiveConsole>(
        m_console_view.live_output_area(), error_colour.isValid() ? error_colour : QColor(Qt::darkRed),
        m_run_output_file);
    m_child = std::make_unique<LiveProcess>(LiveConsole::MAX_LINES, LiveConsole::FEED_BYTES);
    // With no program to start, the result is filled in by hand and the child object stays idle.
    // The first tick then finds a result and goes through the same ending as any other run, so
    // controls and operation are reset in one place.
    if (request.command.value(0).isEmpty()) {
        LiveRunResult nothing_to_run;
        nothing_to_run.error_message = QStringLiteral("No program is set to run the script.");
        m_result = nothing_to_run;
    } else {
        // The callback only stores the result. Output may still be waiting in the feed at that
        // moment, so finishing is left to show_new_output.
        m_child->start(request, [this](const LiveRunResult& result) { m_result = result; });
    }
    set_run_controls(true);
    m_output_timer.start();
}

// Safe to call twice for one run: the second call finds the current operation and leaves it and
// its stop handler alone.
void TestProgram::begin_run_operation() {
    if (m_operations.current_operation()) return; // begun while the run waited for the environment
    Operation& operation = m_operations.begin_operation(OperationKind::run);
    // Cancel beside the timer is Stop: the run ends with every process it started.
    operation.set_stop([this] { stop_script(); });
    operation.set_running();
}

void TestProgram::show_new_output() {
    if (!m_child) return;
    // Each tick takes a limited slice, so a script that prints a lot does not hold up the window.
    // The return value tells whether more is waiting.
    const bool more = m_live_console->take_from(m_child->feed());
    // Once the child has ended, an interval of 0 drains the remaining output as fast as the event
    // loop allows. While it still runs, or when nothing is left, the usual pace applies.
    m_output_timer.setInterval(m_result && more ? 0 : LiveConsole::SLICE_INTERVAL_MS);
    // The run completes once the child has ended and the console has shown all it wrote.
    if (!m_result || !m_child->feed().empty()) return;
    m_output_timer.stop();
    set_run_controls(false);
    const LiveRunResult result = *m_result;
    if (!result.transcript_error.isEmpty())
        m_workbench.log.log_event(QStringLiteral("Run output file not written"),
                                  QStringLiteral("%1: %2").arg(m_run_output_file, result.transcript_error));
    // The child goes first, so input and stop requests made from here on do nothing. The live
    // console must stay until run_finished returns, because run_completed asks it what was left
    // out and may have it replace its text.
    m_child.reset();
    run_finished(m_context, result);
    m_live_console.reset();
}

void TestProgram::set_run_controls(bool running) {
    m_console_view.set_running(running);
    m_console_view.set_full_output_available(!m_run_output_file.isEmpty());
}

void TestProgram::send_script_input() {
    // Between the child's end and the last of its output, m_child is still set but m_result is
    // too; input typed then has no reader and is left in the input line.
    if (!m_child || m_result) return;
    const std::optional<QString> typed = m_console_view.take_input_line();
    if (!typed) return;
    const QString line = *typed + QLatin1Char('\n');
    // Python reads its input in the system's encoding, as it writes its output.
    m_child->send_input(line.toLocal8Bit());
    m_live_console->echo_input(line);
}

// After this a Python script that calls input() gets EOFError once it has read what was sent
// before. The script goes on running and its output is still shown.
void TestProgram::end_script_input() {
    if (!m_child || m_result) return;
    m_child->close_input();
    m_console_view.set_input_enabled(false);
}

void TestProgram::stop_script() {
    // Dropping the guard cancels the pending start. No child exists that could deliver a result,
    // so the cancelled outcome is reported right here.
    if (m_waiting_for_python) {
        m_waiting_for_python.reset();
        m_console_view.set_stop_enabled(false);
        OperationResult stopped;
        stopped.outcome = OperationOutcome::cancelled;
        m_operations.report_outcome(OperationKind::run, stopped);
        return;
    }
    // This only asks the child to end. The outcome arrives through the start callback and is
    // reported by run_finished after the remaining output has been shown.
    if (m_child && !m_result) m_child->stop();
}

void TestProgram::open_run_output() {
    if (m_run_output_file.isEmpty()) return;
    const QString failure = m_workbench.shell.open_path(m_run_output_file);
    if (!failure.isEmpty())
        m_workbench.dialogs.show_error(
            QStringLiteral("Open Full Output"),
            QStringLiteral("Could not open the output of the last run:\n\n%1").arg(failure));
}

// Returns true only when the compiler has no complaint. Otherwise the console, the log and, for
// real syntax errors, the syntax_error_found signal have been served before it returns false, so
// the caller just stops.
bool TestProgram::passes_syntax_gate(const QString& code) {
    // The name appears in the error text, so code that has no file yet needs one too.
    const QString filename =
        m_workbench.current_file.isEmpty() ? QStringLiteral("editor_code.py") : m_workbench.current_file;
    const std::optional<PythonSyntaxError> error = m_workbench.python.compile_check(code.toUtf8(), filename);
    if (!error) return true;
    m_themes.set_console_state(QStringLiteral("error"));
    const QString error_text = python_error_text(*error);
    if (!is_syntax_error(*error)) {
        // The compiler itself failed (NUL bytes in the text, for one): nothing to diagnose.
        m_console_view.write(
            QStringLiteral("--- Syntax Error Before Running ---\nProblem: %1\n").arg(error_text));
        m_workbench.log.log_exception(QStringLiteral("Run blocked by syntax error"),
                                      OperationFailure(error->kind, error_text));
        return false;
    }
    QString report =
        QStringLiteral("--- Syntax Error Before Running ---\nLine: %1\nColumn: %2\nProblem: %3\n")
            .arg(number_or_none(error->lineno), number_or_none(error->offset), error->msg);
    if (!error->text.isEmpty()) report += QStringLiteral("Code: %1\n").arg(error->text.trimmed());
    report += QStringLiteral("\n--- Tessellar Diagnosis ---\n%1\n")
                  .arg(syntax_diagnosis(*error, code, m_syntax.open_example_name()));
    m_console_view.write(report);
    Q_EMIT syntax_error_found(QStringLiteral("Syntax Error Before Running"), *error, code);
    // Logged under this one kind even for a subclass such as IndentationError; the branch above
    // logs the error's own kind.
    m_workbench.log.log_exception(QStringLiteral("Run blocked by syntax error"),
                                  OperationFailure(QStringLiteral("SyntaxError"), error_text));
    return false;
}

// The ok outcome means the child ended by itself, whatever its exit code, so a script that raised
// an exception also goes to run_completed. The other outcomes have no created files to look for
// and are only reported.
void TestProgram::run_finished(const RunContext& context, const LiveRunResult& result) {
    OperationResult ended;
    switch (result.outcome) {
    case LiveOutcome::ok:
        run_completed(context, result);
        return;
    case LiveOutcome::stopped:
        ended.outcome = OperationOutcome::cancelled;
        break;
    case LiveOutcome::timeout:
        ended.outcome = OperationOutcome::timed_out;
        ended.timeout_ms = run_timeout_seconds() * 1000; // told as the setting gives it
        break;
    case LiveOutcome::error:
        ended.outcome = OperationOutcome::failed_to_start;
        break;
    }
    ended.detail = result.error_message;
    m_operations.report_outcome(OperationKind::run, ended);
}

void TestProgram::run_completed(const RunContext& context, const LiveRunResult& result) {
    if (!result.standard_error.isEmpty())
        m_workbench.log.log_event(QStringLiteral("Run Script stderr"), result.standard_error);
    // Output that fitted whole is set out as output, then errors; a longer one, or one answered with
    // input, stays as it came.
    if (!result.standard_error.isEmpty() && !result.cut && m_live_console->left_out_lines() == 0 &&
        !m_live_console->has_input())
        m_live_console->replace_with(result.standard_output + QStringLiteral("\n--- Errors / Warnings ---\n"),
                                     result.standard_error);
    const QString combined = result.standard_output + QLatin1Char('\n') + result.standard_error;
    // A path the script printed decides first. Failing that, the folder is compared with the
    // snapshot from before the run, and if nothing changed there, the run folder itself is taken.
    // The folder is therefore set even when wrote_files is false.
    QString folder = detect_created_files_from_output(result.path_lines.join(QLatin1Char('\n')));
    bool wrote_files = !folder.isEmpty();
    if (folder.isEmpty()) {
        wrote_files = files_changed_since(context.run_folder, context.before_snapshot, context.started_at);
        folder =
            wrote_files
                ? detect_created_files_folder(context.run_folder, context.before_snapshot, context.started_at)
                : QDir::cleanPath(QDir(QDir::fromNativeSeparators(context.run_folder)).absolutePath());
    }
    m_workbench.last_created_files_folder = folder;
    // Comes after any rearranging of the live output above, so the trailer stays the last thing in
    // the console.
    write_run_trailer(folder, wrote_files, result.exit_code);
    if (result.exit_code != 0)
        Q_EMIT runtime_error_found(QStringLiteral("Runtime Error"), runtime_error_report(context, result),
                                   context.code, combined);
    if (result.exit_code == 0) m_document.set_error_line(0);
    m_operations.finish_background_operation(
        outcome_words(OperationKind::run, {}, m_workbench.host.os_family).status, result.exit_code == 0);
    if (result.exit_code == 0) Q_EMIT script_succeeded();
}

void TestProgram::write_run_trailer(const QString& folder, bool wrote_files, int exit_code) {
    const OsFamily os = m_workbench.host.os_family;
    QString trailer =
        worded(wrote_files ? wording::run_trailer_with_files : wording::run_trailer_without_files, os);
    trailer.replace(QStringLiteral("{folder}"), QDir::toNativeSeparators(folder));
    // Exit code 0 leaves nothing in the placeholder's place; exit code 2 gives " (exit code 2)".
    trailer.replace(QStringLiteral("{exit}"),
                    exit_code == 0 ? QString() : QStringLiteral(" (exit code %1)").arg(exit_code));
    // A one-line trailer starts a line of its own after output that ended mid-line.
    if (!trailer.startsWith(QLatin1Char('\n')) && m_console_view.ends_mid_line())
        trailer.prepend(QLatin1Char('\n'));
    m_console_view.write(trailer);
}

RuntimeErrorReport TestProgram::runtime_error_report(const RunContext& context, const LiveRunResult& result) {
    RuntimeErrorReport report;
    report.script_folder = context.run_folder;
    const ScriptTraceback traceback =
        parse_script_traceback(result.standard_error, temporary_run_script_path());
    const QString stderr_text = result.standard_error.trimmed();
    // The exception alone reads best in the panel; the whole traceback stays in the console and the
    // repair package.
    if (!traceback.exception.isEmpty())
        report.message = traceback.exception;
    else
        report.message =
            stderr_text.isEmpty() ? QStringLiteral("Script returned a non-zero exit code") : stderr_text;
    report.place = script_error_place(traceback, context.code);
    // The editor keeps soft line breaks inside its lines, where the run script has line ends.
    report.place.line = editor_line_for_script_line(m_document.text_keeping_soft_breaks(), report.place.line);
    report.failed_import = {traceback.module, traceback.imported_name, traceback.module_file};
    return report;
}

void TestProgram::open_created_files_folder() {
    // Only run_completed sets this folder, so a stopped or timed-out run leaves the one from an
    // earlier run in place. Before the first completed run the project folder is opened.
    QString folder = m_workbench.last_created_files_folder;
    if (folder.isEmpty()) folder = m_files.current_project_folder();
    // Failing to make the folder is only logged; the attempt to open it goes ahead, and its
    // failure is what the user is told.
    if (!QDir().mkpath(folder))
        m_workbench.log.log_event(QStringLiteral("Open Created Files Folder"),
                                  QStringLiteral("Could not create folder: %1").arg(folder));
    const QString failure = m_workbench.shell.open_path(folder);
    if (!failure.isEmpty()) {
        m_workbench.dialogs.show_error(
            QStringLiteral("Open Created Files Folder"),
            QStringLiteral("Could not open created files folder:\n\n%1").arg(failure));
        return;
    }
    m_console_view.write(
        QStringLiteral("Opened created files folder: %1\n").arg(QDir::toNativeSeparators(folder)));
    m_console_view.write(
        QStringLiteral("This points to the folder detected from the most recent Run Script "
                       "output. If a script saves to an absolute custom path, open that path "
                       "directly.\n"));
}
