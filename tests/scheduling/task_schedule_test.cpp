/*
 * Checks the scheduling helpers by comparing what they return: a script path becomes a readable
 * title, the typed fields become either a request with its argument list or a message for the
 * user, and a run mode becomes the command line to schedule. The request tests share one fixed
 * task command and one builder of the leading arguments, so each case spells out just what its
 * schedule kind adds. The last test covers the text block that reports the outcome.
 */
#include "scheduling/task_schedule.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// Each path carries its own quotes inside the string, because the whole command travels as the
// single argument after /TR.
const QString task_command = QStringLiteral("\"/opt/t/tessellar\" --brelvik-run-script \"/p/job.py\"");

// The order matters, as QStringList compares position by position. A daily request appends /ST and
// the time to this list; the other kinds end with /SC and their kind.
QStringList base_arguments(const QString& name, const QString& kind) {
    return {"/Create", "/F", "/TN", name, "/TR", task_command, "/SC", kind};
}

} // namespace

// Folder and last extension go first, then each run of underscores, hyphens and white space
// becomes one space and the ends are trimmed: "my__big--job .py" gives "my big job". If nothing is
// left, as with "___.py" or an empty path, the fallback title is used. A backslash also counts as
// a folder separator.
TEST(HumanProjectTitle, ReadableNameFromTheFileName) {
    const struct {
        QString path;
        QString title;
    } cases[] = {
        {"/home/u/daily_sales-report.py", "daily sales report"},
        {"/home/u/___.py", "Your Python Job"},
        {"/home/u/-_-.py", "Your Python Job"},
        {"", "Your Python Job"},
        {"/home/u/my__big--job .py", "my big job"},
        {"/home/u/  spaced \t name.py", "spaced name"},
        {"/home/u/backup.tar.py", "backup.tar"}, // only the last extension goes
        {"/home/u/.hidden", ".hidden"},          // a leading dot starts no extension
        {"/home/u/noext", "noext"},
        {"C:\\Users\\u\\Projects\\weekly_mail.py", "weekly mail"},
        {"/home/dotted.folder/report", "report"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(human_project_title(c.path), c.title) << c.path.toStdString();
}

TEST(ScheduleKinds, OrderValuesAndHelp) {
    const QList<ScheduleKind>& kinds = schedule_kinds();
    // Stops the test on a wrong size, since the lines below index the list directly.
    ASSERT_EQ(kinds.size(), 3);
    EXPECT_EQ(kinds[0].label, "Daily");
    EXPECT_EQ(kinds[0].value, "DAILY");
    EXPECT_TRUE(kinds[0].uses_time);
    EXPECT_EQ(kinds[0].help_text, "Daily: runs once per day at the time shown below.");
    EXPECT_EQ(kinds[1].label, "Hourly");
    EXPECT_EQ(kinds[1].value, "HOURLY");
    EXPECT_FALSE(kinds[1].uses_time);
    EXPECT_EQ(kinds[1].help_text, "Hourly: runs once every hour, starting after the task is created.");
    EXPECT_EQ(kinds[2].label, "At Windows logon");
    EXPECT_EQ(kinds[2].value, "ONLOGON");
    EXPECT_FALSE(kinds[2].uses_time);
    EXPECT_EQ(kinds[2].help_text, "At Windows logon: runs once each time you sign in to Windows.");
}

TEST(PrepareScheduleRequest, DailyTimeCheck) {
    const struct {
        QString typed;
        QString passed; // empty: refused
    } cases[] = {
        {"09:00", "09:00"}, {"9:30", "9:30"},   {"09:30 ", "09:30"}, {" \t14:30\n", "14:30"},
        {"25:00", "25:00"}, {"99:99", "99:99"}, {"0930", ""},        {"9.30", ""},
        {"9:3", ""},        {"123:00", ""},     {"09:300", ""},      {"", ""},
        {"9 :30", ""},      {"09:30\n1", ""},   {"a9:30", ""},       {"-9:30", ""},
    };
    // Only the shape counts: after trimming, one or two digits, a colon and exactly two digits. So
    // "9:30" passes without being padded and "25:00" passes unchanged, while "9:3" and the inner
    // line break in "09:30\n1" are refused.
    for (const auto& c : cases) {
        const auto prepared = prepare_schedule_request({"Job", "DAILY", c.typed}, task_command);
        if (c.passed.isEmpty()) {
            // The ASSERT must come before std::get, which throws when the variant holds the other
            // alternative.
            ASSERT_TRUE(std::holds_alternative<QString>(prepared)) << c.typed.toStdString();
            EXPECT_EQ(std::get<QString>(prepared),
                      "Please enter the time as HH:MM, for example 09:00 or 14:30.");
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ScheduleRequest>(prepared)) << c.typed.toStdString();
        const ScheduleRequest& request = std::get<ScheduleRequest>(prepared);
        EXPECT_EQ(request.time, c.passed);
        EXPECT_EQ(request.arguments, base_arguments("Job", "DAILY") + QStringList({"/ST", c.passed}))
            << c.typed.toStdString();
    }
}

TEST(PrepareScheduleRequest, TaskNameAndKindsWithoutATime) {
    // The name is checked before the time, and only DAILY reads the time at all.
    const auto blank = prepare_schedule_request({" \t ", "DAILY", "bad"}, task_command);
    ASSERT_TRUE(std::holds_alternative<QString>(blank));
    EXPECT_EQ(std::get<QString>(blank), "Please enter a task name.");

    // An unreadable time must not refuse these kinds: it is dropped, request.time stays empty and
    // no /ST is added.
    for (const QString kind : {"HOURLY", "ONLOGON"}) {
        const auto prepared = prepare_schedule_request({"  My Job  ", kind, "not a time"}, task_command);
        ASSERT_TRUE(std::holds_alternative<ScheduleRequest>(prepared)) << kind.toStdString();
        const ScheduleRequest& request = std::get<ScheduleRequest>(prepared);
        EXPECT_EQ(request.task_name, "My Job");
        EXPECT_EQ(request.time, "");
        EXPECT_EQ(request.arguments, base_arguments("My Job", kind));
    }
}

TEST(ScheduledTaskCommand, PackagedAndUnpackaged) {
    const RunMode packaged{true, "/opt/Brelvik Tessellar/tessellar", {}, {}};
    // The two interpreters differ so that the result shows which one is taken: the first ends up
    // in the command, and the program's own path does not appear.
    const RunMode unpackaged{false, "/opt/Brelvik Tessellar/tessellar", "/venv/bin/python",
                             "/usr/bin/python3"};
    EXPECT_EQ(scheduled_task_command(packaged, "/home/u/My Jobs/sales.py"),
              "\"/opt/Brelvik Tessellar/tessellar\" --brelvik-run-script \"/home/u/My Jobs/sales.py\"");
    EXPECT_EQ(scheduled_task_command(unpackaged, "/home/u/My Jobs/sales.py"),
              "\"/venv/bin/python\" \"/home/u/My Jobs/sales.py\"");
}

TEST(ScheduleConsoleBlock, LinesThenTheToolsOwnText) {
    const ScheduleRequest daily{"Sales", "DAILY", "9:30", {}};
    EXPECT_EQ(schedule_console_block("daily sales", daily, "SUCCESS: done\n", ""),
              "\n--- Schedule Job ---\nProject scheduled: daily sales\nTask name: Sales\nSchedule: DAILY\n"
              "Daily time: 9:30\nSUCCESS: done\n");
    const ScheduleRequest hourly{"Sales", "HOURLY", "", {}};
    EXPECT_EQ(schedule_console_block("daily sales", hourly, "", "ERROR: refused\n"),
              "\n--- Schedule Job ---\nProject scheduled: daily sales\nTask name: Sales\nSchedule: HOURLY\n"
              "ERROR: refused\n");
    // Output and error text are joined in that order with nothing between them, so "out" and "err"
    // end as "outerr"; line breaks come from the tool alone.
    EXPECT_EQ(schedule_console_block("t", hourly, "out", "err"),
              "\n--- Schedule Job ---\nProject scheduled: t\nTask name: Sales\nSchedule: HOURLY\nouterr");
}
