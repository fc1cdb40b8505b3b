/*
 * Holds the window-free rules of scheduling: a readable title from a file path, the kinds on
 * offer, the command line to run and the schtasks arguments. The functions keep no state beyond
 * constant tables and patterns. A form passes through prepare_schedule_request(), which gives
 * either a complete request or a sentence for the user; the same request later feeds the console
 * report.
 */
#include "scheduling/task_schedule.h"

#include "operations/script_run.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The file name from a path of either separator: a Windows path may reach a test on any host.
QString file_name_of(const QString& path) {
    // A missing separator gives -1, so the later of the two positions wins and a bare name is
    // returned whole. In "C:\jobs/a.py" the slash at 7 beats the backslash at 2, leaving "a.py".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// The name without its last extension; leading dots belong to the name (".env" has no extension).
QString without_last_extension(const QString& name) {
    qsizetype first_non_dot = 0;
    while (first_non_dot < name.size() && name.at(first_non_dot) == QLatin1Char('.'))
        ++first_non_dot;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For ".env" the last dot is at 0 and the first other character at 1, so the name is kept.
    // "a.tar.gz" becomes "a.tar", and a name without a dot gives -1 and is kept too.
    return dot < first_non_dot ? name : name.left(dot);
}

// Quotes let the command line hold a path with spaces as one argument.
QString quoted(const QString& piece) {
    return QLatin1Char('"') + QDir::toNativeSeparators(piece) + QLatin1Char('"');
}

} // namespace

// "daily_sales--report.py" becomes "daily sales report": a run of underscores or hyphens turns
// into one space. A file named "_.py" leaves nothing after trimming and gets the fallback title.
QString human_project_title(const QString& file_path) {
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    // The Unicode option lets white space beyond ASCII, such as a no-break space, collapse as
    // well.
    static const QRegularExpression white_space(QStringLiteral("\\s+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString title = without_last_extension(file_name_of(file_path));
    title.replace(separators, QStringLiteral(" "));
    title.replace(white_space, QStringLiteral(" "));
    title = title.trimmed();
    return title.isEmpty() ? QStringLiteral("Your Python Job") : title;
}

// The order is that of the radio buttons, and the first entry is the default choice. The second
// text is the value schtasks receives after /SC, and the flag says whether the time entry applies.
const QList<ScheduleKind>& schedule_kinds() {
    static const QList<ScheduleKind> kinds = {
        {QStringLiteral("Daily"), QStringLiteral("DAILY"), true,
         QStringLiteral("Daily: runs once per day at the time shown below.")},
        {QStringLiteral("Hourly"), QStringLiteral("HOURLY"), false,
         QStringLiteral("Hourly: runs once every hour, starting after the task is created.")},
        {QStringLiteral("At Windows logon"), QStringLiteral("ONLOGON"), false,
         QStringLiteral("At Windows logon: runs once each time you sign in to Windows.")},
    };
    return kinds;
}

ScheduleWording windows_schedule_wording() {
    return {QStringLiteral(
                "Create a Windows schedule for the project currently open in Brelvik Tessellar. Windows "
                "will run the saved project automatically at the time you choose. Brelvik Tessellar "
                "does not need to be open."),
            QStringLiteral(
                "After the schedule is created, Windows Task Scheduler will open so you can see the new "
                "task, change it later, disable it, or remove it."),
            QStringLiteral("Open Windows Task Scheduler"), schedule_kinds()};
}

// Tests the shape of the text: "9:30" matches, "9:5" does not. The \z anchor also rejects a
// trailing line break, which $ would let through.
bool is_daily_time(const QString& time) {
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,2}:[0-9]{2}\\z"));
    return pattern.match(time).hasMatch();
}

QString scheduled_task_command(const RunMode& mode, const QString& project_file) {
    const QStringList pieces = script_runner_command(mode, project_file);
    // The program and the script are paths that may hold spaces; the runner switch stays bare.
    QStringList line;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // The first piece is the program and the last the script; what stands between them is
        // passed unquoted. A single piece would be both and is still quoted once.
        const bool is_path = i == 0 || i == pieces.size() - 1;
        line.append(is_path ? quoted(pieces.at(i)) : pieces.at(i));
    }
    return line.join(QLatin1Char(' '));
}

// Checks the name before the time, so a form with both wrong reports the name. The trimmed name is
// what goes into the arguments and into later messages.
std::variant<ScheduleRequest, QString> prepare_schedule_request(const ScheduleForm& form,
                                                                const QString& task_command) {
    ScheduleRequest request;
    request.task_name = form.task_name.trimmed();
    if (request.task_name.isEmpty()) return EMPTY_TASK_NAME_PROBLEM;
    request.kind_value = form.kind_value;
    // "/F" replaces a task of the same name without a question.
    request.arguments = {QStringLiteral("/Create"), QStringLiteral("/F"),  QStringLiteral("/TN"),
                         request.task_name,         QStringLiteral("/TR"), task_command,
                         QStringLiteral("/SC"),     request.kind_value};
    // The time is read for the daily kind alone, so leftover text in the disabled entry cannot
    // block an hourly or logon schedule. A daily request has ten arguments, the others eight.
    if (request.kind_value == QLatin1String("DAILY")) {
        request.time = form.time.trimmed();
        if (!is_daily_time(request.time)) return MALFORMED_TIME_PROBLEM;
        request.arguments << QStringLiteral("/ST") << request.time;
    }
    return request;
}

// The time line appears for the daily kind alone, as request.time is left empty for the others.
QString schedule_console_block(const QString& project_title, const ScheduleRequest& request,
                               const QString& standard_output, const QString& standard_error) {
    QString block = QStringLiteral("\n--- Schedule Job ---\n");
    block += QStringLiteral("Project scheduled: %1\n").arg(project_title);
    block += QStringLiteral("Task name: %1\n").arg(request.task_name);
    block += QStringLiteral("Schedule: %1\n").arg(request.kind_value);
    if (request.kind_value == QLatin1String("DAILY"))
        block += QStringLiteral("Daily time: %1\n").arg(request.time);
    // The tool's output is appended unchanged, standard output first, whatever order the two were
    // written in.
    if (!standard_output.isEmpty()) block += standard_output;
    if (!standard_error.isEmpty()) block += standard_error;
    return block;
}
