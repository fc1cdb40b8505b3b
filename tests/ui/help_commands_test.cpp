/*
 * Runs the Help menu's commands in a real window and checks what the user is left with. A test
 * builds a fixture, sets the clock, search path or operating system in it before start() where
 * that matters, and queues the answer a save dialog should give. It then runs a command by name
 * and reads the results from the recorded boxes, the opened addresses and paths, the console, the
 * log and the written files. Document windows and the About & Support window are not recorded as
 * boxes, so they are looked up among the application's top-level widgets.
 */
#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/app_identity.h"
#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "support/help_commands.h"
#include "support/help_documents.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Begins with a slash, so it can be appended directly to the projects folder.
const QString FEATURES_FILE = QStringLiteral("/Brelvik_Tessellar_Features_and_Options.txt");

// Leaves start() to the test, unlike a fixture that starts in its constructor, so that the home
// folder and the system can be prepared first.
struct HelpFixture : WindowFixture {
    HelpCommands& help() { return app->controller().help; }

    // A log that cannot be opened reads as empty text, which makes a search for a line fail
    // plainly. The day is the system's date, not one given to set_clock().
    QString todays_log() {
        QFile file(workbench().log.log_file_for(QDate::currentDate()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// Document windows share one object name, so the title tells them apart. Hidden widgets are also
// among the top-level ones, hence the visibility check: a closed window must not count. Returning
// a list lets a test notice a second window with the same title.
QList<QWidget*> document_windows(const QString& title) {
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("text_document_window") && widget->isVisible() &&
            widget->windowTitle() == title)
            found << widget;
    }
    return found;
}

// Gives null when no such window is visible, which a test also uses to show that a window has
// closed.
QWidget* shown_window(const QString& object_name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == object_name && widget->isVisible()) return widget;
    }
    return nullptr;
}

// Compares the whole text and gives the first match, or null when there is none.
QPushButton* button_with_text(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// --- Support snapshot ---

TEST(SupportSnapshotCommand, WithoutProjectOrInterpreterSaysSo) {
    HelpFixture f;
    f.start();
    const QStringList lines = f.help().support_snapshot_text().split(QLatin1Char('\n'));
    // Stops the test before the fixed positions below are read from a text that is too short.
    ASSERT_GE(lines.size(), 16);
    EXPECT_EQ(lines[0], "Brelvik Tessellar v3.1.8 - Support Snapshot");
    // The runtime version is reported even when no separate interpreter is found; the next line is
    // the one that depends on the search.
    EXPECT_EQ(lines[5], "Python runtime: " + f.workbench().python.version());
    EXPECT_EQ(lines[6], "Python executable: Not detected");
    EXPECT_EQ(lines[7], "Current project: New Unsaved Script");
    EXPECT_EQ(lines[8], "Project location: Not yet saved");
    EXPECT_EQ(lines[10], "Build readiness:");
    EXPECT_TRUE(lines.contains("fail Python 3: No separate Python interpreter was found."));
    EXPECT_TRUE(lines.contains("fail pip: Cannot test pip until Python is available."));
    // This being the last element also shows that the text has no final newline, since splitting
    // would otherwise leave an empty string at the end. The export adds that newline.
    EXPECT_EQ(lines.last(),
              "Build folder: " + QDir::toNativeSeparators(f.app->controller().build.current_build_folder()));
    EXPECT_EQ(lines[lines.size() - 3],
              "Logs folder: " + QDir::toNativeSeparators(f.workbench().paths.logs_dir));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(SupportSnapshotCommand, NamesTheFoundInterpreterAndTheSavedProject) {
    HelpFixture f;
    f.home.set_search_path(fixtures_dir() + "/python_on_path");
    f.start();
    f.workbench().current_file = f.home.write_file(QStringLiteral("work/app.py"), "print(1)\n");
    const QStringList lines = f.help().support_snapshot_text().split(QLatin1Char('\n'));
    // value() gives an empty string beyond the end of the list, so a snapshot that is too short
    // fails the comparison instead of reading out of range. The interpreter is printed as a list
    // with one quoted element.
    EXPECT_EQ(lines.value(6), "Python executable: ['" + fixtures_dir() + "/python_on_path/python3']");
    EXPECT_EQ(lines.value(7), "Current project: app.py");
    // The location is the folder of the script: for work/app.py it is the home folder's work.
    EXPECT_EQ(lines.value(8), "Project location: " + QDir::toNativeSeparators(f.home.path() + "/work"));
    EXPECT_TRUE(lines.contains("pass Python 3: Python 3.11.9")) << lines.join('\n').toStdString();
}

// The same fixture interpreter is on the search path and behind the environment, so both report
// 3.11.9. The path is what shows that the environment's interpreter is preferred over the one on
// the search path.
TEST(SupportSnapshotCommand, NamesTheWorkbenchEnvironmentOnceMade) {
    HelpFixture f;
    f.home.set_search_path(fixtures_dir() + "/python_on_path");
    f.use_as_environment(fixtures_dir() + "/python_on_path/python3");
    f.start();
    const QString interpreter = f.workbench().paths.app_data_dir + "/Python Environment/bin/python";
    const QStringList lines = f.help().support_snapshot_text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(6), "Python executable: ['" + interpreter + "']");
    EXPECT_TRUE(
        lines.contains("pass Python 3: Python 3.11.9 in Tessellar's Python environment: " + interpreter))
        << lines.join('\n').toStdString();
}

TEST(ExportSupportSnapshot, SavesTheTextWithOneFinalNewlineAndSaysWhere) {
    HelpFixture f;
    // The fixed time shows up twice: as 20250307_090502 in the suggested file name and as
    // 2025-03-07T09:05:02 in the text.
    f.home.set_clock(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2)));
    f.start();
    const QString path = f.home.path() + "/out/snapshot.txt";
    QDir().mkpath(f.home.path() + "/out");
    // This is the answer the save dialog will give, so it has to be queued before the command
    // runs.
    f.dialogs.queue(path);
    f.run(QStringLiteral("export_support_snapshot"));

    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "save");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Export Support Snapshot");
    // For a save dialog the recorded text is the suggested file name, which need not be the name
    // that was chosen.
    EXPECT_EQ(f.dialogs.boxes[0].text, "Tessellar_Support_Snapshot_20250307_090502.txt");
    EXPECT_EQ(f.dialogs.boxes[1].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Support Snapshot");
    EXPECT_EQ(f.dialogs.boxes[1].text, "Support snapshot created:\n\n" + path);
    const QString saved = QString::fromUtf8(TestHome::read_file(path));
    EXPECT_TRUE(saved.startsWith("Brelvik Tessellar v3.1.8 - Support Snapshot\n" + QString(72, '=') +
                                 "\nRelease channel: Commercial Release\nGenerated: 2025-03-07T09:05:02\n"));
    EXPECT_TRUE(
        saved.endsWith(QDir::toNativeSeparators(f.app->controller().build.current_build_folder()) + "\n"));
    // Together with the check above this allows exactly one newline at the end.
    EXPECT_FALSE(saved.endsWith("\n\n"));
    EXPECT_TRUE(f.console_text().contains("Support snapshot exported: " + path + "\n"));
}

TEST(ExportSupportSnapshot, CancelEndsSilently) {
    HelpFixture f;
    f.start();
    const QString console_before = f.console_text();
    // An empty path stands for a cancelled save dialog. No second box may follow, and the console
    // must stay as it was.
    f.dialogs.queue(QString());
    f.run(QStringLiteral("export_support_snapshot"));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "save");
    EXPECT_EQ(f.console_text(), console_before);
}

TEST(ExportSupportSnapshot, UnwritablePathShowsTheErrorAndLogsIt) {
    HelpFixture f;
    f.start();
    // A regular file is used as if it were a folder, so creating anything beneath it fails
    // whatever permissions the user running the tests has.
    const QString blocker = f.home.write_file(QStringLiteral("blocker"), "a file, not a folder");
    const QString console_before = f.console_text();
    f.dialogs.queue(blocker + "/snapshot.txt");
    f.run(QStringLiteral("export_support_snapshot"));
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Support Snapshot");
    EXPECT_TRUE(f.dialogs.boxes[1].text.startsWith("Could not create the support snapshot:\n\n"));
    EXPECT_TRUE(f.dialogs.boxes[1].text.contains(blocker)) << f.dialogs.boxes[1].text.toStdString();
    // The failure goes to the box and the log, while the console stays unchanged.
    EXPECT_TRUE(f.todays_log().contains("] Support snapshot export failed\n"));
    EXPECT_EQ(f.console_text(), console_before);
}

// --- Features & Options ---

TEST(FeaturesFile, IsWrittenIntoTheProjectsFolderAndRewrittenOnEveryRequest) {
    HelpFixture f;
    f.start();
    const QString folder = f.workbench().paths.projects_dir;
    const QString path = folder + FEATURES_FILE;
    f.run(QStringLiteral("open_features_file"));

    const QString written = QString::fromUtf8(TestHome::read_file(path));
    EXPECT_TRUE(written.startsWith("Brelvik Tessellar v3.1.8 - Features & Options\n" + QString(71, '=') +
                                   "\n\nFILE HANDLING\n"));
    // The real projects folder is filled into the text, on an indented line of its own.
    EXPECT_TRUE(written.contains("\n      " + folder + "\n"));
    EXPECT_TRUE(f.console_text().contains("Features list written to: " + path + "\n"));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Features & Options");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Features list saved to:\n" + path);

    // write_file() is given a path relative to the home folder, so the home path and the slash
    // after it are cut off: with a home of /tmp/h, which has 6 characters, /tmp/h/p/a.txt is cut
    // from position 7 and leaves p/a.txt.
    f.home.write_file(path.mid(f.home.path().size() + 1), "my own notes\n");
    f.run(QStringLiteral("open_features_file"));
    // Equality with the first text shows that the notes were replaced as a whole, not added to,
    // and that two requests in one session write the same list.
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(path)), written);
}

TEST(FeaturesFile, OnWindowsOpensTheFileInsteadOfABox) {
    HelpFixture f;
    // Set before the window starts, so the whole session runs as on Windows.
    f.home.set_os_family(OsFamily::windows);
    f.start();
    f.run(QStringLiteral("open_features_file"));
    const QString path = f.workbench().paths.projects_dir + FEATURES_FILE;
    EXPECT_EQ(f.shell.opened_paths, QStringList{path});
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    // The bytes are compared as read, because the line ends matter here: on Windows the file is
    // written with \r\n.
    EXPECT_TRUE(TestHome::read_file(path).startsWith("Brelvik Tessellar v3.1.8 - Features & Options\r\n"));
}

TEST(FeaturesFile, WriteFailureShowsTheErrorAndLeavesTheConsole) {
    HelpFixture f;
    f.start();
    const QString folder = f.workbench().paths.projects_dir;
    // The folder is replaced by a file with the same name, so the features file has no folder to
    // go into and writing it must fail.
    QDir(folder).removeRecursively();
    f.home.write_file(folder.mid(f.home.path().size() + 1), "a file where the folder should be");
    const QString console_before = f.console_text();
    f.run(QStringLiteral("open_features_file"));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Features & Options");
    EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith("Could not create features file:\n"));
    EXPECT_EQ(f.console_text(), console_before);
}

// --- Web links ---

struct WebLinkCase {
    const char* command;
    QString url;
    // Printed once the address has been opened; the failing run checks that it is absent.
    QString console_line;
    QString error_title;
    // The first part of the box text; a blank line and the reason given by the shell follow it.
    QString error_text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WebLinkCase. Without it a failing case would be described by the raw bytes of the struct.
void PrintTo(const WebLinkCase& c, std::ostream* out) {
    *out << c.command;
}

// Carries just the parameter type. The window fixture is created in the test body, because one
// case needs two windows.
class WebLink : public ::testing::TestWithParam<WebLinkCase> {};

TEST_P(WebLink, OpensTheAddressOrShowsWhyNot) {
    const WebLinkCase& c = GetParam();
    {
        // The inner block destroys this window before the second is built, so the failing run
        // starts with an empty console and no recorded addresses.
        HelpFixture f;
        f.start();
        f.run(c.command);
        EXPECT_EQ(f.shell.opened_urls, QStringList{c.url});
        EXPECT_TRUE(f.console_text().contains(c.console_line + "\n"));
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    }
    HelpFixture f;
    // Makes opening an address fail, with this text as the reason that has to reach the user.
    f.shell.failure = QStringLiteral("no browser is installed");
    f.start();
    f.run(c.command);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, c.error_title);
    EXPECT_EQ(f.dialogs.boxes[0].text, c.error_text + "\n\nno browser is installed");
    EXPECT_FALSE(f.console_text().contains(c.console_line));
}

// The command becomes the last part of the test's name, as in
// HelpMenu/WebLink.OpensTheAddressOrShowsWhyNot/contact_creator. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    HelpMenu, WebLink,
    ::testing::Values(WebLinkCase{"contact_creator", "https://www.brelvik.com/contact",
                                  "Opened contact page: https://www.brelvik.com/contact", "Contact Creator",
                                  "Could not open the contact page:"},
                      WebLinkCase{"check_for_updates", "https://www.brelvik.com/",
                                  "Opened update page: https://www.brelvik.com/", "Check for Updates",
                                  "Could not open the update page:"}),
    [](const ::testing::TestParamInfo<WebLinkCase>& info) { return std::string(info.param.command); });

// --- Document windows ---

TEST(DocumentWindows, EachHelpDocumentOpensReadOnlyAndCopiesWhole) {
    HelpFixture f;
    f.start();
    // Read after start() so that the expected texts are built for the same system as the window's.
    const OsFamily os = f.workbench().host.os_family;
    const struct {
        const char* command;
        QString title;
        QString text;
    } cases[] = {{"show_user_guide", "User Guide", user_guide_text(os)},
                 {"show_release_notes", "Commercial Release Notes", release_notes_text(os)},
                 {"show_commercial_checklist", "Commercial Release Checklist", commercial_checklist_text(os)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        f.run(c.command);
        const QList<QWidget*> windows = document_windows(c.title);
        // Exactly one window must match before the first is used; the windows of earlier cases are
        // still open but have other titles.
        ASSERT_EQ(windows.size(), 1);
        QWidget* window = windows[0];
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->parentWidget(), &f.window());
        auto* text = window->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), c.text);

        text->setFocus();
        // With everything selected, a single accepted key would replace the whole text, so typing,
        // Delete and paste would each show in the comparison below.
        text->selectAll();
        QTest::keyClicks(text, "typed");
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text->toPlainText(), c.text);

        QTextCursor selection = text->textCursor();
        // Selects the 15 characters from 5 to 20, so that Copy has to ignore the selection and
        // take the whole document.
        selection.setPosition(5);
        selection.setPosition(20, QTextCursor::KeepAnchor);
        text->setTextCursor(selection);
        // Overwrites what the previous case copied, so the check cannot pass unless the button
        // really fills the clipboard.
        QGuiApplication::clipboard()->setText("before");
        button_with_text(window, "Copy")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text);
    }
    // Not modal: all three stay open together, and Close closes only its own.
    EXPECT_EQ(document_windows("User Guide").size(), 1);
    button_with_text(document_windows("User Guide")[0], "Close")->click();
    EXPECT_TRUE(document_windows("User Guide").isEmpty());
    EXPECT_EQ(document_windows("Commercial Release Notes").size(), 1);
}

// --- About boxes ---

TEST(AboutBoxes, AboutShowsTheProductAndWhereToReadMore) {
    // The wording about scheduled jobs is the part that depends on the system; the rest of the box
    // must be the same for both.
    const struct {
        OsFamily os;
        const char* schedules;
    } systems[] = {{OsFamily::windows, "schedule Windows jobs"},
                   {OsFamily::linux_other, "schedule jobs with systemd or cron"}};
    for (const auto& system : systems) {
        HelpFixture f;
        f.home.set_os_family(system.os);
        f.start();
        f.run(QStringLiteral("about"));
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
        EXPECT_EQ(f.dialogs.boxes[0].title, "About");
        EXPECT_EQ(f.dialogs.boxes[0].text,
                  QStringLiteral("Brelvik Tessellar v3.1.8\nwww.brelvik.com\n\nRun Python without a secondary "
                                 "terminal, check syntax, copy console output, %1, auto-backup projects, clean "
                                 "spaces, and resize panels.\n\nSee Help > Features & Options List for the full "
                                 "feature list.")
                      .arg(system.schedules));
    }
}

TEST(AboutBoxes, AboutAndSupportShowsTheSetupAndItsButtonsWork) {
    HelpFixture f;
    f.start();
    f.run(QStringLiteral("about_support"));
    // This is a window of its own rather than a recorded box, so it is found by its object name.
    QWidget* window = shown_window(QStringLiteral("about_support_window"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "About & Support");
    expect_window_in_view(window);
    auto* label = window->findChild<QLabel*>(QStringLiteral("about_support_text"));
    ASSERT_NE(label, nullptr);
    const QString build_folder = QDir::toNativeSeparators(f.app->controller().build.current_build_folder());
    // The label is compared whole, so its values are taken from the running workbench instead of
    // being written out: Python version, system description, backup folder and build folder differ
    // between machines.
    EXPECT_EQ(label->text(),
              "Brelvik Tessellar v3.1.8\nCommercial Release\nwww.brelvik.com\n\nPython: " +
                  f.workbench().python.version() + "\nOperating system: " + operating_system_description() +
                  "\nCurrent project: New Unsaved Script\nProject location: Not yet saved\nBackup folder: " +
                  QDir::toNativeSeparators(f.workbench().paths.projects_dir) +
                  "\nBuild folder: " + build_folder +
                  "\n\nSupport options:\n"
                  "- Contact the creator for suggestions, bug reports, and feedback.\n"
                  "- Use Build Program only for the dashboard script you are editing.\n"
                  "- Build tools stop automatically if Python syntax errors are found.");

    button_with_text(window, "Contact Creator")->click();
    button_with_text(window, "Visit www.brelvik.com")->click();
    // The order matters: the contact button was pressed first, and the site button opens the same
    // address as the update command.
    EXPECT_EQ(f.shell.opened_urls, QStringList({CONTACT_URL, UPDATE_URL}));
    // This button is checked for its presence only and is not pressed.
    ASSERT_NE(button_with_text(window, "Open Build Folder"), nullptr);
    button_with_text(window, "Close")->click();
    // Null here means that no visible window of that name is left, so Close has worked.
    EXPECT_EQ(shown_window(QStringLiteral("about_support_window")), nullptr);
}

} // namespace
