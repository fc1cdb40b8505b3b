/*
 * Runs the log commands against a real Workbench whose dialogs and desktop shell only record what
 * they are asked to do. Each test puts files into the logs folder, calls a command, then reads the
 * recorded boxes, paths and addresses. Files must be written before the command runs, since the
 * choice of the latest log depends on what is in the folder and on the modification times set
 * there.
 */
#include "app/log_commands.h"

#include "app/workbench.h"
#include "support/scripted_dialogs.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The workbench is built from the members above it and the commands from the workbench. Members
// are initialised in declaration order, so this order must stay.
struct LogCommandsFixture {
    TestHome home;
    ScriptedDialogs dialogs;
    RecordingDesktopShell shell;
    PythonRuntime python;
    Workbench workbench{home.host(), RunMode{}, {}, dialogs, shell, python};
    LogCommands commands{workbench};

    QString write_log(const QString& name, const QDateTime& modified) {
        const QString path = workbench.paths.logs_dir + "/" + name;
        QDir().mkpath(workbench.paths.logs_dir);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("record\n");
        file.flush(); // before the time is set, or the close would write it anew
        file.setFileTime(modified, QFileDevice::FileModificationTime);
        return path;
    }
};

} // namespace

TEST(ViewLatestLog, NoLogsYet) {
    LogCommandsFixture f;
    // A file without the log ending makes the folder exist, so the message has to come from
    // finding no log rather than no folder.
    f.write_log("notes.txt", QDateTime::currentDateTime());
    f.commands.view_latest_log();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Logs");
    EXPECT_EQ(f.dialogs.boxes[0].text, "No log files have been created yet.");
    EXPECT_TRUE(f.shell.opened_urls.isEmpty());
}

TEST(ViewLatestLog, OpensTheNewestLogAnyCaseAsAFileAddress) {
    LogCommandsFixture f;
    const QDateTime now = QDateTime::currentDateTime();
    f.write_log("2026-01-01.log", now.addDays(-2));
    const QString newest = f.write_log("Crash Report #1.LOG", now.addDays(-1));
    // This is the newest of the three files but ends in .bak, so choosing by time alone would open
    // the wrong one.
    f.write_log("2026-01-02.log.bak", now);
    f.commands.view_latest_log();
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    ASSERT_EQ(f.shell.opened_urls.size(), 1);
    EXPECT_EQ(f.shell.opened_urls[0], QUrl::fromLocalFile(newest).toString(QUrl::FullyEncoded));
    // A bare # would begin a fragment and cut the name short, hence %23.
    EXPECT_TRUE(f.shell.opened_urls[0].contains("Crash%20Report%20%231.LOG"));
}

TEST(ViewLatestLog, WindowsOpensTheFileItself) {
    LogCommandsFixture f;
    f.home.set_os_family(OsFamily::windows);
    // The fixture's own workbench was built before the family changed, so a second one is made
    // from the altered host.
    Workbench windows{f.home.host(), RunMode{}, {}, f.dialogs, f.shell, f.python};
    const QString log = f.write_log("2026-01-01.log", QDateTime::currentDateTime());
    LogCommands(windows).view_latest_log();
    EXPECT_EQ(f.shell.opened_paths, QStringList{log});
}

TEST(LogCommands, FailuresAreReportedInErrorBoxes) {
    LogCommandsFixture f;
    f.shell.failure = "no file manager";
    f.commands.open_logs_folder();
    f.write_log("a.log", QDateTime::currentDateTime());
    f.commands.view_latest_log();
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Could not open the logs folder:\n\nno file manager");
    EXPECT_EQ(f.dialogs.boxes[1].text, "Could not open the latest log:\n\nno file manager");
    // The shell records the folder even though opening it failed; the log went out as an address,
    // so it is not in this list.
    EXPECT_EQ(f.shell.opened_paths, QStringList{f.workbench.paths.logs_dir});
}

TEST(LogCommands, DataFoldersThatCannotBeMadeAreReported) {
    LogCommandsFixture f;
    // A plain file takes the name of the folder that the data folders need as their parent.
    f.home.write_file("Documents", "in the way");
    f.commands.open_logs_folder();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith("Could not open the logs folder:\n\n"));
    EXPECT_TRUE(f.shell.opened_paths.isEmpty());
}
