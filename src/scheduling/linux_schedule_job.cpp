/*
 * Runs the two windows for scheduled jobs on Linux, one to create a job and one to list and remove
 * jobs. Both first look for a scheduler, stop with a warning when there is none, and keep using
 * the one found until they close. Creating goes from the form through prepare_linux_job to
 * LinuxSchedulerTools::add; removing goes through LinuxSchedulerTools::remove, both behind a busy
 * indicator. The transcript of the tools goes to the console on success and on failure, while the
 * window shows a short status.
 */
#include "scheduling/linux_schedule_job.h"

#include "app/workbench.h"
#include "operations/script_run.h"
#include "packages/workbench_python.h"
#include "scheduling/schedule_dialog.h"
#include "scheduling/scheduled_jobs_dialog.h"
#include "ui/busy_indicator.h"
#include "ui/console_view.h"
#include "ui/theme_controller.h"

#include <QApplication>
#include <QWidget>

#include <variant>

namespace {

const QString LINUX_SCHEDULE_TITLE = QStringLiteral("Schedule Job");
const QString SCHEDULED_JOBS_TITLE = QStringLiteral("Scheduled Jobs");
const QString NO_LINUX_SCHEDULER =
    QStringLiteral("Scheduling on Linux needs a systemd user session or the crontab program (Debian package "
                   "cron), and neither was found on this computer.");

// The unit name is worked out from the task name again, as add_timer does, so the console names
// the timer that add_timer writes.
QString kept_as(LinuxScheduler scheduler, const QString& task_name) {
    return scheduler == LinuxScheduler::systemd_timer
               ? QStringLiteral("systemd user timer %1.timer").arg(job_unit_name(task_name))
               : QStringLiteral("a line of your crontab");
}

// Used for failed attempts as well as successful ones. The transcript comes last, so a failure
// message written afterwards follows directly on what the tools said.
QString linux_console_block(const QString& project_title, LinuxScheduler scheduler, const LinuxJob& job,
                            const QString& transcript) {
    QString block = QStringLiteral("\n--- Schedule Job ---\n");
    block += QStringLiteral("Project scheduled: %1\n").arg(project_title);
    block += QStringLiteral("Task name: %1\n").arg(job.task_name);
    block += QStringLiteral("Schedule: %1\n").arg(job.kind_value);
    if (job.kind_value == QLatin1String("DAILY")) block += QStringLiteral("Daily time: %1\n").arg(job.time);
    block += QStringLiteral("Kept as: %1\n").arg(kept_as(scheduler, job.task_name));
    block += QStringLiteral("Output log: %1\n").arg(job.log_file);
    return block + transcript;
}

} // namespace

LinuxScheduleJob::LinuxScheduleJob(Workbench& workbench, QWidget& window, ConsoleView& console,
                                   ThemeController& themes, WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_console(console), m_themes(themes), m_python(python) {}

// Returned by value, so callers can copy the tools into the work they hand to the busy indicator.
LinuxSchedulerTools LinuxScheduleJob::tools() const {
    return LinuxSchedulerTools(m_workbench.host.environment, m_workbench.host.home_dir);
}

std::optional<LinuxScheduler> LinuxScheduleJob::find_scheduler(QWidget* owner) {
    const LinuxSchedulerTools finder = tools();
    // detect() may start systemctl and wait for its answer, hence the busy indicator. The lambda
    // holds its own copy of the tools and does not use `this`.
    return run_behind_busy_indicator<std::optional<LinuxScheduler>>(
        owner, LINUX_SCHEDULE_TITLE, QStringLiteral("Looking for the computer's scheduler..."),
        [finder](const BusyOutput&) { return finder.detect(); }, std::nullopt);
}

QStringList LinuxScheduleJob::interpreter_for(const QString& project_file) {
    // The Python Test Program runs scripts with, so a scheduled run sees what pip installed.
    const WorkbenchPython::Ensured python = m_python.ensure_environment();
    if (python.outcome == WorkbenchPython::Outcome::ready) return python.command;
    // Without a ready environment the ordinary script runner is used. Its last word is dropped
    // because prepare_linux_job appends the project file itself.
    QStringList runner = script_runner_command(m_workbench.mode, project_file);
    runner.removeLast();
    return runner;
}

void LinuxScheduleJob::open_dialog(const QString& project_title, const QString& project_file) {
    const std::optional<LinuxScheduler> scheduler = find_scheduler(&m_window);
    if (!scheduler) {
        m_workbench.dialogs.show_warning(LINUX_SCHEDULE_TITLE, NO_LINUX_SCHEDULER);
        return;
    }
    ScheduleDialog dialog(&m_window, m_themes.palette(), linux_schedule_wording(*scheduler), project_title,
                          project_file);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog is captured by reference, which holds because exec() below keeps this function
    // running while the window is open. The scheduler is copied, so the job goes to the same one
    // the window's wording describes.
    dialog.create_schedule = [this, &dialog, scheduler, project_title, project_file] {
        create_schedule(dialog, *scheduler, project_title, project_file);
    };
    dialog.open_task_scheduler = [this] { show_scheduled_jobs(); };
    dialog.exec();
}

void LinuxScheduleJob::create_schedule(ScheduleDialog& dialog, LinuxScheduler scheduler,
                                       const QString& project_title, const QString& project_file) {
    const std::variant<LinuxJob, QString> prepared = prepare_linux_job(
        dialog.form(), interpreter_for(project_file), project_file, m_workbench.paths.logs_dir);
    // A string in place of a job is the reason the form was turned down. No schedule has been
    // written, and the window stays open so the entry can be corrected.
    if (const auto* problem = std::get_if<QString>(&prepared)) {
        dialog.set_status(*problem);
        return;
    }
    const LinuxJob& job = std::get<LinuxJob>(prepared);
    const LinuxSchedulerTools scheduling = tools();
    // Tools, scheduler and job are captured by value, so the work does not depend on this
    // function's locals. The value after the lambda has the shape of a failed outcome, so it would
    // take the failure path below.
    const LinuxSchedulerTools::Outcome outcome = run_behind_busy_indicator<LinuxSchedulerTools::Outcome>(
        &dialog, LINUX_SCHEDULE_TITLE, QStringLiteral("Creating the schedule..."),
        [scheduling, scheduler, job](const BusyOutput&) { return scheduling.add(scheduler, job); },
        {false, false, {}, QStringLiteral("The schedule was left unfinished.")});

    // Written before the outcome is examined, because the refused branch sends the user to the
    // console for the details.
    m_console.write(linux_console_block(project_title, scheduler, job, outcome.transcript));
    if (!outcome.ok) {
        // `refused` means a tool ran and ended with a nonzero status, so its own message is
        // already in the transcript. Other errors, such as a missing program or a failed file
        // write, may not be there, so they go to both the window and the console.
        if (outcome.refused) {
            dialog.set_status(
                QStringLiteral("The schedule could not be created. See Output / Console for details."));
        } else {
            dialog.set_status(QStringLiteral("Could not create the schedule:\n%1").arg(outcome.error));
            m_console.write(QStringLiteral("\n[Schedule failed] %1\n").arg(outcome.error));
        }
        return;
    }
    m_workbench.dialogs.show_information(
        QStringLiteral("Schedule Created"),
        QStringLiteral(
            "Your project has been scheduled.\n\nTask name:\n%1\n\nEach run's output is added to:\n%2\n\n"
            "Scheduled Jobs in the Tools menu lists it and can remove it.")
            .arg(job.task_name, job.log_file));
    // Reached only on success; the failures above return earlier and leave the form open for
    // another try.
    dialog.accept();
}

void LinuxScheduleJob::show_scheduled_jobs() {
    // When opened from the schedule window, that window is the active modal one and must be the
    // owner; from elsewhere the main window is.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &m_window;
    const std::optional<LinuxScheduler> scheduler = find_scheduler(owner);
    if (!scheduler) {
        m_workbench.dialogs.show_warning(SCHEDULED_JOBS_TITLE, NO_LINUX_SCHEDULER);
        return;
    }
    const LinuxSchedulerTools scheduling = tools();
    ScheduledJobsDialog dialog(owner, *scheduler == LinuxScheduler::systemd_timer
                                          ? QStringLiteral("systemd user timers")
                                          : QStringLiteral("your crontab"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The lambdas refer to this function's locals, which stay alive while exec() runs. A crontab
    // that cannot be read gives no jobs, so the list is emptied and the status tells why.
    const auto refresh = [&] {
        const LinuxSchedulerTools::Listing listing = scheduling.list(*scheduler);
        dialog.show_jobs(listing.jobs);
        if (!listing.error.isEmpty())
            dialog.set_status(QStringLiteral("Could not read the scheduled jobs:\n%1").arg(listing.error));
    };
    dialog.remove_job = [&](const QString& task_name) {
        if (!m_workbench.dialogs.ask_yes_no(
                QStringLiteral("Remove Scheduled Job"),
                QStringLiteral("Remove the scheduled job \"%1\"? It will not run again.").arg(task_name)))
            return;
        const LinuxSchedulerTools::Outcome outcome = run_behind_busy_indicator<LinuxSchedulerTools::Outcome>(
            &dialog, SCHEDULED_JOBS_TITLE, QStringLiteral("Removing the scheduled job..."),
            [scheduling, scheduler, task_name](const BusyOutput&) {
                return scheduling.remove(*scheduler, task_name);
            },
            {false, false, {}, QStringLiteral("The removal was left unfinished.")});
        m_console.write(QStringLiteral("\n--- Remove Scheduled Job ---\nTask name: %1\n").arg(task_name) +
                        outcome.transcript);
        dialog.set_status({});
        // The list is read again after a failure too, since a removal can stop halfway, with the
        // timer already disabled or one unit file gone.
        refresh();
        if (outcome.ok) return;
        m_console.write(QStringLiteral("\n[Remove failed] %1\n").arg(outcome.error));
        // Set after refresh(), which may put its own message in the status: the failed removal
        // matters more here and replaces it.
        dialog.set_status(QStringLiteral("Could not remove the job:\n%1").arg(outcome.error));
    };
    // Fills the list once before exec() blocks; later fills come from remove_job.
    refresh();
    dialog.exec();
}
