/*
 * Takes one check of the newest build from the command, or from BuildProgram's signal, to the
 * report and an offered rebuild. check_built_program copies the program as an operation, run_copy
 * starts the copy, and judged reports the outcome and passes it to offer_fix. The steps are joined
 * by callbacks that share m_child, m_copy and m_operation; m_child is set for as long as a check
 * lasts. Each callback asks cancelled() before anything else, and either cancelled() or judged()
 * releases all three, so a check is ended in one place or the other.
 */
#include "packaging/check_built_program.h"

#include "app/operation_words.h"
#include "app/project_names.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "packaging/build_options.h"
#include "packaging/build_program.h"
#include "packaging/crash_report_hook.h"
#include "packaging/portable_zip.h"
#include "packaging/program_size.h"
#include "packaging/stored_build_options.h"
#include "platform/failure.h"
#include "platform/live_process.h"
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Carries the outcome of the copying to the callback: an empty `error` means that `copied_exe` can
// be started.
struct CopyResult {
    QString copied_exe;
    QString error;
};

// The program runs as a user's would: none of the workbench's own Python settings reach it. A console
// program runs without a display: a dialog it may open on the side would wait for an answer nobody
// gives during the check, and a program that works without one shows its working part.
// The crash report step learns that the workbench watches, and where to note the script's start.
QProcessEnvironment program_environment(bool windowed, const QString& start_stamp) {
    // Starts from the full system environment, as the program needs the rest of it, and then takes
    // single variables away.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CHECK_RUN_VARIABLE), start_stamp);
    for (const QString& name : {QStringLiteral("PYTHONPATH"), QStringLiteral("PYTHONHOME"),
                                QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("VIRTUAL_ENV")})
        environment.remove(name);
    // A windowed program keeps its display, as it could not open its window without one.
    if (!windowed) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    return environment;
}

} // namespace

CheckBuiltProgram::CheckBuiltProgram(Workbench& workbench, ConsoleView& console, EditorDocument& document,
                                     BackgroundOperations& operations, BuildProgram& build)
    : m_workbench(workbench), m_console(console), m_document(document), m_operations(operations),
      m_build(build) {
    connect(&build, &BuildProgram::check_wanted, this, &CheckBuiltProgram::check_built_program);
}

void CheckBuiltProgram::register_commands(CommandRegistry& commands) {
    commands.add(cmd::check_built_program).text(QStringLiteral("Check Built Program")).on_triggered([this] {
        check_built_program();
    });
}

// Defined here, where LiveProcess and QTemporaryDir are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
CheckBuiltProgram::~CheckBuiltProgram() = default;

void CheckBuiltProgram::check_built_program() {
    // Asked before the general refusal below, so a second press during a check gets the message
    // that fits it.
    if (checking()) {
        m_workbench.dialogs.show_information(QStringLiteral("Check Built Program"),
                                             QStringLiteral("The built program is being checked already."));
        return;
    }
    if (m_operations.refuse_while_running()) return;
    const QString name = safe_project_name(m_workbench.current_file);
    const QString build_folder = m_build.current_build_folder();
    const QString dist = QDir(build_folder).filePath(QStringLiteral("dist"));
    const QString exe =
        latest_built_exe_path(build_folder, name, m_workbench.current_file, m_workbench.host.os_family);
    // Also stops here when the path names a folder, as only a file can be started.
    if (!QFileInfo(exe).isFile()) {
        m_workbench.dialogs.show_information(
            QStringLiteral("Check Built Program"),
            QStringLiteral("There is no built program to check yet. Build it first with Build Program."));
        return;
    }
    // A one-file program lies straight in "dist", a one-folder program one level deeper. Kept in a
    // member because judged() needs it after the callbacks.
    m_one_file = QFileInfo(exe).absolutePath() == QFileInfo(dist).absoluteFilePath();
    // Read from the spec file of the build and not from the stored options, which can have been
    // changed since the program was built.
    const bool windowed =
        built_windowed(QDir(build_folder).filePath(QStringLiteral("spec/%1.spec").arg(name)));
    m_console.write(QStringLiteral("\n--- Check Built Program ---\nStarting a fresh copy of:\n%1\n")
                        .arg(QDir::toNativeSeparators(exe)));
    // Outside the project folder, so the program cannot find what it should have brought along.
    m_copy = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("tessellar-check-XXXXXX")));
    const QString root = m_copy->path();
    // Made before the copying starts, though it is started only in run_copy: checking() goes by
    // this pointer and has to hold during the copy too.
    m_child = std::make_unique<LiveProcess>(1000, 64 * 1024);
    // Cancel beside the timer ends the program with every process it started.
    Operation& operation = m_operations.begin_operation(OperationKind::check);
    // The pointer is tested at the time of the call, as the end of a check resets it.
    operation.set_stop([this] {
        if (m_child) m_child->stop();
    });
    m_operation = &operation;
    // The copying step captures its strings by value and no `this`, so it touches no member. It
    // does not look at its control either: a cancel during the copy takes effect when the callback
    // after it asks cancelled().
    operation.run<CopyResult>(
        [exe, dist, name, root](const OperationControl&) {
            // A failed copy is handed on as text, so that it is reported like any other outcome of
            // the check.
            try {
                return CopyResult{copy_built_program(exe, dist, name, root), QString()};
            } catch (const std::exception& failure) {
                return CopyResult{QString(), describe_failure(failure).message};
            }
        },
        [this, windowed](const CopyResult& copied) {
            // cancelled() has already told the user and cleaned up, so there is nothing left to do
            // but return.
            if (cancelled()) return;
            if (!copied.error.isEmpty()) {
                // The defaults of CheckOutcome do the work: verdict `failed` and exit code -1 make
                // the report say that the program could not be run, followed by the copy's error.
                CheckOutcome outcome;
                outcome.last_lines = copied.error;
                judged(outcome);
                return;
            }
            run_copy(copied.copied_exe, windowed);
        });
}

// Runs after a good copy, while m_copy still holds the folder. The run is judged in the callback
// given to the child.
void CheckBuiltProgram::run_copy(const QString& copied_exe, bool windowed) {
    const QString root = m_copy->path();
    // Kept in the temporary folder, so it goes away together with the copy.
    const QString start_stamp = QDir(root).filePath(QStringLiteral("script_started"));
    LiveRunRequest request;
    request.command = {copied_exe};
    // The program's own folder, so relative paths in the script are looked up inside the copy and
    // not in the project.
    request.working_dir = QFileInfo(copied_exe).absolutePath();
    request.environment = program_environment(windowed, start_stamp);
    request.timeout_ms = CHECK_TIME_LIMIT_MS;
    // The report is looked for beside the copied executable, under the name made from the
    // project's name.
    const QString report_path =
        QDir(request.working_dir)
            .filePath(crash_report_file_name(safe_project_name(m_workbench.current_file)));
    m_child->start(request, [this, windowed, root, start_stamp, report_path](const LiveRunResult& run) {
        if (cancelled()) return;
        // The crash report, and the start stamp below, have to be read before judged() is called,
        // as that removes the folder both lie in.
        CheckOutcome outcome = judge_check_run(run, windowed, root, m_workbench.current_file,
                                               m_document.text(), read_crash_report(report_path));
        outcome.start_up = measured_start_up(run, start_stamp);
        judged(outcome);
    });
}

bool CheckBuiltProgram::cancelled() {
    // Without an operation there is nothing to cancel, so this also answers false once a check has
    // ended.
    if (!m_operation || !m_operation->cancel_requested()) return false;
    m_child.reset();
    m_copy.reset(); // the fresh copy goes with the check
    OperationResult result;
    result.outcome = OperationOutcome::cancelled;
    const OutcomeWords words = outcome_words(OperationKind::check, result, m_workbench.host.os_family);
    m_workbench.log.log_event(words.log_title, words.log_text);
    m_console.write(words.console);
    m_operations.end_operation(result);
    // Cleared so that a later call does not report the same cancel again.
    m_operation = nullptr;
    return true;
}

// Ends the check first and reports afterwards. The order matters: offer_fix can start a new build,
// whose signal can ask for the next check, and that would be refused while m_child is set.
void CheckBuiltProgram::judged(const CheckOutcome& outcome) {
    // The process goes before its folder, as Windows does not delete a program file that is in
    // use.
    m_child.reset();
    m_copy.reset();
    OperationResult ended;
    // A missing module or file still ends the operation as ok: the check found its answer. Only
    // the verdict `failed` makes it a failed operation.
    ended.outcome = outcome.verdict == CheckVerdict::failed ? OperationOutcome::failed : OperationOutcome::ok;
    if (m_operation) m_operations.end_operation(ended);
    m_operation = nullptr;
    const QString report = check_report_text(outcome);
    // For `failed` the report already holds these lines, so they are not written twice.
    if (!outcome.last_lines.isEmpty() && outcome.verdict != CheckVerdict::failed)
        m_console.write(QStringLiteral("What it printed last:\n%1\n").arg(outcome.last_lines));
    m_console.write(report + QLatin1Char('\n'));
    // Empty after a failed copy, for example, where no time was measured.
    if (const QString start_up = start_up_text(outcome.start_up); !start_up.isEmpty())
        m_console.write(start_up + QLatin1Char('\n'));
    // Without a recorded size this line is simply left out.
    if (const std::optional<RecordedSize> size = load_recorded_size(m_build.current_build_folder()))
        m_console.write(
            QStringLiteral("Program size: %1 (Build > Program Size... lists its largest packages).\n")
                .arg(size_text(size->bytes)));
    if (m_one_file)
        m_console.write(one_file_cost_text(outcome.start_up, m_workbench.host.os_family) + QLatin1Char('\n'));
    m_workbench.log.log_event(QStringLiteral("Check Built Program"), report);
    offer_fix(outcome, report);
    Q_EMIT checked(outcome);
}

// Tells of the error for each of the three bad verdicts, but offers a fix only for a missing
// module or file, where the name to add is known.
void CheckBuiltProgram::offer_fix(const CheckOutcome& outcome, const QString& report) {
    const QString title = QStringLiteral("Check Built Program");
    if (outcome.verdict == CheckVerdict::passed || outcome.verdict == CheckVerdict::still_running) return;
    // Sent before the question, so the error is passed on even when the fix is declined. The crash
    // report's full text is preferred to the last lines.
    Q_EMIT error_found(QStringLiteral("Built program check"), report, outcome.place, m_document.text(),
                       outcome.crash_report.isEmpty() ? outcome.last_lines : outcome.crash_report);
    if (outcome.verdict == CheckVerdict::failed) return;
    const bool module = outcome.verdict == CheckVerdict::missing_module;
    const QString question =
        module
            ? QStringLiteral("\n\nAdd %1 to this project's hidden imports and build again?").arg(outcome.name)
            : QStringLiteral("\n\nAdd %1 to this project's data files and build again?").arg(outcome.name);
    if (!m_workbench.dialogs.ask_yes_no(title, report + question)) return;

    const QString build_folder = m_build.current_build_folder();
    // When nothing is stored yet, this keeps the kind of the last build. Starting from plain
    // defaults could turn a windowed or one-file program into another kind on the rebuild.
    BuildOptions options = stored_or_as_built(build_folder, safe_project_name(m_workbench.current_file),
                                              m_workbench.host.os_family);
    if (module) {
        // The name is added once, however often the same fix is accepted.
        if (!options.hidden_imports.contains(outcome.name)) options.hidden_imports << outcome.name;
    } else {
        // Each data entry pairs the file with its folder in the program, so the script finds it at
        // the same relative path: "data/a.csv" goes to "data", and a bare "a.csv" to ".".
        const QString folder = QFileInfo(outcome.name).path();
        options.data.append({outcome.name, folder.isEmpty() ? QStringLiteral(".") : folder});
    }
    // Builds only once the options are stored, as a build without the addition would fail the same
    // way.
    if (store_build_options(m_workbench, build_folder, options, title)) m_build.build_exe();
}
