#pragma once

#include "scheduling/task_schedule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Scheduled runs on Linux, in the two places a desktop keeps them: a systemd user timer (a .service
// and a .timer unit in the user's systemd folder) or, without a systemd user session, a crontab line.
// Everything here is text; running systemctl and crontab is the scheduler's business.

enum class LinuxScheduler { systemd_timer, crontab };

// The kinds of run, in the order of the radio buttons; the values stay those of Windows for Daily and
// Hourly. A systemd timer's third kind runs at each login, a crontab's at each start of the computer.
const QList<ScheduleKind>& linux_schedule_kinds(LinuxScheduler scheduler);

// The window's texts on Linux: what the scheduler keeps, where the output goes, and "Scheduled Jobs..."
// in place of the Task Scheduler.
ScheduleWording linux_schedule_wording(LinuxScheduler scheduler);

// What a scheduled run starts, where, and where its output goes.
struct LinuxJob {
    QString task_name;      // trimmed, as typed
    QString kind_value;     // DAILY, HOURLY, ONLOGON or ONSTART
    QString time;           // DAILY only: "HH:MM", two digits each
    QStringList command;    // the interpreter (with any arguments of its own), then the project file
    QString working_folder; // the project's folder
    QString log_file;       // the run's output and errors are added to its end
};

inline const QString LINE_BREAK_IN_PATH_PROBLEM =
    QStringLiteral("A path of this project holds a line break, which a schedule cannot carry. Save the "
                   "project under another name, then try again.");

// The dialog's choice checked as on Windows. Nothing refuses a time of 25:00 later on Linux, so the
// hour and minute ranges are checked here, with the same message as a malformed time.
std::variant<LinuxJob, QString> prepare_linux_job(const ScheduleForm& form, const QStringList& interpreter,
                                                  const QString& project_file, const QString& logs_dir);

// The file a job's output is added to: `logs_dir`/Scheduled Jobs/{task name}.log, with the characters
// a file name cannot hold made "_".
QString scheduled_job_log_file(const QString& logs_dir, const QString& task_name);

inline const QString JOB_MARK = QStringLiteral("Brelvik Tessellar scheduled job: ");

// "tessellar-job-{readable part}-{8 hex digits of the exact name}": distinct names never share a unit.
QString job_unit_name(const QString& task_name);
QString systemd_service_text(const LinuxJob& job);
QString systemd_timer_text(const LinuxJob& job);

// The crontab with the job's line at its end, after any line this program wrote for the same task
// name is taken out; every other line is kept byte for byte (a last line without its line end gets one).
QByteArray crontab_with_job(const QByteArray& crontab, const LinuxJob& job);
// The crontab without the line this program wrote for the task name.
QByteArray crontab_without_job(const QByteArray& crontab, const QString& task_name);
// The crontab line itself: "MM HH * * *", "0 * * * *" or "@reboot", the command, and the mark.
QByteArray crontab_line(const LinuxJob& job);

// One job this program scheduled, as the list of scheduled jobs shows it.
struct ScheduledJob {
    QString task_name;
    QString schedule; // "daily at 09:00", "every hour", "at login", "at startup"
};

QList<ScheduledJob> crontab_jobs(const QByteArray& crontab);
// The job a timer unit this program wrote describes; nothing for any other unit.
std::optional<ScheduledJob> timer_job(const QString& timer_text);
