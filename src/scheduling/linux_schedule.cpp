/*
 * Turns the schedule form into a LinuxJob and that job into the text of two systemd units or one
 * crontab line, then reads the same texts back to list or remove jobs. No process is started and
 * no file is written here. prepare_linux_job comes first, because the text builders take its times
 * and paths as already checked. Writers and readers share JOB_MARK and the exact wording of a
 * schedule, so a change in systemd_timer_text or crontab_line must be matched in timer_job,
 * crontab_line_task or crontab_schedule. systemd, sh and cron have separate escaping functions,
 * which must not be swapped.
 */
#include "scheduling/linux_schedule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString LOG_FOLDER = QStringLiteral("Scheduled Jobs");

// A task name goes into comments and descriptions, which end at a line break.
QString one_line(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return line;
}

// A break inside a path would end the unit setting or the crontab line early and leave the rest as
// a line of its own, so prepare_linux_job turns such paths down.
bool holds_line_break(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// systemd expands "%" specifiers in every value it reads.
QString systemd_literal(const QString& text) {
    return QString(text).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// One ExecStart word: double quotes with C escapes. systemd expands variables in the arguments, not
// in the program's path, so only there "$" is doubled.
QString systemd_argument(const QString& text, bool is_program) {
    QString escaped = systemd_literal(text);
    // Backslashes go first. In the other order the backslash put before a quote would itself be
    // doubled, and a"b would become a\\"b, which ends the word at the quote.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    if (!is_program) escaped.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// One word for sh: single quotes, a quote inside closed, escaped and reopened.
QString shell_word(const QString& text) {
    // The word it's becomes 'it'\''s'. Nothing else needs escaping, since inside single quotes sh
    // gives a meaning to the closing quote alone.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// cron turns an unescaped "%" of the command into a line break.
QString cron_literal(const QString& text) {
    return QString(text).replace(QLatin1Char('%'), QStringLiteral("\\%"));
}

// Opens both unit files. To systemd it is a comment; timer_job looks for it to recognise a job and
// to get the task name back.
QString job_mark_line(const QString& task_name) {
    return QStringLiteral("# ") + JOB_MARK + one_line(task_name) + QLatin1Char('\n');
}

QString two_digits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The task name a crontab line of ours carries in its closing comment.
std::optional<QString> crontab_line_task(QByteArrayView line) {
    if (line.startsWith('#')) return std::nullopt; // a line the user commented out is theirs
    // The mark is searched for as bytes, with the leading space crontab_line writes. Text is
    // decoded from after the mark on, so the user's other lines need not be valid UTF-8.
    const QByteArray mark = (QStringLiteral(" # ") + JOB_MARK).toUtf8();
    const qsizetype at = QByteArrayView(line).indexOf(mark);
    if (at < 0) return std::nullopt;
    QString name = QString::fromUtf8(line.sliced(at + mark.size()));
    while (name.endsWith(QLatin1Char('\n')) || name.endsWith(QLatin1Char('\r')))
        name.chop(1);
    // Undoes cron_literal, which escaped the name along with the rest of the line: "50\% run"
    // reads back as "50% run".
    return name.replace(QStringLiteral("\\%"), QStringLiteral("%"));
}

// The views keep their "\n", so joining them gives the text back byte for byte: "a\nb" gives "a\n"
// and "b", and an empty text gives no lines. They point into `text`, which must outlive them.
QList<QByteArrayView> lines_with_ends(const QByteArray& text) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        lines.append(QByteArrayView(text).sliced(start, next - start));
        start = next;
    }
    return lines;
}

QString crontab_schedule(QByteArrayView line) {
    if (line.startsWith("@reboot")) return QStringLiteral("at startup");
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() >= 5 && fields.mid(2, 3) == QStringList{"*", "*", "*"}) {
        if (fields[0] == QLatin1String("0") && fields[1] == QLatin1String("*"))
            return QStringLiteral("every hour");
        bool minute_ok = false;
        bool hour_ok = false;
        const int minute = fields[0].toInt(&minute_ok);
        const int hour = fields[1].toInt(&hour_ok);
        if (minute_ok && hour_ok)
            return QStringLiteral("daily at %1:%2").arg(two_digits(hour), two_digits(minute));
    }
    return fields.mid(0, 5).join(QLatin1Char(' '));
}

} // namespace

// The lists are static, so the returned reference stays valid. systemd_timer_text and crontab_line
// compare a job's kind with DAILY and HOURLY and treat any other value as the third kind, so a
// fourth kind would need its own branch in both.
const QList<ScheduleKind>& linux_schedule_kinds(LinuxScheduler scheduler) {
    static const QList<ScheduleKind> timer_kinds = {
        {QStringLiteral("Daily"), QStringLiteral("DAILY"), true,
         QStringLiteral("Daily: runs once per day at the time shown below. A run missed while the computer "
                        "was off or you were logged out follows when you next log in.")},
        {QStringLiteral("Hourly"), QStringLiteral("HOURLY"), false,
         QStringLiteral("Hourly: runs once every hour, on the hour.")},
        {QStringLiteral("At login"), QStringLiteral("ONLOGON"), false,
         QStringLiteral("At login: runs once each time you log in, a minute after.")},
    };
    static const QList<ScheduleKind> crontab_kinds = {
        {QStringLiteral("Daily"), QStringLiteral("DAILY"), true,
         QStringLiteral("Daily: runs once per day at the time shown below, when the computer is on then.")},
        {QStringLiteral("Hourly"), QStringLiteral("HOURLY"), false,
         QStringLiteral("Hourly: runs once every hour, on the hour.")},
        {QStringLiteral("At startup"), QStringLiteral("ONSTART"), false,
         QStringLiteral("At startup: runs once each time the computer starts.")},
    };
    return scheduler == LinuxScheduler::systemd_timer ? timer_kinds : crontab_kinds;
}

ScheduleWording linux_schedule_wording(LinuxScheduler scheduler) {
    const QString kept =
        scheduler == LinuxScheduler::systemd_timer
            ? QStringLiteral("The schedule is kept as a systemd user timer, which runs while you are "
                             "logged in. ")
            : QStringLiteral("The schedule is kept as a line of your crontab. ");
    return {QStringLiteral(
                "Create a schedule for the project currently open in Brelvik Tessellar. Your computer "
                "will run the saved project automatically at the time you choose, with the Python that "
                "Test Program uses. Brelvik Tessellar does not need to be open."),
            kept +
                QStringLiteral("Each run's output is added to a log file in the Logs folder. Scheduled Jobs "
                               "lists the jobs Brelvik Tessellar created and removes them."),
            QStringLiteral("Scheduled Jobs..."), linux_schedule_kinds(scheduler)};
}

// Gives the job, or the message to show for the first check that fails. `time` stays empty for
// kinds other than DAILY.
std::variant<LinuxJob, QString> prepare_linux_job(const ScheduleForm& form, const QStringList& interpreter,
                                                  const QString& project_file, const QString& logs_dir) {
    LinuxJob job;
    job.task_name = form.task_name.trimmed();
    if (job.task_name.isEmpty()) return EMPTY_TASK_NAME_PROBLEM;
    job.kind_value = form.kind_value;
    if (job.kind_value == QLatin1String("DAILY")) {
        const QString time = form.time.trimmed();
        if (!is_daily_time(time)) return MALFORMED_TIME_PROBLEM;
        // Rebuilding the time from its numbers gives two digits for hour and minute, which the
        // pattern in timer_job needs to read the schedule back.
        const int hour = time.section(QLatin1Char(':'), 0, 0).toInt();
        const int minute = time.section(QLatin1Char(':'), 1, 1).toInt();
        if (hour > 23 || minute > 59) return MALFORMED_TIME_PROBLEM;
        job.time = two_digits(hour) + QLatin1Char(':') + two_digits(minute);
    }
    job.command = interpreter + QStringList{project_file};
    job.working_folder = QFileInfo(project_file).absolutePath();
    job.log_file = scheduled_job_log_file(logs_dir, job.task_name);
    // The log path is checked too: its file name has been through one_line, but logs_dir may still
    // hold a break.
    for (const QString& piece : job.command + QStringList{job.log_file})
        if (holds_line_break(piece)) return LINE_BREAK_IN_PATH_PROBLEM;
    return job;
}

QString scheduled_job_log_file(const QString& logs_dir, const QString& task_name) {
    QString file_name = one_line(task_name);
    // A "/" would put the log in a subfolder that is not there, so "web/nightly" gives
    // "web_nightly.log".
    file_name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (file_name == QLatin1String(".") || file_name == QLatin1String("..")) file_name = QStringLiteral("_");
    return QDir(logs_dir).filePath(LOG_FOLDER + QLatin1Char('/') + file_name + QStringLiteral(".log"));
}

// "Nightly Build #2" gives the readable part "nightly-build-2"; a name without ASCII letters or
// digits gives "job". The digest is taken from the name as passed, so "Build 2" and "build-2",
// which read alike, get different digests. Adding and removing must pass the same string to reach
// the same unit.
QString job_unit_name(const QString& task_name) {
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    QString readable = task_name.toLower().replace(other, QStringLiteral("-"));
    while (readable.startsWith(QLatin1Char('-')))
        readable.remove(0, 1);
    // The cut comes before trailing dashes are removed, since the cut itself can leave a dash at
    // the end.
    readable.truncate(40);
    while (readable.endsWith(QLatin1Char('-')))
        readable.chop(1);
    if (readable.isEmpty()) readable = QStringLiteral("job");
    const QByteArray digest = QCryptographicHash::hash(task_name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tessellar-job-%1-%2").arg(readable, QString::fromLatin1(digest.left(8)));
}

QString systemd_service_text(const LinuxJob& job) {
    QStringList command;
    // The list is still empty when the first word is added, which marks that word as the program;
    // the later ones are arguments and get "$" doubled.
    for (const QString& piece : job.command)
        command.append(systemd_argument(piece, command.isEmpty()));
    // The log paths and the working folder take the rest of their line as one value, so they need
    // "%" doubled but no quotes, even when they hold spaces.
    const QString log = systemd_literal(job.log_file);
    // PYTHONUNBUFFERED makes Python write its output as it comes, so the log can be followed
    // during a run.
    return job_mark_line(job.task_name) + QStringLiteral("[Unit]\nDescription=") +
           systemd_literal(JOB_MARK + one_line(job.task_name)) +
           QStringLiteral("\n\n[Service]\nType=oneshot\n") + QStringLiteral("WorkingDirectory=") +
           systemd_literal(job.working_folder) +
           QStringLiteral("\nEnvironment=PYTHONUNBUFFERED=1\nExecStart=") + command.join(QLatin1Char(' ')) +
           QStringLiteral("\nStandardOutput=append:") + log + QStringLiteral("\nStandardError=append:") +
           log + QLatin1Char('\n');
}

// No service is named in the timer: systemd starts the .service of the same base name, so both
// files must take their name from one job_unit_name.
QString systemd_timer_text(const LinuxJob& job) {
    QString trigger;
    // Persistent=true makes systemd remember the last run and catch up on a missed one when the
    // timer is next started. It works with OnCalendar, so the login trigger does without it.
    if (job.kind_value == QLatin1String("DAILY"))
        trigger = QStringLiteral("OnCalendar=*-*-* %1:00\nPersistent=true\n").arg(job.time);
    else if (job.kind_value == QLatin1String("HOURLY"))
        trigger = QStringLiteral("OnCalendar=*-*-* *:00:00\nPersistent=true\n");
    else // a user timer's start-up is the user's login
        trigger = QStringLiteral("OnStartupSec=1min\n");
    return job_mark_line(job.task_name) + QStringLiteral("[Unit]\nDescription=When to run the ") +
           systemd_literal(JOB_MARK + one_line(job.task_name)) + QStringLiteral("\n\n[Timer]\n") + trigger +
           QStringLiteral("\n[Install]\nWantedBy=timers.target\n");
}

QByteArray crontab_line(const LinuxJob& job) {
    QString when;
    // cron wants the minute first, so "09:05" becomes "5 9 * * *"; toInt drops the leading zeros
    // that crontab_schedule puts back.
    if (job.kind_value == QLatin1String("DAILY"))
        when = QStringLiteral("%1 %2 * * *")
                   .arg(job.time.section(QLatin1Char(':'), 1, 1).toInt())
                   .arg(job.time.section(QLatin1Char(':'), 0, 0).toInt());
    else if (job.kind_value == QLatin1String("HOURLY"))
        when = QStringLiteral("0 * * * *");
    else
        when = QStringLiteral("@reboot");
    QStringList command;
    for (const QString& piece : job.command)
        command.append(shell_word(piece));
    // The program starts only if cd succeeds. sh takes the closing "#" part as a comment, so the
    // mark does not reach the program. One arg() call fills all five places in a single pass, so a
    // "%1" inside a path is not replaced in turn.
    const QString line = QStringLiteral("cd %1 && PYTHONUNBUFFERED=1 %2 >> %3 2>&1 # %4%5")
                             .arg(shell_word(job.working_folder), command.join(QLatin1Char(' ')),
                                  shell_word(job.log_file), JOB_MARK, one_line(job.task_name));
    // Escaping for cron comes last and covers the quoted paths and the name together, since cron
    // reads the line before sh does.
    return (when + QLatin1Char(' ') + cron_literal(line)).toUtf8();
}

QByteArray crontab_without_job(const QByteArray& crontab, const QString& task_name) {
    // crontab_line wrote the name through one_line, so the name looked for must be flattened the
    // same way to match.
    const QString wanted = one_line(task_name);
    QByteArray kept;
    // A line without the mark gives nullopt, which differs from any name, so the user's own lines
    // stay. Duplicates of the job all go.
    for (QByteArrayView line : lines_with_ends(crontab))
        if (crontab_line_task(line) != wanted) kept += line;
    return kept;
}

QByteArray crontab_with_job(const QByteArray& crontab, const LinuxJob& job) {
    QByteArray text = crontab_without_job(crontab, job.task_name);
    // Without this the new entry would be joined to the user's last line, spoiling both.
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    return text + crontab_line(job) + '\n';
}

QList<ScheduledJob> crontab_jobs(const QByteArray& crontab) {
    QList<ScheduledJob> jobs;
    for (QByteArrayView line : lines_with_ends(crontab))
        if (const std::optional<QString> name = crontab_line_task(line))
            jobs.append({*name, crontab_schedule(line)});
    return jobs;
}

std::optional<ScheduledJob> timer_job(const QString& timer_text) {
    const QString mark = QStringLiteral("# ") + JOB_MARK;
    const QString first_line = timer_text.section(QLatin1Char('\n'), 0, 0);
    if (!first_line.startsWith(mark)) return std::nullopt;
    ScheduledJob job{first_line.mid(mark.size()), {}};
    // Multiline lets ^ and $ match at line ends inside the unit. The pattern and the two texts
    // below follow systemd_timer_text letter for letter; a marked timer that fits none of them is
    // still listed, with an empty schedule.
    static const QRegularExpression daily(QStringLiteral("^OnCalendar=\\*-\\*-\\* (\\d\\d:\\d\\d):00$"),
                                          QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = daily.match(timer_text); match.hasMatch())
        job.schedule = QStringLiteral("daily at ") + match.captured(1);
    else if (timer_text.contains(QStringLiteral("\nOnCalendar=*-*-* *:00:00\n")))
        job.schedule = QStringLiteral("every hour");
    else if (timer_text.contains(QStringLiteral("\nOnStartupSec=")))
        job.schedule = QStringLiteral("at login");
    return job;
}
