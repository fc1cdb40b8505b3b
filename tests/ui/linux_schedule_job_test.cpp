#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"
#include "ui/main_window_views.h"
#include "ui/schedule_dialog_checks.h"

#include "support/scoped_variable.h"

#include "app/workbench.h"
#include "scheduling/linux_schedule.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

const QString linux_standin_folder = fixtures_dir() + QStringLiteral("/linux_scheduler");
// The same text goes into the project file and the editor, so the editor agrees with the saved
// project.
const QString job_code = QStringLiteral("print('sales')\n");

// The real window on Linux with the stand-in systemctl and crontab on its PATH, and a saved project
// "daily_sales-report.py" in a folder with a space.
struct LinuxScheduleFixture : WindowFixture {
    QString systemctl_record; // each systemctl call, one a line
    QString crontab_file;     // the user's crontab as the stand-in keeps it
    QString project;
    ScopedVariable session;
    ScopedVariable systemctl_exit;
    ScopedVariable crontab_exit;
    // These two begin empty; the constructor's body puts in the real paths with qputenv once it
    // has built them from the home folder.
    ScopedVariable record{"SYSTEMCTL_RECORD", QByteArray()};
    ScopedVariable table{"CRONTAB_FILE", QByteArray()};

    // The environment is read when the window starts: the stand-ins' settings come first.
    explicit LinuxScheduleFixture(bool systemd_session = true, const QString& search_path = linux_standin_folder,
                                  const QByteArray& tools_exit_with = "0")
        : session("SYSTEMCTL_USER_SESSION", systemd_session ? "yes" : "no"),
          systemctl_exit("SYSTEMCTL_EXIT", tools_exit_with), crontab_exit("CRONTAB_EXIT", tools_exit_with) {
        home.set_os_family(OsFamily::linux_other);
        home.set_search_path(search_path);
        systemctl_record = home.path() + QStringLiteral("/systemctl_calls.txt");
        crontab_file = home.path() + QStringLiteral("/crontab.txt");
        qputenv("SYSTEMCTL_RECORD", systemctl_record.toLocal8Bit());
        qputenv("CRONTAB_FILE", crontab_file.toLocal8Bit());
        start();
        // The folder's space and the file name's underscore and hyphen matter: later checks depend
        // on the quoting of the path and on the readable project name made from it.
        project = home.write_file(QStringLiteral("My Jobs/daily_sales-report.py"), job_code.toUtf8());
        workbench().current_file = project;
        views().text_area->setPlainText(job_code);
    }

    QString unit_folder() const { return home.path() + QStringLiteral("/.config/systemd/user"); }
    QString log_file(const QString& task) {
        return workbench().paths.logs_dir + QStringLiteral("/Scheduled Jobs/") + task +
               QStringLiteral(".log");
    }
    // The split leaves an empty piece after the last newline. Dropping empty pieces lets tests
    // compare the whole list of calls, so an extra call fails as surely as a missing one.
    QStringList systemctl_calls() const {
        QStringList lines = QString::fromLocal8Bit(TestHome::read_file(systemctl_record)).split('\n');
        lines.removeAll(QString());
        return lines;
    }

    // Schedules through the window as a user does: the kind's radio button, the name and the time.
    void schedule(const QString& task, const char* kind, const QString& time = QStringLiteral("09:00"),
                  const std::function<void(QDialog*)>& after = {}) {
        // The watcher must exist before the command runs, since the dialog is filled in while run
        // is under way and the shown flag is read as soon as it returns.
        const WhenDialogShows watch([&](QDialog* dialog) {
            child_named<QRadioButton>(dialog, kind)->setChecked(true);
            child_named<QLineEdit>(dialog, "task_name_entry")->setText(task);
            set_time(dialog, time);
            press_button(dialog, "create_schedule_button");
            // Runs after the button press, so a caller sees the status text and visibility that
            // the attempt left behind.
            if (after) after(dialog);
        });
        run("schedule_job");
        EXPECT_TRUE(watch.shown);
    }
};

// Follows the form in which boxes() lists a message: kind, title and text, parted by " | ".
QString success_box(const QString& task, const QString& log) {
    return "information | Schedule Created | Your project has been scheduled.\n\nTask name:\n" + task +
           "\n\nEach run's output is added to:\n" + log +
           "\n\nScheduled Jobs in the Tools menu lists it and can remove it.";
}

} // namespace

TEST(LinuxScheduleJob, TheWindowSaysWhatLinuxDoes) {
    LinuxScheduleFixture f;
    EXPECT_EQ(f.window().commands().action("open_windows_task_scheduler")->text(), "Scheduled Jobs...");
    const WhenDialogShows watch([&](QDialog* dialog) {
        expect_window_in_view(dialog);
        EXPECT_EQ(
            text_of(dialog, "schedule_introduction"),
            "Create a schedule for the project currently open in Brelvik Tessellar. Your computer will run "
            "the saved project automatically at the time you choose, with the Python that Test Program "
            "uses. Brelvik Tessellar does not need to be open.");
        EXPECT_EQ(
            text_of(dialog, "schedule_note"),
            "The schedule is kept as a systemd user timer, which runs while you are logged in. Each run's "
            "output is added to a log file in the Logs folder. Scheduled Jobs lists the jobs Brelvik "
            "Tessellar created and removes them.");
        EXPECT_EQ(child_named<QPushButton>(dialog, "open_task_scheduler_button")->text(),
                  "Scheduled Jobs...");
        EXPECT_EQ(child_named<QRadioButton>(dialog, "schedule_kind_onlogon")->text(), "At login");
        child_named<QRadioButton>(dialog, "schedule_kind_onlogon")->setChecked(true);
        EXPECT_EQ(text_of(dialog, "schedule_kind_help"),
                  "At login: runs once each time you log in, a minute after.");
        // A login job has no time of day, so picking that kind must switch the time entry off.
        EXPECT_FALSE(child_named<QLineEdit>(dialog, "schedule_time_entry")->isEnabled());
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.shown);

    // Without a systemd user session the same dialog turns to crontab: the note changes and the
    // startup kind is worded for it.
    LinuxScheduleFixture cron(false);
    const WhenDialogShows cron_watch([&](QDialog* dialog) {
        EXPECT_TRUE(
            text_of(dialog, "schedule_note").startsWith("The schedule is kept as a line of your crontab."));
        EXPECT_EQ(child_named<QRadioButton>(dialog, "schedule_kind_onstart")->text(), "At startup");
    });
    cron.run("schedule_job");
    EXPECT_TRUE(cron_watch.shown);
}

TEST(LinuxScheduleJob, SystemdTimerForEachKind) {
    // Each case pairs what the user enters with the timer it must produce. " 7:05 " shows that
    // spaces are trimmed and the hour padded, giving 07:05:00. The login timer is enabled without
    // --now, because its minute counts from login and a timer started later than that would fire
    // at once.
    const struct {
        const char* kind;
        QString time;
        QString value;
        QString trigger;
        QString enable;
    } cases[] = {
        {"schedule_kind_daily", " 7:05 ", "DAILY", "OnCalendar=*-*-* 07:05:00\nPersistent=true\n",
         "enable --now"},
        {"schedule_kind_hourly", "", "HOURLY", "OnCalendar=*-*-* *:00:00\nPersistent=true\n", "enable --now"},
        {"schedule_kind_onlogon", "", "ONLOGON", "OnStartupSec=1min\n", "enable"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps unit files, recorded calls and console text from
        // leaking into the next.
        LinuxScheduleFixture f;
        const QString task = QStringLiteral("Sales report");
        const QString unit = job_unit_name(task);
        f.schedule(task, c.kind, c.time);

        const QString log = f.log_file(task);
        EXPECT_EQ(boxes(f.dialogs), QStringList{success_box(task, log)}) << c.kind;
        // The reload has to come first, so that systemd has read the new unit files before it is
        // asked to enable the timer.
        EXPECT_EQ(f.systemctl_calls(),
                  QStringList({"--user daemon-reload", "--user " + c.enable + " " + unit + ".timer"}));
        const QString service =
            QString::fromUtf8(TestHome::read_file(f.unit_folder() + "/" + unit + ".service"));
        const QString timer = QString::fromUtf8(TestHome::read_file(f.unit_folder() + "/" + unit + ".timer"));
        // The newlines on both sides make this match a whole line. The path stands unquoted here
        // even though it contains a space.
        EXPECT_TRUE(service.contains("\nWorkingDirectory=" + QFileInfo(f.project).absolutePath() + "\n"))
            << service.toStdString();
        // The first quote closes the program's path and the next pair encloses the project.
        // Without quotes, "My Jobs" would be split into two arguments.
        EXPECT_TRUE(service.contains("\" \"" + f.project + "\"\n")) << service.toStdString();
        EXPECT_TRUE(
            service.contains("\nStandardOutput=append:" + log + "\nStandardError=append:" + log + "\n"));
        EXPECT_TRUE(timer.contains("\n[Timer]\n" + c.trigger + "\n")) << timer.toStdString();
        EXPECT_TRUE(QFileInfo(log).absoluteDir().exists()); // made before the first run

        // The console names the project in readable form: "daily_sales-report.py" loses its
        // extension, and its underscore and hyphen become spaces.
        QString block =
            "\n--- Schedule Job ---\nProject scheduled: daily sales report\nTask name: Sales report\n"
            "Schedule: " +
            c.value + "\n";
        // Only the daily kind has a time line, and it shows the tidied 07:05, not the text as
        // typed.
        if (c.value == "DAILY") block += "Daily time: 07:05\n";
        block += "Kept as: systemd user timer " + unit + ".timer\nOutput log: " + log + "\n";
        EXPECT_TRUE(f.console_text().contains(block)) << f.console_text().toStdString();
        EXPECT_TRUE(f.console_text().contains("Running: systemctl --user daemon-reload\n"));
    }
}

TEST(LinuxScheduleJob, CrontabKeepsForeignLinesAndReplacesOnlyItsOwn) {
    LinuxScheduleFixture f(false);
    // The user's table deliberately has no newline at its end, so a job line appended without
    // adding one would run into "@daily tidy". The double space shows that foreign lines are kept
    // byte for byte.
    const QByteArray foreign = "MAILTO=me@example.org\n*/5 * * * * /usr/bin/backup  --quiet\n@daily tidy";
    TestHome::write_at(f.crontab_file, foreign);

    f.schedule("Sales", "schedule_kind_daily", "9:30");
    f.schedule("Other", "schedule_kind_onstart");
    // Scheduling Sales a second time must replace its daily line, not add another. The new line
    // goes to the end, which leaves Other first and Sales second.
    f.schedule("Sales", "schedule_kind_hourly");
    const QByteArray table = TestHome::read_file(f.crontab_file);
    ASSERT_TRUE(table.startsWith(foreign + "\n")) << table.toStdString() << f.console_text().toStdString();
    // Skips the foreign text and the newline added after it. Two job lines, each ending in a
    // newline, split into three pieces, the last one empty.
    const QList<QByteArray> ours = table.mid(foreign.size() + 1).split('\n');
    ASSERT_EQ(ours.size(), 3); // two lines and the end
    // Single quotes keep the folder with a space as one argument for the shell that cron starts.
    EXPECT_TRUE(ours[0].startsWith("@reboot cd '" + QFileInfo(f.project).absolutePath().toUtf8() + "' && "));
    // The trailing shell comment carries the job's name and marks the line as one of the program's
    // own.
    EXPECT_TRUE(ours[0].endsWith(" 2>&1 # Brelvik Tessellar scheduled job: Other"));
    EXPECT_TRUE(ours[1].startsWith("0 * * * * cd "));
    EXPECT_TRUE(
        ours[1].contains(" '" + f.project.toUtf8() + "' >> '" + f.log_file("Sales").toUtf8() + "' 2>&1"))
        << ours[1].toStdString();
    EXPECT_EQ(boxes(f.dialogs), QStringList({success_box("Sales", f.log_file("Sales")),
                                             success_box("Other", f.log_file("Other")),
                                             success_box("Sales", f.log_file("Sales"))}));
    EXPECT_TRUE(f.console_text().contains("Kept as: a line of your crontab\n"));
    // The user's table stays out of the console.
    EXPECT_FALSE(f.console_text().contains("backup"));

    // Remove through the list takes out only that job's line.
    f.dialogs.queue(true);
    const WhenDialogShows list(
        [&](QDialog* dialog) {
            auto* jobs = child_named<QListWidget>(dialog, "scheduled_jobs_list");
            // An ASSERT inside the lambda leaves only the lambda; the test goes on after run
            // returns.
            ASSERT_EQ(jobs->count(), 2);
            EXPECT_EQ(jobs->item(0)->text(), "Other \u2014 at startup");
            EXPECT_EQ(jobs->item(1)->text(), "Sales \u2014 every hour");
            jobs->setCurrentRow(1);
            press_button(dialog, "scheduled_jobs_remove");
            EXPECT_EQ(jobs->count(), 1);
        },
        QStringLiteral("scheduled_jobs_dialog"));
    f.run("open_windows_task_scheduler");
    EXPECT_TRUE(list.shown);
    // The file ends as the foreign text, the newline it was given, and the line of Other exactly
    // as it was before the removal.
    EXPECT_EQ(TestHome::read_file(f.crontab_file), foreign + "\n" + ours[0] + "\n");
    EXPECT_EQ(f.dialogs.boxes.last().text, "Remove the scheduled job \"Sales\"? It will not run again.");
}

TEST(LinuxScheduleJob, RemoveATimerJob) {
    LinuxScheduleFixture f;
    f.schedule("Sales", "schedule_kind_daily");
    f.schedule("Other", "schedule_kind_hourly");
    // Clears the calls made while scheduling, so the list compared below holds only those of the
    // removal.
    QFile::remove(f.systemctl_record);
    const QString unit = job_unit_name("Sales");

    // Answers are taken in the order they are queued, so the first press on Remove is declined and
    // the second accepted.
    f.dialogs.queue(false); // the first answer keeps the job
    f.dialogs.queue(true);
    const WhenDialogShows list(
        [&](QDialog* dialog) {
            auto* jobs = child_named<QListWidget>(dialog, "scheduled_jobs_list");
            ASSERT_EQ(jobs->count(), 2);
            // Sales stands second in the list although it was scheduled first. Its 09:00 is the
            // default time of schedule().
            EXPECT_EQ(jobs->item(1)->text(), "Sales \u2014 daily at 09:00");
            jobs->setCurrentRow(1);
            press_button(dialog, "scheduled_jobs_remove");
            EXPECT_EQ(jobs->count(), 2);
            press_button(dialog, "scheduled_jobs_remove");
            EXPECT_EQ(jobs->count(), 1);
            EXPECT_EQ(jobs->item(0)->text(), "Other \u2014 every hour");
        },
        QStringLiteral("scheduled_jobs_dialog"));
    f.run("open_windows_task_scheduler");
    EXPECT_TRUE(list.shown);
    // Two presses but only one set of calls: the declined removal must not reach systemctl. The
    // timer is stopped and disabled, then the reload lets systemd forget its units.
    EXPECT_EQ(f.systemctl_calls(),
              QStringList({"--user disable --now " + unit + ".timer", "--user daemon-reload"}));
    EXPECT_FALSE(QFileInfo::exists(f.unit_folder() + "/" + unit + ".timer"));
    EXPECT_FALSE(QFileInfo::exists(f.unit_folder() + "/" + unit + ".service"));
    // The other job's timer must survive, which shows that the removal goes by the unit name made
    // from the task name.
    EXPECT_TRUE(QFileInfo::exists(f.unit_folder() + "/" + job_unit_name("Other") + ".timer"));
}

TEST(LinuxScheduleJob, RefusalsAndFailures) {
    {
        // Checks on the status line; nothing is registered.
        LinuxScheduleFixture f;
        // Three ways to be malformed: an hour out of range, a wrong separator and no separator at
        // all.
        for (const QString& time : {QStringLiteral("25:00"), QStringLiteral("9.30"), QStringLiteral("0930")})
            f.schedule("Sales", "schedule_kind_daily", time, [&](QDialog* dialog) {
                EXPECT_EQ(text_of(dialog, "schedule_status"), MALFORMED_TIME_PROBLEM) << time.toStdString();
            });
        // A name of one space counts as empty.
        f.schedule(" ", "schedule_kind_hourly", {}, [](QDialog* dialog) {
            EXPECT_EQ(text_of(dialog, "schedule_status"), EMPTY_TASK_NAME_PROBLEM);
        });
        EXPECT_EQ(f.systemctl_calls(), QStringList());
        EXPECT_EQ(boxes(f.dialogs), QStringList());
    }
    {
        // A tool that refuses: its words in the console, the dialog stays open.
        LinuxScheduleFixture f(true, linux_standin_folder, "1");
        // Exit code 1 makes the very first call, the reload, fail, so no success box may appear.
        f.schedule("Sales", "schedule_kind_daily", "09:00", [](QDialog* dialog) {
            EXPECT_EQ(text_of(dialog, "schedule_status"),
                      "The schedule could not be created. See Output / Console for details.");
            EXPECT_TRUE(dialog->isVisible());
        });
        EXPECT_TRUE(
            f.console_text().contains("--- Schedule Job ---\nProject scheduled: daily sales report\n"));
        EXPECT_TRUE(f.console_text().contains("Failed to daemon-reload unit"));
        EXPECT_EQ(boxes(f.dialogs), QStringList());
    }
    {
        LinuxScheduleFixture f(false, linux_standin_folder, "1");
        f.schedule("Sales", "schedule_kind_daily", "09:00", [](QDialog* dialog) {
            EXPECT_EQ(text_of(dialog, "schedule_status"),
                      "The schedule could not be created. See Output / Console for details.");
        });
        // The crontab tool's own message must reach the console, and the refused table must not
        // have been written.
        EXPECT_TRUE(f.console_text().contains("errors in crontab file, can't install.\n"));
        EXPECT_FALSE(QFileInfo::exists(f.crontab_file));
    }
    {
        // Neither scheduler: said before any window opens, and the same for the list.
        LinuxScheduleFixture f(true, QStringLiteral("/nonexistent"));
        // The callback does nothing; the watcher is here only to show that no dialog appeared.
        const WhenDialogShows watch([](QDialog*) {});
        f.run("schedule_job");
        f.run("open_windows_task_scheduler");
        EXPECT_FALSE(watch.shown);
        const QString missing =
            "Scheduling on Linux needs a systemd user session or the crontab program (Debian "
            "package cron), and neither was found on this computer.";
        // Both commands give the same explanation, each under its own title.
        EXPECT_EQ(boxes(f.dialogs), QStringList({"warning | Schedule Job | " + missing,
                                                 "warning | Scheduled Jobs | " + missing}));
    }
}
