/*
 * Turns the project open in the editor into a scheduled job and opens the place where such jobs
 * can be viewed. schedule_job() checks the platform and the editor, saves the file and then hands
 * over to the Linux helper or shows the Windows dialog. The dialog's callbacks lead back here:
 * create_schedule() validates the form, runs schtasks behind a busy box and reports to the status
 * line and the console. After a success it closes the dialog and opens the Task Scheduler console.
 * The file must be saved before its title and path are read.
 */
#include "scheduling/schedule_job.h"

#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/project_files.h"
#include "platform/child_process.h"
#include "platform/executable_search.h"
#include "platform/failure.h"
#include "scheduling/schedule_dialog.h"
#include "scheduling/task_schedule.h"
#include "ui/busy_indicator.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/theme_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <exception>
#include <variant>

namespace {

const QString SCHEDULE_TITLE = QStringLiteral("Schedule Job");
const QString SCHEDULER_TITLE = QStringLiteral("Windows Task Scheduler");
const QString SCHEDULER_CONSOLE = QStringLiteral("taskschd.msc");
const QString BUSY_MESSAGE = QStringLiteral("Creating the Windows schedule...");

// Shared by both program lookups, so a missing tool reads the same in either place: for schtasks
// the text ends in 'schtasks'.
QString not_found(const QString& program) {
    return QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(program);
}

} // namespace

// The collaborators are kept as references and must outlive this object. `python` is passed on to
// the Linux helper and not kept here.
ScheduleJob::ScheduleJob(Workbench& workbench, QWidget& window, ConsoleView& console,
                         EditorDocument& document, ThemeController& themes, ProjectFiles& files,
                         WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_themes(themes),
      m_files(files), m_linux(workbench, window, console, themes, python) {}

// Both handlers capture this object, so it has to live as long as the commands can be triggered.
void ScheduleJob::register_commands(CommandRegistry& commands) {
    commands.add(cmd::schedule_job).text(QStringLiteral("Schedule Job")).on_triggered([this] {
        schedule_job();
    });
    commands.add(cmd::open_windows_task_scheduler)
        .text(worded(wording::tools_menu_schedules, m_workbench.host.os_family))
        .on_triggered([this] { open_windows_task_scheduler(); });
}

void ScheduleJob::schedule_job() {
    const bool on_linux = m_workbench.host.os_family == OsFamily::linux_other;
    if (m_workbench.host.os_family != OsFamily::windows && !on_linux) {
        m_workbench.dialogs.show_warning(SCHEDULE_TITLE,
                                         QStringLiteral("Scheduling is currently connected to Windows Task "
                                                        "Scheduler, so it is only available on Windows."));
        return;
    }
    // Text of nothing but white space counts as empty. The test comes before the save, so an empty
    // editor is not written to disk on the way to a refusal.
    if (m_document.text().trimmed().isEmpty()) {
        m_workbench.dialogs.show_warning(SCHEDULE_TITLE,
                                         QStringLiteral("There is no project code to schedule."));
        return;
    }
    // A new project has no path until it has been saved, and the title and path below are taken
    // from current_file. When the save is declined or does not succeed, the command ends here.
    if (!project_saved_for_schedule()) return;

    // The path is made absolute because the scheduler runs the command later, when this program's
    // working directory no longer applies.
    const QString project_title = human_project_title(m_workbench.current_file);
    const QString project_file =
        QDir::toNativeSeparators(QFileInfo(m_workbench.current_file).absoluteFilePath());
    if (on_linux) {
        m_linux.open_dialog(project_title, project_file);
        return;
    }

    // The dialog lives on the stack and exec() returns once it is closed, so the callback may hold
    // a reference to it: the callback is a member of that same dialog.
    ScheduleDialog dialog(&m_window, m_themes.palette(), windows_schedule_wording(), project_title,
                          project_file);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.create_schedule = [this, &dialog, project_title, project_file] {
        create_schedule(dialog, project_title, project_file);
    };
    dialog.open_task_scheduler = [this] { open_windows_task_scheduler(); };
    dialog.exec();
}

// An untitled project is saved after a question, and answering No gives false. A project that
// already has a file is saved without asking, so the scheduled run gets the text now in the
// editor.
bool ScheduleJob::project_saved_for_schedule() {
    if (m_workbench.current_file.isEmpty()) {
        if (!m_workbench.dialogs.ask_yes_no(QStringLiteral("Save before scheduling"),
                                            QStringLiteral("Save this project before creating a schedule?")))
            return false;
        return m_files.save_file_as();
    }
    return m_files.save_file();
}

// Each failure leaves the dialog open with its entries intact, so the user can correct them and
// try again; the dialog is accepted after an exit code of 0.
void ScheduleJob::create_schedule(ScheduleDialog& dialog, const QString& project_title,
                                  const QString& project_file) {
    const std::variant<ScheduleRequest, QString> prepared =
        prepare_schedule_request(dialog.form(), scheduled_task_command(m_workbench.mode, project_file));
    // A problem with the form goes to the status line alone: no tool has run, so there is nothing
    // for the console.
    if (const auto* problem = std::get_if<QString>(&prepared)) {
        dialog.set_status(*problem);
        return;
    }
    const ScheduleRequest& request = std::get<ScheduleRequest>(prepared);

    const auto failed = [&](const QString& error) {
        dialog.set_status(QStringLiteral("Could not create the schedule:\n%1").arg(error));
        m_console.write(QStringLiteral("\n[Schedule failed] %1\n").arg(error));
    };
    try {
        // Searched for here so that a missing tool gets its own message before a child process is
        // attempted.
        const QString program = find_executable_on_path(
            QStringLiteral("schtasks"), m_workbench.host.environment, m_workbench.host.os_family);
        if (program.isEmpty()) {
            failed(not_found(QStringLiteral("schtasks")));
            return;
        }
        ChildProcessRequest child;
        child.program = program;
        child.arguments = request.arguments;
        // schtasks is a console program; its window would otherwise appear in front of the dialog.
        child.hidden_window = true;
        child.timeout_ms = 0; // schtasks decides how long it takes
        // On a worker behind the busy box, so that the window keeps painting while the tool runs.
        const ChildProcessResult result =
            run_behind_busy_indicator(&dialog, SCHEDULE_TITLE, BUSY_MESSAGE, child);
        // This covers a run that did not complete properly. A tool that ran and refused is told
        // apart further down by its exit code.
        if (result.outcome != ChildOutcome::ok) {
            failed(result.error_message);
            return;
        }

        // Written before the exit code is examined, because the failure message below sends the
        // user to the console for the tool's own words.
        m_console.write(
            schedule_console_block(project_title, request, result.standard_output, result.standard_error));
        if (result.exit_code != 0) {
            dialog.set_status(
                QStringLiteral("Windows could not create the schedule. See Output / Console for details."));
            return;
        }
        m_workbench.dialogs.show_information(
            QStringLiteral("Schedule Created"),
            QStringLiteral("Your project has been scheduled.\n\nTask name:\n%1\n\n"
                           "Windows Task Scheduler will now open so you can view "
                           "or edit it.")
                .arg(request.task_name));
        // accept() hides the dialog, but exec() in schedule_job returns only after this callback
        // has finished, so the console is opened first.
        dialog.accept();
        open_windows_task_scheduler();
    } catch (const std::exception& failure) {
        // This code runs inside a button's click handler, and an exception must not travel through
        // Qt's event loop. It is reported like any other failure.
        failed(describe_failure(failure).message);
    }
}

void ScheduleJob::open_windows_task_scheduler() {
    if (m_workbench.host.os_family == OsFamily::linux_other) {
        m_linux.show_scheduled_jobs();
        return;
    }
    if (m_workbench.host.os_family != OsFamily::windows) {
        m_workbench.dialogs.show_information(
            SCHEDULER_TITLE, QStringLiteral("Windows Task Scheduler is only available on Windows."));
        return;
    }
    // An empty result means the desktop took the request. Otherwise mmc is started directly, and
    // if that fails too, its error is the one shown.
    if (m_workbench.shell.open_path(SCHEDULER_CONSOLE).isEmpty()) return;
    const QString error = start_management_console();
    if (error.isEmpty()) return;
    m_workbench.dialogs.show_error(SCHEDULER_TITLE,
                                   QStringLiteral("Could not open Windows Task Scheduler:\n\n%1").arg(error));
}

// Returns its error as text, with empty for success, the same convention open_path is read by
// above.
QString ScheduleJob::start_management_console() {
    const QString program = find_executable_on_path(QStringLiteral("mmc"), m_workbench.host.environment,
                                                    m_workbench.host.os_family);
    if (program.isEmpty()) return not_found(QStringLiteral("mmc"));
    // Detached and without the hidden-window options: the console is there to be seen.
    QProcess console;
    console.setProgram(program);
    console.setArguments({SCHEDULER_CONSOLE});
    // Started detached, the console does not depend on the local QProcess object and stays open
    // after this function returns.
    if (!console.startDetached()) return console.errorString();
    return {};
}
