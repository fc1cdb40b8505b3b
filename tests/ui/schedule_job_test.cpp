#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"
#include "ui/main_window_views.h"
#include "ui/schedule_dialog_checks.h"

#include "support/scoped_variable.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/themes.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Used as the search path of a fixture with tools. A fixture without it gets "No such file or
// directory" for schtasks and mmc.
const QString standin_folder = fixtures_dir() + QStringLiteral("/schtasks");
// Differs from the "old\n" that open_project() puts on disk, so the file's content tells whether
// the command saved the editor.
const QString code = QStringLiteral("print('sales')\n");
// The status line when schtasks ran and exited with a failure. A tool that could not be started
// gives another message, see ToolThatCannotRun.
const QString tool_failed =
    QStringLiteral("Windows could not create the schedule. See Output / Console for details.");
// The status line for a time refused before schtasks runs, such as 0930 or 9.30. The check is on
// the shape alone: 25:00 gets past it and is left to the tool.
const QString bad_time = QStringLiteral("Please enter the time as HH:MM, for example 09:00 or 14:30.");

// The real window behaving as Windows, with the stand-in schtasks and mmc on its PATH (unless told
// otherwise) and a saved project "daily_sales-report.py" in a folder with a space.
struct ScheduleFixture : WindowFixture {
    QString arguments_file; // what schtasks was given, one a line
    QString mmc_file;       // what mmc was given
    // Windows finds "schtasks" as "schtasks.exe" through PATHEXT; the environment is read at start.
    ScopedVariable path_ext{"PATHEXT", ".exe"};
    // Empty at first because the path is built from home.path() in the constructor body, which
    // then sets the variable with qputenv(). The same goes for MMC_RECORD.
    ScopedVariable record{"SCHTASKS_RECORD", QByteArray()};
    ScopedVariable mmc_record{"MMC_RECORD", QByteArray()};
    // Success unless a test calls tool_exits_with().
    ScopedVariable exit_status{"SCHTASKS_EXIT", "0"};

    // Sets the run mode, the system, the search path and the record files first and calls start()
    // last, so that the window starts with all of them in place. Without a `mode` the base
    // fixture's run_mode stays, and scheduled commands then use the program itself with
    // --brelvik-run-script.
    explicit ScheduleFixture(OsFamily os = OsFamily::windows, bool tools_on_path = true,
                             std::optional<RunMode> mode = std::nullopt) {
        if (mode) run_mode = *mode;
        home.set_os_family(os);
        if (tools_on_path) home.set_search_path(standin_folder);
        arguments_file = home.path() + QStringLiteral("/schtasks_arguments.txt");
        mmc_file = home.path() + QStringLiteral("/mmc_arguments.txt");
        qputenv("SCHTASKS_RECORD", arguments_file.toLocal8Bit());
        qputenv("MMC_RECORD", mmc_file.toLocal8Bit());
        start();
    }

    // May be called after start(), but must come before the button press that runs schtasks. With
    // 1 the dialog stays open, which lets one session try several entries.
    void tool_exits_with(int status) { qputenv("SCHTASKS_EXIT", QByteArray::number(status)); }

    // A project on disk behind the editor, the editor holding `text`.
    QString open_project(const QString& text = code) {
        const QString path = home.write_file(QStringLiteral("My Jobs/daily_sales-report.py"), "old\n");
        // The current file is set directly and the editor filled separately, so disk and editor
        // differ until the command saves. Both the space in "My Jobs" and the marks in the file
        // name matter to the checks on the command line and the project name.
        workbench().current_file = path;
        views().text_area->setPlainText(text);
        return path;
    }

    // What schtasks was given; empty when it did not run. Each read forgets the run.
    QStringList take_arguments() const {
        const QString text = QString::fromLocal8Bit(TestHome::read_file(arguments_file));
        // Without the removal, a later call would return the arguments of an earlier run even
        // though schtasks had not run again.
        QFile::remove(arguments_file);
        QStringList lines = text.split(QLatin1Char('\n'));
        // The final line break leaves an empty last piece: "/Create\n/F\n" splits into "/Create",
        // "/F" and "". An empty text splits into one empty piece, so dropping it gives the empty
        // list that stands for no run.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
};

// The eight arguments shared by all kinds, in the order schtasks gets them. Tests index into this
// order: the name pair is at 2, the kind pair at 6, and a daily run adds "/ST" and the time from 8
// on. Changing the order means changing the mid() calls too.
QStringList arguments_for(const QString& name, const QString& command, const QString& kind) {
    return {"/Create", "/F", "/TN", name, "/TR", command, "/SC", kind};
}

} // namespace

// Checks the whole dialog before anything is changed, then cancels it. Cancelling must leave
// nothing behind except the save that came before the dialog.
TEST(ScheduleJob, DialogShowsTheProjectAndTheInitialChoice) {
    ScheduleFixture f;
    // Set before the command runs, so the dialog is built under this theme and the colour checks
    // below compare with the same palette.
    f.app->controller().themes.set_theme("night");
    const QString path = f.open_project();
    const Palette& night = theme_palette("night");
    // Declared after the fixture, so it is destroyed first and its timer cannot fire once the
    // window is gone.
    const WhenDialogShows watch([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Schedule Project");
        EXPECT_EQ(dialog->size(), QSize(680, 560));
        EXPECT_EQ(dialog->minimumSize(), QSize(640, 520));
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->parentWidget(), &f.window());
        expect_window_in_view(dialog);

        QLabel* heading = child_named<QLabel>(dialog, "schedule_heading");
        EXPECT_EQ(heading->text(), "Schedule this project");
        EXPECT_EQ(heading->font().pointSize(), 15);
        EXPECT_TRUE(heading->font().bold());
        EXPECT_EQ(
            text_of(dialog, "schedule_introduction"),
            "Create a Windows schedule for the project currently open in Brelvik Tessellar. Windows will "
            "run the saved project automatically at the time you choose. Brelvik Tessellar does not "
            "need to be open.");
        EXPECT_EQ(child_named<QGroupBox>(dialog, "schedule_project_frame")->title(), "Project to schedule");
        // The name comes from the file name: daily_sales-report.py loses its extension, and the
        // underscore and hyphen become spaces. The task name entry starts with the same text.
        EXPECT_EQ(text_of(dialog, "schedule_project_name"), "Project name: daily sales report");
        EXPECT_EQ(text_of(dialog, "schedule_project_file"), "Project file: " + path);
        EXPECT_EQ(child_named<QGroupBox>(dialog, "schedule_settings_frame")->title(), "Schedule settings");
        EXPECT_EQ(text_of(dialog, "task_name_label"), "Task name:");
        EXPECT_EQ(text_of(dialog, "schedule_kind_label"), "Run this project:");
        EXPECT_EQ(text_of(dialog, "schedule_time_label"), "Time for daily run:");

        QLineEdit* name = child_named<QLineEdit>(dialog, "task_name_entry");
        EXPECT_EQ(name->text(), "daily sales report");
        EXPECT_EQ(name->accessibleName(), "Task name");
        QLineEdit* time = child_named<QLineEdit>(dialog, "schedule_time_entry");
        EXPECT_EQ(time->text(), "09:00");
        EXPECT_EQ(time->accessibleName(), "Time for daily run");
        EXPECT_TRUE(time->isEnabled());
        // 44 / 12 is about 3.7, so asking for more than 3 leaves room for the frame and margins
        // that both entries add to their text width.
        EXPECT_GT(name->width(), 3 * time->width()); // 44 characters against 12

        QStringList choices;
        QList<QRadioButton*> radios = dialog->findChildren<QRadioButton*>();
        // findChildren() follows the object tree, not the screen, so sorting by x() is what makes
        // this a check of the order from left to right. x() is relative to the parent, so the
        // comparison relies on the radio buttons sharing one.
        std::sort(radios.begin(), radios.end(),
                  [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x(); });
        for (QRadioButton* radio : radios)
            choices << radio->text() + (radio->isChecked() ? " (chosen)" : "");
        EXPECT_EQ(choices, QStringList({"Daily (chosen)", "Hourly", "At Windows logon"}));
        EXPECT_EQ(text_of(dialog, "schedule_kind_help"), "Daily: runs once per day at the time shown below.");
        EXPECT_EQ(
            text_of(dialog, "schedule_note"),
            "After the schedule is created, Windows Task Scheduler will open so you can see the new task, "
            "change it later, disable it, or remove it.");
        EXPECT_EQ(text_of(dialog, "schedule_status"), "");

        QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        // Sorted by position as well, which lets the checks below use 0 for Create Schedule, 1 for
        // Open Windows Task Scheduler and 2 for Cancel.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList labels;
        for (QPushButton* button : buttons)
            labels << button->text();
        EXPECT_EQ(labels, QStringList({"Create Schedule", "Open Windows Task Scheduler", "Cancel"}));
        // Cancel sits at the right edge, away from the other two.
        EXPECT_GT(buttons[2]->x() - (buttons[1]->x() + buttons[1]->width()), 100);
        EXPECT_TRUE(buttons[0]->font().bold());
        EXPECT_EQ(buttons[0]->font().pointSize(), 10);

        // The theme's colours on labels and frames; the status line in red.
        for (const char* label :
             {"schedule_heading", "schedule_project_name", "task_name_label", "schedule_note"}) {
            QLabel* shown = child_named<QLabel>(dialog, label);
            EXPECT_EQ(shown->palette().color(QPalette::Window).name(), night["frame_bg"]) << label;
            EXPECT_EQ(shown->palette().color(QPalette::WindowText).name(), night["label_fg"]) << label;
        }
        EXPECT_EQ(child_named<QGroupBox>(dialog, "schedule_settings_frame")
                      ->palette()
                      .color(QPalette::Window)
                      .name(),
                  night["frame_bg"]);
        // The status is still empty here, so its colour can be read from the palette but not seen.
        EXPECT_EQ(
            child_named<QLabel>(dialog, "schedule_status")->palette().color(QPalette::WindowText).name(),
            "#b91c1c");

        // The click is delivered before this returns, so the dialog is already hidden when the
        // watcher sets left_open.
        press_button(dialog, "schedule_cancel_button");
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.shown);
    EXPECT_FALSE(watch.left_open);
    EXPECT_EQ(f.take_arguments(), QStringList());
    EXPECT_EQ(boxes(f.dialogs), QStringList());
    EXPECT_EQ(f.shell.opened_paths, QStringList());
    // The project was saved before the dialog opened.
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(path)), code);
}

// Accepts the initial choices unchanged and follows a successful run to its end: the dialog closes
// by itself, a message box confirms the task, and the Task Scheduler console is opened. The two
// cases differ in the command that Windows is told to run.
TEST(ScheduleJob, CreatedScheduleOpensTheTaskScheduler) {
    const struct {
        const char* name;
        bool packaged;
    } cases[] = {{"packaged", true}, {"unpackaged", false}};
    for (const auto& c : cases) {
        // A new fixture for each case, since the run mode has to be known before start(), and
        // boxes, opened paths and console text must not carry over.
        ScheduleFixture f(
            OsFamily::windows, true,
            c.packaged ? std::nullopt
                       : std::optional<RunMode>({false, tessellar_binary(), "/opt/python/bin/python3", {}}));
        const QString path = f.open_project();
        const WhenDialogShows watch([&](QDialog* dialog) { press_button(dialog, "create_schedule_button"); });
        f.run("schedule_job");
        EXPECT_TRUE(watch.shown) << c.name;
        EXPECT_FALSE(watch.left_open) << c.name;

        // The program and the script path are quoted separately. The path contains "My Jobs", so
        // without its quotes the script would be cut at the space when the task runs. The whole
        // command is still a single argument after "/TR".
        const QString command = c.packaged
                                    ? "\"" + tessellar_binary() + "\" --brelvik-run-script \"" + path + "\""
                                    : "\"/opt/python/bin/python3\" \"" + path + "\"";
        EXPECT_EQ(f.take_arguments(),
                  arguments_for("daily sales report", command, "DAILY") + QStringList({"/ST", "09:00"}))
            << c.name;
        EXPECT_EQ(
            boxes(f.dialogs),
            QStringList{
                "information | Schedule Created | Your project has been scheduled.\n\nTask name:\n"
                "daily sales report\n\nWindows Task Scheduler will now open so you can view or edit it."})
            << c.name;
        EXPECT_EQ(f.shell.opened_paths, QStringList{"taskschd.msc"}) << c.name;
        // Compares the end alone, so earlier console text does not matter. The tool's own output
        // follows the lines that describe the schedule.
        EXPECT_TRUE(f.console_text().endsWith(
            "\n--- Schedule Job ---\nProject scheduled: daily sales report\nTask name: daily sales report\n"
            "Schedule: DAILY\nDaily time: 09:00\n"
            "SUCCESS: The scheduled task \"daily sales report\" has successfully been created.\n"))
            << f.console_text().toStdString();
    }
}

// A failed exit must keep the dialog open with the user's entries, report on the status line and
// console, and neither show a message box nor open the Task Scheduler.
TEST(ScheduleJob, RefusedRegistrationKeepsTheDialogOpen) {
    ScheduleFixture f;
    f.tool_exits_with(1);
    f.open_project();
    QString status;
    const WhenDialogShows watch([&](QDialog* dialog) {
        // The spaces around the name are there to be trimmed: schtasks and the console must both
        // get "Sales at dawn".
        child_named<QLineEdit>(dialog, "task_name_entry")->setText("  Sales at dawn ");
        set_time(dialog, "25:00");
        press_button(dialog, "create_schedule_button");
        // Copied while the dialog is open, because the watcher closes it as soon as the action
        // returns.
        status = text_of(dialog, "schedule_status");
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.left_open);
    EXPECT_EQ(status, tool_failed);
    const QStringList arguments = f.take_arguments();
    // Two entries from index 2 are the name pair. mid(6) below starts at "/SC", which skips the
    // command that CreatedScheduleOpensTheTaskScheduler checks.
    EXPECT_EQ(arguments.mid(2, 2), QStringList({"/TN", "Sales at dawn"}));
    EXPECT_EQ(arguments.mid(6), QStringList({"/SC", "DAILY", "/ST", "25:00"}));
    EXPECT_TRUE(f.console_text().endsWith("\n--- Schedule Job ---\nProject scheduled: daily sales report\n"
                                          "Task name: Sales at dawn\nSchedule: DAILY\nDaily time: 25:00\n"
                                          "ERROR: Invalid Start Time.\n"))
        << f.console_text().toStdString();
    EXPECT_EQ(boxes(f.dialogs), QStringList());
    EXPECT_EQ(f.shell.opened_paths, QStringList());
}

TEST(ScheduleJob, TimeAndNameChecksOnTheStatusLine) {
    // The tool refuses every run, so the dialog stays open and one session tries every entry.
    ScheduleFixture f;
    f.tool_exits_with(1);
    f.open_project();
    // Neighbouring rows expect different messages, so a status line left over from the row before
    // fails the check. The blank name comes with a valid time, so its message can only come from
    // the name check.
    const struct {
        QString name;
        QString time;
        QString status;
        QString passed; // the time schtasks got; empty: it did not run
    } cases[] = {
        {"Job", "0930", bad_time, ""},
        {"Job", "9:30", tool_failed, "9:30"},
        {"Job", "9.30", bad_time, ""},
        {"Job", "09:30 ", tool_failed, "09:30"},
        {" ", "09:30", "Please enter a task name.", ""},
        {"Job", "25:00", tool_failed, "25:00"},
    };
    const WhenDialogShows watch([&](QDialog* dialog) {
        for (const auto& c : cases) {
            child_named<QLineEdit>(dialog, "task_name_entry")->setText(c.name);
            set_time(dialog, c.time);
            press_button(dialog, "create_schedule_button");
            // The quotes make a trailing space visible in a failure message: '09:30 ' against
            // '09:30'.
            const std::string label = "'" + c.time.toStdString() + "'";
            EXPECT_EQ(text_of(dialog, "schedule_status"), c.status) << label;
            // Also clears the record for the next row. Otherwise "9.30", which must not reach the
            // tool, would find the arguments left by "9:30".
            const QStringList arguments = f.take_arguments();
            if (c.passed.isEmpty())
                EXPECT_EQ(arguments, QStringList()) << label;
            else
                EXPECT_EQ(arguments.mid(8), QStringList({"/ST", c.passed})) << label;
            EXPECT_TRUE(dialog->isVisible()) << label;
        }
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.left_open);
    // Three of the six rows reach schtasks: "9:30", "09:30 " and "25:00". An entry stopped by the
    // dialog's own checks writes no header.
    EXPECT_EQ(f.console_text().count("--- Schedule Job ---"), 3);
}

// Hourly and logon schedules must ignore the time entry altogether, whatever it holds, and going
// back to Daily must bring its check back.
TEST(ScheduleJob, KindsWithoutATimeDisableTheEntryAndPassNoStartTime) {
    ScheduleFixture f;
    f.tool_exits_with(1);
    const QString path = f.open_project();
    const QString command = "\"" + tessellar_binary() + "\" --brelvik-run-script \"" + path + "\"";
    const struct {
        const char* radio;
        QString kind;
        QString help;
    } cases[] = {
        {"schedule_kind_hourly", "HOURLY",
         "Hourly: runs once every hour, starting after the task is created."},
        {"schedule_kind_onlogon", "ONLOGON", "At Windows logon: runs once each time you sign in to Windows."},
    };
    const WhenDialogShows watch([&](QDialog* dialog) {
        QLineEdit* time = child_named<QLineEdit>(dialog, "schedule_time_entry");
        for (const auto& c : cases) {
            // In the second row the entry is already disabled, but setText() still works, as
            // disabling stops input from the user and not from code.
            set_time(dialog, "not a time"); // no longer read
            child_named<QRadioButton>(dialog, c.radio)->click();
            EXPECT_FALSE(time->isEnabled()) << c.radio;
            EXPECT_EQ(text_of(dialog, "schedule_kind_help"), c.help) << c.radio;
            press_button(dialog, "create_schedule_button");
            // Compares the complete list, so a "/ST" added for these kinds would fail here.
            EXPECT_EQ(f.take_arguments(), arguments_for("daily sales report", command, c.kind)) << c.radio;
            EXPECT_EQ(text_of(dialog, "schedule_status"), tool_failed) << c.radio;
        }
        // The tool's output comes right after the kind, which shows that no "Daily time" line is
        // printed. ONLOGON is the last row, so it ends the console text.
        EXPECT_TRUE(f.console_text().endsWith("Schedule: ONLOGON\nERROR: Invalid Start Time.\n"));
        // Back to Daily: the time counts again.
        child_named<QRadioButton>(dialog, "schedule_kind_daily")->click();
        EXPECT_TRUE(time->isEnabled());
        EXPECT_EQ(text_of(dialog, "schedule_kind_help"), "Daily: runs once per day at the time shown below.");
        press_button(dialog, "create_schedule_button");
        // The entry still holds "not a time", so the shape check refuses it.
        EXPECT_EQ(text_of(dialog, "schedule_status"), bad_time);
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.left_open);
}

// With no schtasks on the search path the tool never starts. The system's error then appears on
// the status line and in the console, unlike a run that ends with a failed exit status.
TEST(ScheduleJob, ToolThatCannotRun) {
    ScheduleFixture f(OsFamily::windows, false);
    f.open_project();
    QString status;
    const WhenDialogShows watch([&](QDialog* dialog) {
        press_button(dialog, "create_schedule_button");
        status = text_of(dialog, "schedule_status");
    });
    f.run("schedule_job");
    EXPECT_TRUE(watch.left_open);
    const QString error = "[Errno 2] No such file or directory: 'schtasks'";
    EXPECT_EQ(status, "Could not create the schedule:\n" + error);
    EXPECT_TRUE(f.console_text().endsWith("\n[Schedule failed] " + error + "\n"));
    // The header belongs to a run that took place, so a failed start must not print it.
    EXPECT_FALSE(f.console_text().contains("--- Schedule Job ---"));
    EXPECT_EQ(boxes(f.dialogs), QStringList());
}

// Both refusals must come before the save as well as before the dialog. The macOS case has real
// code in the editor, so its message can only be due to the system.
TEST(ScheduleJob, RefusalsBeforeTheDialog) {
    const struct {
        const char* name;
        OsFamily os;
        QString editor;
        QString box;
    } cases[] = {
        {"macOS", OsFamily::macos, code,
         "warning | Schedule Job | Scheduling is currently connected to Windows Task Scheduler, so it is "
         "only "
         "available on Windows."},
        {"white space only", OsFamily::windows, " \n\t\n",
         "warning | Schedule Job | There is no project code to schedule."},
    };
    for (const auto& c : cases) {
        ScheduleFixture f(c.os);
        const QString path = f.open_project(c.editor);
        // Does nothing with the dialog, but is still needed: it records whether one appeared, and
        // would close an unexpected one so that the test fails instead of hanging.
        const WhenDialogShows watch([](QDialog*) {});
        f.run("schedule_job");
        EXPECT_FALSE(watch.shown) << c.name;
        EXPECT_EQ(boxes(f.dialogs), QStringList{c.box}) << c.name;
        EXPECT_EQ(TestHome::read_file(path), "old\n") << c.name; // nothing saved
    }
}

// Skips open_project(), so there is text in the editor but no file behind it. The command must
// then ask to save, and goes on to the dialog only when a file was really written.
TEST(ScheduleJob, UnsavedProjectIsSavedFirst) {
    const struct {
        const char* name;
        // The answer to the question; choose_file applies only when this is true, and `dialog`
        // says whether the schedule window is expected.
        bool save;
        bool choose_file;
        bool dialog;
    } cases[] = {
        {"declined", false, false, false},
        {"Save As cancelled", true, false, false},
        {"saved", true, true, true},
    };
    const QString question =
        "yes_no | Save before scheduling | Save this project before creating a schedule?";
    for (const auto& c : cases) {
        ScheduleFixture f;
        f.views().text_area->setPlainText(code);
        const QString target = f.home.path() + "/weekly-mail.py";
        // Answers are queued in the order the boxes ask for them: first yes or no, then the Save
        // As path. An empty path stands for cancelling Save As. No path is queued after a "no",
        // since Save As is not reached.
        f.dialogs.queue(c.save);
        if (c.save) f.dialogs.queue(c.choose_file ? target : QString());
        QString shown_name;
        const WhenDialogShows watch([&](QDialog* dialog) {
            shown_name = text_of(dialog, "schedule_project_name");
            press_button(dialog, "schedule_cancel_button");
        });
        f.run("schedule_job");
        EXPECT_EQ(watch.shown, c.dialog) << c.name;
        QStringList expected{question};
        if (c.save) expected << "save | Save As | untitled.py";
        EXPECT_EQ(boxes(f.dialogs), expected) << c.name;
        if (c.dialog) {
            // weekly-mail.py gives "weekly mail", so the dialog was filled from the file just
            // chosen and not from the suggested untitled.py.
            EXPECT_EQ(shown_name, "Project name: weekly mail") << c.name;
            EXPECT_EQ(QString::fromUtf8(TestHome::read_file(target)), code) << c.name;
        }
        // Holds for the saved case too, because its action cancels the dialog.
        EXPECT_EQ(f.take_arguments(), QStringList()) << c.name;
    }
}

// Goes through the steps in turn: the desktop is asked to open taskschd.msc, mmc is tried if that
// fails, and an error box appears if mmc cannot start either. Other systems get a notice straight
// away.
TEST(ScheduleJob, OpeningTheTaskScheduler) {
    {
        // The desktop opens the console; the dialog's button does the same and leaves the dialog open.
        ScheduleFixture f;
        f.open_project();
        f.run("open_windows_task_scheduler");
        EXPECT_EQ(f.shell.opened_paths, QStringList{"taskschd.msc"});
        const WhenDialogShows watch(
            [](QDialog* dialog) { press_button(dialog, "open_task_scheduler_button"); });
        f.run("schedule_job");
        EXPECT_TRUE(watch.left_open);
        // The list grows over the life of the fixture: one entry from the command and one from the
        // dialog's button.
        EXPECT_EQ(f.shell.opened_paths, QStringList({"taskschd.msc", "taskschd.msc"}));
        EXPECT_EQ(boxes(f.dialogs), QStringList());
    }
    {
        // When the desktop cannot, mmc is started with the console file.
        ScheduleFixture f;
        // Makes the desktop's attempt fail, which is what sends the command on to mmc.
        f.shell.failure = "no association";
        f.run("open_windows_task_scheduler");
        // The command does not wait for mmc to finish, so its record may appear a little later; a
        // direct comparison could read the file too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestHome::read_file(f.mmc_file) == "taskschd.msc\n"; }));
        EXPECT_EQ(boxes(f.dialogs), QStringList());
    }
    {
        // No tools on the search path and a failing desktop, so both ways are closed. The box
        // reports the error from mmc, the last one tried, and not "no association".
        ScheduleFixture f(OsFamily::windows, false);
        f.shell.failure = "no association";
        f.run("open_windows_task_scheduler");
        EXPECT_EQ(boxes(f.dialogs),
                  QStringList{"error | Windows Task Scheduler | Could not open Windows Task "
                              "Scheduler:\n\n[Errno 2] No such file or directory: 'mmc'"});
    }
    {
        ScheduleFixture f(OsFamily::macos);
        f.run("open_windows_task_scheduler");
        EXPECT_EQ(boxes(f.dialogs),
                  QStringList{"information | Windows Task Scheduler | Windows Task Scheduler is "
                              "only available on Windows."});
        // The system is checked first, so the desktop is not asked at all.
        EXPECT_EQ(f.shell.opened_paths, QStringList());
    }
}
