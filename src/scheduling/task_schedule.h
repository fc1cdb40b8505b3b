#pragma once

#include "app/run_mode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// The readable task name offered for a project file: its name without the last extension, runs of
// "_" and "-" and of white space made one space, trimmed; "Your Python Job" when nothing is left.
QString human_project_title(const QString& file_path);

// One choice of "Run this project:", in the order of the radio buttons.
struct ScheduleKind {
    QString label;     // the radio button's text
    QString value;     // passed to schtasks after "/SC"
    bool uses_time;    // only then the time entry is enabled and "/ST" is passed
    QString help_text; // shown under the choices while the kind is chosen
};

// Daily (the initial choice), Hourly, At Windows logon.
const QList<ScheduleKind>& schedule_kinds();

// The texts of the "Schedule Project" window that depend on where the schedule is kept.
struct ScheduleWording {
    QString introduction;
    QString after_note;
    QString jobs_button; // opens where the user sees the schedules
    QList<ScheduleKind> kinds;
};

ScheduleWording windows_schedule_wording();

inline const QString DEFAULT_DAILY_TIME = QStringLiteral("09:00");
inline const QString EMPTY_TASK_NAME_PROBLEM = QStringLiteral("Please enter a task name.");
inline const QString MALFORMED_TIME_PROBLEM =
    QStringLiteral("Please enter the time as HH:MM, for example 09:00 or 14:30.");

// One or two digits, a colon and two digits, nothing else. The hour and minute ranges are left to
// schtasks, which refuses 25:00 with a message of its own.
bool is_daily_time(const QString& time);

// What the task starts: the script-runner command for the project file as one command line, the
// program's path and the project file quoted. Packaged:
//   "{workbench}" --brelvik-run-script "{project file}"
// unpackaged:
//   "{companion interpreter}" "{project file}"
QString scheduled_task_command(const RunMode& mode, const QString& project_file);

// What the dialog's fields hold when Create Schedule is pressed.
struct ScheduleForm {
    QString task_name; // as typed
    QString kind_value;
    QString time; // as typed; read for kinds that use it only
};

// A form that passed the checks: the trimmed name and time and the arguments for schtasks.
struct ScheduleRequest {
    QString task_name;
    QString kind_value;
    QString time; // empty for kinds without a start time
    QStringList arguments;
};

// The request for schtasks ("/Create /F /TN ... /TR ... /SC ..." and "/ST" for a daily run), or the
// problem to show on the dialog's status line.
std::variant<ScheduleRequest, QString> prepare_schedule_request(const ScheduleForm& form,
                                                                const QString& task_command);

// The block appended to the console after schtasks ran, whatever its outcome; the tool's own
// output follows as it came.
QString schedule_console_block(const QString& project_title, const ScheduleRequest& request,
                               const QString& standard_output, const QString& standard_error);
