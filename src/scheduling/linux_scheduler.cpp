/*
 * Finds the user's scheduler and adds, removes and lists jobs there by running systemctl or
 * crontab and by writing unit files. detect() picks the scheduler, and callers pass that choice
 * back to the other calls. Steps share one Outcome: run() appends to its transcript and sets the
 * error, and the public operation sets `ok` from its last step, so an early return leaves it
 * unset. Crontab changes read the whole table, edit it as bytes and hand it back whole; timer
 * changes pair unit files with a daemon-reload.
 */
#include "scheduling/linux_scheduler.h"

#include "app/atomic_write.h"
#include "platform/child_process.h"
#include "platform/executable_search.h"
#include "platform/failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Applies to each single tool run, so an operation with several steps can take a few times as
// long.
constexpr int TOOL_TIMEOUT_MS = 60 * 1000;

// For the transcript and error messages. The words are not quoted, so the result must not be run
// as a command; run() passes the arguments as a list.
QString command_line(const QString& tool, const QStringList& arguments) {
    return (QStringList{tool} + arguments).join(QLatin1Char(' '));
}

} // namespace

LinuxSchedulerTools::LinuxSchedulerTools(QProcessEnvironment environment, QString home_dir)
    : m_environment(std::move(environment)), m_home_dir(std::move(home_dir)) {}

QString LinuxSchedulerTools::systemd_unit_folder() const {
    const QString config = m_environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // An unset variable gives an empty string, which is not absolute, so it falls back like a
    // relative path does: a home of /home/user gives /home/user/.config/systemd/user.
    const QString base =
        QDir::isAbsolutePath(config) ? config : QDir(m_home_dir).filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("systemd/user"));
}

std::optional<LinuxScheduler> LinuxSchedulerTools::detect() const {
    const QString systemctl =
        find_executable_on_path(QStringLiteral("systemctl"), m_environment, OsFamily::linux_other);
    // Having systemctl is not enough, since the user's own systemd instance may not be running, as
    // in some containers. show-environment succeeds only when that instance answers; otherwise
    // crontab is tried.
    if (!systemctl.isEmpty()) {
        ChildProcessRequest probe;
        probe.program = systemctl;
        probe.arguments = {QStringLiteral("--user"), QStringLiteral("show-environment")};
        probe.environment = m_environment;
        probe.timeout_ms = TOOL_TIMEOUT_MS;
        const ChildProcessResult answer = run_child_process(probe);
        if (answer.outcome == ChildOutcome::ok && answer.exit_code == 0) return LinuxScheduler::systemd_timer;
    }
    if (!find_executable_on_path(QStringLiteral("crontab"), m_environment, OsFamily::linux_other).isEmpty())
        return LinuxScheduler::crontab;
    return std::nullopt;
}

// True means the tool ran and ended with status 0. It does not set outcome.ok, because a caller
// may have more steps to do. `input` goes to the tool's standard input, which is how "crontab -"
// gets its table.
bool LinuxSchedulerTools::run(Outcome& outcome, const QString& tool, const QStringList& arguments,
                              const QByteArray& input) const {
    const QString line = command_line(tool, arguments);
    outcome.transcript += QStringLiteral("Running: %1\n").arg(line);
    ChildProcessRequest request;
    request.program = find_executable_on_path(tool, m_environment, OsFamily::linux_other);
    if (request.program.isEmpty()) {
        outcome.error = QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(tool);
        return false;
    }
    request.arguments = arguments;
    request.environment = m_environment;
    request.timeout_ms = TOOL_TIMEOUT_MS;
    request.standard_input = input;
    const ChildProcessResult result = run_child_process(request);
    outcome.transcript += result.standard_output + result.standard_error;
    if (result.outcome != ChildOutcome::ok) {
        outcome.error = result.error_message;
        return false;
    }
    if (result.exit_code != 0) {
        // Set for a nonzero exit status alone, not for a missing program or a failed start. The
        // window relies on this to tell whether the tool's own words are in the transcript.
        outcome.refused = true;
        outcome.error = QStringLiteral("%1 ended with exit status %2.").arg(line).arg(result.exit_code);
        return false;
    }
    return true;
}

// Gives the table's text or an error, and callers must check the error before writing. The text is
// later piped back as the whole crontab, so taking a failed read for an empty table would wipe out
// the user's other lines.
LinuxSchedulerTools::Crontab LinuxSchedulerTools::read_crontab(Outcome& outcome) const {
    // Read quietly: the user's crontab may hold lines that are none of the console's business.
    ChildProcessRequest request;
    request.program =
        find_executable_on_path(QStringLiteral("crontab"), m_environment, OsFamily::linux_other);
    if (request.program.isEmpty())
        return {{}, QStringLiteral("[Errno 2] No such file or directory: 'crontab'")};
    request.arguments = {QStringLiteral("-l")};
    request.environment = m_environment;
    request.timeout_ms = TOOL_TIMEOUT_MS;
    outcome.transcript += QStringLiteral("Running: crontab -l\n");
    const ChildProcessResult result = run_child_process(request);
    if (result.outcome != ChildOutcome::ok) return {{}, result.error_message};
    // The raw bytes are kept rather than decoded text, so lines that are not valid UTF-8 go back
    // unchanged.
    if (result.exit_code == 0) return {result.raw_standard_output, {}};
    // A user without a crontab yet: crontab says so and fails.
    if (result.standard_error.contains(QStringLiteral("no crontab"))) return {};
    outcome.transcript += result.standard_error;
    outcome.refused = true;
    return {{}, QStringLiteral("crontab -l ended with exit status %1.").arg(result.exit_code)};
}

LinuxSchedulerTools::Outcome LinuxSchedulerTools::add(LinuxScheduler scheduler, const LinuxJob& job) const {
    // The log's folder must exist before the first run: neither systemd nor sh makes it.
    QDir().mkpath(QFileInfo(job.log_file).absolutePath());
    return scheduler == LinuxScheduler::systemd_timer ? add_timer(job) : add_crontab_line(job);
}

LinuxSchedulerTools::Outcome LinuxSchedulerTools::add_timer(const LinuxJob& job) const {
    Outcome outcome;
    const QDir folder(systemd_unit_folder());
    const QString unit = job_unit_name(job.task_name);
    const QString service = folder.filePath(unit + QStringLiteral(".service"));
    const QString timer = folder.filePath(unit + QStringLiteral(".timer"));
    try {
        QDir().mkpath(folder.path());
        // Both files are written before daemon-reload, since systemd does not see new or changed
        // units until it reads them again. Adding a task name a second time writes over the same
        // two files.
        atomic_write_text(service, systemd_service_text(job));
        atomic_write_text(timer, systemd_timer_text(job));
    } catch (const std::exception& failure) {
        outcome.error = describe_failure(failure).message;
        return outcome;
    }
    outcome.transcript += QStringLiteral("Unit files written:\n%1\n%2\n").arg(service, timer);
    if (!run(outcome, QStringLiteral("systemctl"),
             {QStringLiteral("--user"), QStringLiteral("daemon-reload")}))
        return outcome;
    // A login timer that started now would run at once, its start-up being long past: it waits for the
    // next login instead.
    QStringList enable = {QStringLiteral("--user"), QStringLiteral("enable")};
    if (job.kind_value != QLatin1String("ONLOGON")) enable << QStringLiteral("--now");
    // Enabling links the timer into timers.target, as its [Install] section asks, so it starts
    // again with later sessions.
    outcome.ok = run(outcome, QStringLiteral("systemctl"), enable << unit + QStringLiteral(".timer"));
    return outcome;
}

LinuxSchedulerTools::Outcome LinuxSchedulerTools::add_crontab_line(const LinuxJob& job) const {
    Outcome outcome;
    const Crontab current = read_crontab(outcome);
    if (!current.error.isEmpty()) {
        outcome.error = current.error;
        return outcome;
    }
    outcome.ok =
        run(outcome, QStringLiteral("crontab"), {QStringLiteral("-")}, crontab_with_job(current.text, job));
    return outcome;
}

LinuxSchedulerTools::Outcome LinuxSchedulerTools::remove(LinuxScheduler scheduler,
                                                         const QString& task_name) const {
    Outcome outcome;
    if (scheduler == LinuxScheduler::crontab) {
        const Crontab current = read_crontab(outcome);
        if (!current.error.isEmpty()) {
            outcome.error = current.error;
            return outcome;
        }
        outcome.ok = run(outcome, QStringLiteral("crontab"), {QStringLiteral("-")},
                         crontab_without_job(current.text, task_name));
        return outcome;
    }
    const QString unit = job_unit_name(task_name);
    // Disabling comes before the files are deleted, because systemctl needs the unit file to find
    // the links it must remove. If it fails, the files stay and the job is still listed, so the
    // removal can be tried again.
    if (!run(outcome, QStringLiteral("systemctl"),
             {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
              unit + QStringLiteral(".timer")}))
        return outcome;
    const QDir folder(systemd_unit_folder());
    for (const QString& file : {unit + QStringLiteral(".timer"), unit + QStringLiteral(".service")}) {
        // A file that is already gone is passed over, so a removal that stopped between the two
        // files does not fail on the missing one. The job's log is left in place.
        if (folder.exists(file) && !QFile::remove(folder.filePath(file))) {
            outcome.error = QStringLiteral("Could not remove %1.").arg(folder.filePath(file));
            return outcome;
        }
    }
    // Makes systemd drop the deleted units it still holds in memory.
    outcome.ok = run(outcome, QStringLiteral("systemctl"),
                     {QStringLiteral("--user"), QStringLiteral("daemon-reload")});
    return outcome;
}

LinuxSchedulerTools::Listing LinuxSchedulerTools::list(LinuxScheduler scheduler) const {
    Listing listing;
    if (scheduler == LinuxScheduler::crontab) {
        // This outcome is thrown away, so filling the list adds nothing to the console. After a
        // failed read the text is empty and so is the list.
        Outcome quiet;
        const Crontab current = read_crontab(quiet);
        listing.error = current.error;
        listing.jobs = crontab_jobs(current.text);
        return listing;
    }
    // The file name narrows the search, but the mark that timer_job looks for decides, so a
    // foreign timer with a similar name is left out. A missing folder gives no files.
    QDirIterator timers(systemd_unit_folder(), {QStringLiteral("tessellar-job-*.timer")}, QDir::Files);
    while (timers.hasNext()) {
        QFile file(timers.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (const std::optional<ScheduledJob> job = timer_job(QString::fromUtf8(file.readAll())))
            listing.jobs.append(*job);
    }
    // Directory order is not fixed, so timers are sorted by task name; crontab jobs keep the order
    // of their lines.
    std::sort(listing.jobs.begin(), listing.jobs.end(),
              [](const ScheduledJob& a, const ScheduledJob& b) { return a.task_name < b.task_name; });
    return listing;
}
