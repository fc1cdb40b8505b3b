/*
 * Checks how a scheduled job becomes systemd units or a crontab line, and how those texts are read
 * back into a list of jobs. The first tests compare names and texts exactly, including the
 * escaping each format needs. The crontab tests carry one table of lines through adding, replacing
 * and removing jobs. The last two hand the results to the real shell and to systemd-analyze, so
 * the quoting is judged by the programs that read it.
 */
#include "scheduling/linux_schedule.h"

#include "support/test_home.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

namespace {

// A job whose every path holds what a unit file or a shell would otherwise read as its own.
LinuxJob awkward_job(const QString& folder) {
    // A percent sign starts a specifier in a unit file and ends the command in a crontab. Dollar
    // signs, quotes, backslashes and spaces matter to the shell, and several of them to systemd
    // too.
    LinuxJob job;
    job.task_name = QStringLiteral("Sales 100% \"done\"");
    job.kind_value = QStringLiteral("DAILY");
    job.time = QStringLiteral("07:05");
    job.command = {folder + QStringLiteral("/venv $HOME/bin/python3"),
                   folder + QStringLiteral("/it's \"100%\" \\ $HOME sure.py")};
    job.working_folder = folder;
    job.log_file = folder + QStringLiteral("/Logs/Scheduled Jobs/Sales 100% \"done\".log");
    return job;
}

// Paths without special characters keep the expected texts readable. The time may be left empty
// for kinds that do not run at a set hour.
LinuxJob plain_job(const QString& name, const QString& kind, const QString& time = {}) {
    LinuxJob job;
    job.task_name = name;
    job.kind_value = kind;
    job.time = time;
    job.command = {QStringLiteral("/env/bin/python"), QStringLiteral("/p/job.py")};
    job.working_folder = QStringLiteral("/p");
    job.log_file = QStringLiteral("/l/") + name + QStringLiteral(".log");
    return job;
}

} // namespace

TEST(LinuxSchedule, FormChecks) {
    const QStringList python = {QStringLiteral("/env/bin/python")};
    // " 9:30 " shows both steps of tidying the time: blanks are trimmed and the hour is padded,
    // giving "09:30". The values 24:00 and 12:60 lie just past the last valid hour and minute.
    const struct {
        QString name;
        QString kind;
        QString time;
        QString project;
        QString problem; // empty: accepted
        QString kept_time;
    } cases[] = {
        {" Sales ", "DAILY", " 9:30 ", "/p/s.py", "", "09:30"},
        {"Sales", "DAILY", "23:59", "/p/s.py", "", "23:59"},
        {"Sales", "DAILY", "00:00", "/p/s.py", "", "00:00"},
        {"Sales", "DAILY", "24:00", "/p/s.py", MALFORMED_TIME_PROBLEM, ""},
        {"Sales", "DAILY", "12:60", "/p/s.py", MALFORMED_TIME_PROBLEM, ""},
        {"Sales", "DAILY", "9.30", "/p/s.py", MALFORMED_TIME_PROBLEM, ""},
        {"Sales", "HOURLY", "nonsense", "/p/s.py", "", ""}, // the time is not read
        {"  ", "DAILY", "09:00", "/p/s.py", EMPTY_TASK_NAME_PROBLEM, ""},
        {"Sales", "ONLOGON", "", "/p/line\nbreak.py", LINE_BREAK_IN_PATH_PROBLEM, ""},
    };
    for (const auto& c : cases) {
        // The result is either a message that says what is wrong or a finished job. The type is
        // asserted before each std::get, which would throw on the other one.
        const auto prepared = prepare_linux_job({c.name, c.kind, c.time}, python, c.project, "/logs");
        if (!c.problem.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<QString>(prepared)) << c.time.toStdString();
            EXPECT_EQ(std::get<QString>(prepared), c.problem);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<LinuxJob>(prepared)) << c.time.toStdString();
        const LinuxJob& job = std::get<LinuxJob>(prepared);
        EXPECT_EQ(job.task_name, c.name.trimmed());
        EXPECT_EQ(job.time, c.kept_time);
        // The script is added after the interpreter's own words, and its folder becomes the
        // working folder: "/p/s.py" gives "/p".
        EXPECT_EQ(job.command, (QStringList{"/env/bin/python", c.project}));
        EXPECT_EQ(job.working_folder, "/p");
        EXPECT_EQ(job.log_file, "/logs/Scheduled Jobs/" + c.name.trimmed() + ".log");
    }
}

TEST(LinuxSchedule, NamesOfUnitsAndLogs) {
    // A unit name is a fixed prefix, the task name in lower case with hyphens, and 8 more
    // characters. Those last 8 keep "Sales report" and "sales-report" apart, whose readable parts
    // are the same.
    EXPECT_TRUE(job_unit_name("Daily Sales Report").startsWith("tessellar-job-daily-sales-report-"));
    EXPECT_EQ(job_unit_name("Daily Sales Report").size(),
              QString("tessellar-job-daily-sales-report-").size() + 8);
    // Names that read alike still get units of their own; the same name always the same unit.
    EXPECT_NE(job_unit_name("Sales report"), job_unit_name("sales-report"));
    EXPECT_EQ(job_unit_name("Sales report"), job_unit_name("Sales report"));
    // Characters outside ASCII are dropped from the readable part. If nothing is left of it, as
    // with "%%%", the word "job" takes its place.
    EXPECT_TRUE(job_unit_name("Überweisung ✓").startsWith("tessellar-job-berweisung-"));
    EXPECT_TRUE(job_unit_name("%%%").startsWith("tessellar-job-job-"));
    // A slash would make a subfolder and ".." would lead out of the log folder, so both are
    // replaced by an underscore.
    EXPECT_EQ(scheduled_job_log_file("/l", "a/b"), "/l/Scheduled Jobs/a_b.log");
    EXPECT_EQ(scheduled_job_log_file("/l", ".."), "/l/Scheduled Jobs/_.log");
}

TEST(LinuxSchedule, UnitTexts) {
    const LinuxJob job = awkward_job("/home/u/My Jobs");
    // Each line has its own escaping. Percent signs are doubled wherever systemd expands
    // specifiers, but not in the leading comment. Quotes and backslashes are escaped only inside
    // the quoted words of ExecStart; the folder and log paths stand unquoted, spaces included. The
    // dollar sign is doubled in the script's argument but stays single in the program path, where
    // systemd does not substitute variables.
    EXPECT_EQ(systemd_service_text(job),
              "# Brelvik Tessellar scheduled job: Sales 100% \"done\"\n"
              "[Unit]\n"
              "Description=Brelvik Tessellar scheduled job: Sales 100%% \"done\"\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "WorkingDirectory=/home/u/My Jobs\n"
              "Environment=PYTHONUNBUFFERED=1\n"
              "ExecStart=\"/home/u/My Jobs/venv $HOME/bin/python3\" "
              "\"/home/u/My Jobs/it's \\\"100%%\\\" \\\\ $$HOME sure.py\"\n"
              "StandardOutput=append:/home/u/My Jobs/Logs/Scheduled Jobs/Sales 100%% \"done\".log\n"
              "StandardError=append:/home/u/My Jobs/Logs/Scheduled Jobs/Sales 100%% \"done\".log\n");

    // Calendar triggers carry Persistent=true, with which systemd makes up for a run missed while
    // the timer was inactive. The login trigger counts from the start of the user's manager, so it
    // has no calendar time to miss.
    const struct {
        QString kind;
        QString trigger;
        QString listed;
    } kinds[] = {
        {"DAILY", "OnCalendar=*-*-* 07:05:00\nPersistent=true\n", "daily at 07:05"},
        {"HOURLY", "OnCalendar=*-*-* *:00:00\nPersistent=true\n", "every hour"},
        {"ONLOGON", "OnStartupSec=1min\n", "at login"},
    };
    for (const auto& k : kinds) {
        // Every kind is given 07:05, but only DAILY uses it: HOURLY still runs at minute 0.
        const LinuxJob timed = plain_job("Sales", k.kind, "07:05");
        const QString timer = systemd_timer_text(timed);
        EXPECT_EQ(timer, "# Brelvik Tessellar scheduled job: Sales\n"
                         "[Unit]\n"
                         "Description=When to run the Brelvik Tessellar scheduled job: Sales\n"
                         "\n"
                         "[Timer]\n" +
                             k.trigger +
                             "\n"
                             "[Install]\n"
                             "WantedBy=timers.target\n");
        // The timer text alone must be enough to list the job, so its name and schedule are read
        // back from it.
        const std::optional<ScheduledJob> listed = timer_job(timer);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(listed->task_name, "Sales");
        EXPECT_EQ(listed->schedule, k.listed);
    }
    // A timer without the job's marks is not listed, so other people's timers stay out of the
    // list.
    EXPECT_FALSE(timer_job("[Unit]\nDescription=someone else's timer\n").has_value());
}

TEST(LinuxSchedule, CrontabKeepsEveryOtherLineByteForByte) {
    // Foreign lines: an environment line, a job, a commented-out copy of one of ours, bytes that are
    // not UTF-8, CR LF, and a last line without its line end.
    const QByteArray foreign_head = "MAILTO=\"\"\r\n"
                                    "*/5 * * * * /usr/bin/backup --quiet\n"
                                    "# 0 9 * * * true # Brelvik Tessellar scheduled job: Sales\n"
                                    "\xff\xfe odd bytes\n";
    const QByteArray foreign_tail = "@daily /usr/bin/cleanup";
    const LinuxJob sales = plain_job("Sales", "DAILY", "09:05");
    const QByteArray first = crontab_with_job(foreign_head + foreign_tail, sales);
    // Cron puts the minute first, so 09:05 becomes "5 9". The job's name stands behind a # at the
    // end: cron passes it on with the command, and the shell skips it as a comment.
    const QByteArray sales_line = "5 9 * * * cd '/p' && PYTHONUNBUFFERED=1 '/env/bin/python' '/p/job.py' >> "
                                  "'/l/Sales.log' 2>&1 # Brelvik Tessellar scheduled job: Sales";
    // The last foreign line had no line end, so one is added first; otherwise the new job would
    // become part of the @daily command.
    EXPECT_EQ(first, foreign_head + foreign_tail + "\n" + sales_line + "\n");

    // A second job stays when the first is scheduled again; only the first's line is replaced.
    const QByteArray second = crontab_with_job(first, plain_job("Other", "ONSTART"));
    // Scheduling Sales again removes its old line and appends the new one, so it now comes after
    // Other.
    const QByteArray again = crontab_with_job(second, plain_job("Sales", "HOURLY"));
    const QByteArray other_line = "@reboot cd '/p' && PYTHONUNBUFFERED=1 '/env/bin/python' '/p/job.py' >> "
                                  "'/l/Other.log' 2>&1 # Brelvik Tessellar scheduled job: Other";
    const QByteArray hourly_line = "0 * * * * cd '/p' && PYTHONUNBUFFERED=1 '/env/bin/python' '/p/job.py' >> "
                                   "'/l/Sales.log' 2>&1 # Brelvik Tessellar scheduled job: Sales";
    EXPECT_EQ(again, foreign_head + foreign_tail + "\n" + other_line + "\n" + hourly_line + "\n");

    const QList<ScheduledJob> jobs = crontab_jobs(again);
    // The commented-out copy in the foreign lines ends with the same mark but is not counted as a
    // job.
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].task_name, "Other");
    EXPECT_EQ(jobs[0].schedule, "at startup");
    EXPECT_EQ(jobs[1].task_name, "Sales");
    EXPECT_EQ(jobs[1].schedule, "every hour");
    EXPECT_EQ(crontab_jobs(first)[0].schedule, "daily at 09:05");

    // The line end added after the last foreign line stays when the job goes.
    EXPECT_EQ(crontab_without_job(again, "Sales"), foreign_head + foreign_tail + "\n" + other_line + "\n");
    // Removing an unknown name gives back the same bytes.
    EXPECT_EQ(crontab_without_job(again, "Nobody"), again);
    // An empty crontab gets no blank line before its first job.
    EXPECT_EQ(crontab_with_job(QByteArray(), sales), sales_line + "\n");
}

// The crontab line's command, as cron hands it to sh, runs the script from its folder with the
// awkward paths intact and adds its output to the log.
TEST(LinuxSchedule, CrontabCommandRunsThroughTheShell) {
    TestHome home;
    const QString folder = home.path() + QStringLiteral("/My $Jobs 'x' 100%");
    LinuxJob job = awkward_job(folder);
    // Replaces the made-up interpreter with a real one, so the line can run. The script's path
    // keeps its quotes, percent sign and backslash.
    job.command = {QStringLiteral("/usr/bin/python3"), folder + QStringLiteral("/it's \"100%\" \\ sure.py")};
    job.task_name = QStringLiteral("Sales 50% off");
    home.write_at(job.command[1], "import os\nprint('ran in', os.getcwd())\n");
    // The shell's >> creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(job.log_file).absolutePath());
    // Text from before the run shows whether the log is appended to or overwritten.
    home.write_at(job.log_file, "earlier run\n");

    const QByteArray line = crontab_line(job);
    ASSERT_TRUE(line.startsWith("5 7 * * * "));
    // cron: an unescaped % ends the command; "\%" is a literal %.
    QByteArray command = line.mid(QByteArray("5 7 * * * ").size());
    // replace() changes `command` itself: once each escaped percent sign is taken out, one that
    // remains was left bare and would cut the command short in cron.
    ASSERT_FALSE(command.replace("\\%", "").contains('%'));
    // Does cron's part by turning "\%" back into "%", so that sh gets the same text it would get
    // from cron.
    const QString as_cron_passes_it = QString::fromUtf8(line.mid(QByteArray("5 7 * * * ").size()))
                                          .replace(QStringLiteral("\\%"), QStringLiteral("%"));
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), as_cron_passes_it});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // The script prints its own working folder, so this one comparison covers the cd, the quoting
    // of the paths and the appending.
    EXPECT_EQ(TestHome::read_file(job.log_file), "earlier run\nran in " + folder.toUtf8() + "\n");
    // "50%" is stored escaped and must be unescaped when listed. value(0) gives an empty job if
    // none was found, so the check fails instead of reading past the end.
    EXPECT_EQ(crontab_jobs(line + "\n").value(0).task_name, "Sales 50% off");
}

// systemd reads the units back as written: the calendar, the quoted command and the log path.
TEST(LinuxSchedule, SystemdAcceptsTheUnits) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed";
    QProcess calendar;
    // These are the same calendar texts that UnitTexts expects for 07:05 daily and for every hour.
    calendar.start(analyze, {QStringLiteral("calendar"), QStringLiteral("*-*-* 07:05:00"),
                             QStringLiteral("*-*-* *:00:00")});
    ASSERT_TRUE(calendar.waitForFinished(30000));
    EXPECT_EQ(calendar.exitCode(), 0) << calendar.readAllStandardError().toStdString();

    TestHome home;
    const LinuxJob job = awkward_job(home.path() + QStringLiteral("/My Jobs"));
    // The verify step also checks that the program in ExecStart exists and can be executed, so a
    // stub is put at that path and given the execute permission.
    home.write_at(job.command[0], "#!/bin/sh\n");
    QFile::setPermissions(job.command[0], QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString units = home.path() + QStringLiteral("/units");
    // Both files share one base name because the timer names no unit: systemd then starts the
    // service called the same as the timer.
    home.write_at(units + QStringLiteral("/tessellar-job-check.service"), systemd_service_text(job).toUtf8());
    home.write_at(units + QStringLiteral("/tessellar-job-check.timer"), systemd_timer_text(job).toUtf8());
    QProcess verify;
    verify.setWorkingDirectory(units);
    // Checked as user units, with --man=no to leave out the lookup of manual pages.
    verify.start(analyze, {QStringLiteral("--user"), QStringLiteral("verify"), QStringLiteral("--man=no"),
                           units + QStringLiteral("/tessellar-job-check.timer"),
                           units + QStringLiteral("/tessellar-job-check.service")});
    ASSERT_TRUE(verify.waitForFinished(30000));
    // It reads the units without a running user manager, but needs a runtime folder to start.
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
}
