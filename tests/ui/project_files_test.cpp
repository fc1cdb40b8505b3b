/*
 * Drives ProjectFiles through new, open, save, rename, backup, the recent list and folder opening,
 * and checks the workbench state, the console text, the dialogs and the files on disk. Session
 * starts a window, builds a ProjectFiles of its own over that window's parts and stops the clock.
 * Answers are queued before the command that asks for them, and the boxes shown are read
 * afterwards in the order they appeared. Table tests make a new Session for a case where state
 * must not carry over. The timer test uses the window's own ProjectFiles instead, and the wiring
 * test builds a separate window.
 */
#include "ui/window_fixture.h"

#include "app/app_identity.h"
#include "editor/project_files.h"
#include "editor/recent_projects.h"
#include "operations/operation_timer.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// The clock's standing time. Backup names are made from it, so this one appears in them as
// 20240102_030405.
const QDateTime first_second(QDate(2024, 1, 2), QTime(3, 4, 5));

// Spells a path as the recent list, the labels and most console messages show it. Where separators
// are already "/", the path comes back unchanged.
QString native_path(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The action completes the sentence, for example "open another project" for Open and "start a new
// project" for New.
QString unsaved_question_for(const QString& action) {
    return "The current project has unsaved changes.\n\nSave them before you " + action + "?";
}

// Gives the entries as the user reads them: separators become "---", and a doubled "&&", which Qt
// draws as one "&", is folded back. text() returns a copy, so the menu itself is not changed.
QStringList action_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text().replace("&&", "&"));
    return texts;
}

// Finds the first entry with this visible text. The result is nullptr when none matches, and
// callers use it without a check, so the label has to be exact, including the running number of a
// recent project.
QAction* menu_entry(const QMenu* menu, const QString& shown_text) {
    for (QAction* action : menu->actions())
        if (action->text().replace("&&", "&") == shown_text) return action;
    return nullptr;
}

// The started window with a ProjectFiles of the test's own, and a clock standing at first_second.
class Session {
  public:
    // The order matters: the OS family is set before start() so that everything built there sees
    // it, and ProjectFiles comes after start() because it is made from the window's parts. Only
    // after wire() does typing in the editor reach it.
    explicit Session(OsFamily os = host_os_family()) {
        f.home.set_os_family(os);
        f.start();
        files = std::make_unique<ProjectFiles>(f.workbench(), f.window().filled_menus(), f.window().console(),
                                               f.window().status_line(), f.window().document(),
                                               f.window().project_header());
        files->wire();
        f.home.set_clock(first_second);
    }

    QPlainTextEdit* editor() { return f.views().text_area; }
    QString editor_text() { return editor()->toPlainText(); }
    // What the user types at the cursor: the editor's modified flag makes the project dirty.
    void type(const QString& text) { editor()->insertPlainText(text); }
    // Writes a file below "work" in the test's home and returns its path. It does not open the
    // file; a test does that itself through open_path.
    QString project(const QString& name, const QByteArray& bytes) {
        return f.home.write_file("work/" + name, bytes);
    }
    // Names a path below "work" without making anything there, for files that a command should
    // create or that should be missing.
    QString work_path(const QString& name) const { return f.home.path() + "/work/" + name; }
    QString projects_dir() { return f.workbench().paths.projects_dir; }
    QMenu* recent_menu() { return f.window().findChild<QMenu*>("recent_menu"); }

    // Declared before files, so it is destroyed after it: the window and the workbench outlive the
    // ProjectFiles that was built on them.
    WindowFixture f;
    std::unique_ptr<ProjectFiles> files;
};

// Inheriting from Session lets test bodies use its members directly, and GoogleTest makes a new
// object for each test, so no state is shared between them.
class ProjectFilesTest : public ::testing::Test, protected Session {};

} // namespace

TEST_F(ProjectFilesTest, HeaderAndTitleNameTheProjectAndMarkUnsavedChanges) {
    int refreshes = 0;
    QObject::connect(files.get(), &ProjectFiles::project_state_changed, [&] { ++refreshes; });
    QLabel* label = f.views().project_label;

    // Nothing has been opened yet, so the label and the title fall back to the wording for an
    // unsaved script. One update sends one project_state_changed.
    files->update_header();
    EXPECT_EQ(label->text(), "Project: New Unsaved Script    |    Location: Not yet saved");
    EXPECT_EQ(f.window().windowTitle(), APP_TITLE + " - New Unsaved Script");
    EXPECT_EQ(refreshes, 1);

    const QString path = project("demo.py", "print(1)\n");
    files->open_path(path);
    const QString location = native_path(QFileInfo(path).absolutePath());
    EXPECT_EQ(files->display_location(), location);
    EXPECT_EQ(label->text(), "Project: demo.py    |    Location: " + location);

    // Called without an argument it marks the project dirty. The star must appear in both the
    // label and the window title, and go again when the flag is cleared.
    files->set_project_dirty();
    EXPECT_TRUE(f.workbench().project_dirty);
    EXPECT_EQ(label->text(), "* Project: demo.py    |    Location: " + location);
    EXPECT_EQ(f.window().windowTitle(), "* " + APP_TITLE + " - demo.py");

    files->set_project_dirty(false);
    EXPECT_EQ(f.window().windowTitle(), APP_TITLE + " - demo.py");
}

TEST_F(ProjectFilesTest, AnEditMakesTheProjectDirtyAndClearsTheFlagForTheNextNotice) {
    int resets = 0;
    QObject::connect(files.get(), &ProjectFiles::progress_outdated, [&] { ++resets; });
    {
        // Blocking the document's signals keeps the wired connection from answering first, so the
        // direct call to editor_modified below is the one that finds the flag set.
        const QSignalBlocker quiet(editor()->document());
        editor()->document()->setModified(true);
    }
    files->editor_modified();
    EXPECT_TRUE(f.workbench().project_dirty);
    // Qt announces the modified flag only when it changes. If it stayed set after the first edit,
    // later edits would send nothing and a project that had been saved would no longer become
    // dirty.
    EXPECT_FALSE(editor()->document()->isModified());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(f.window().windowTitle().startsWith("* "));

    files->editor_modified(); // no edit since: nothing to report
    EXPECT_EQ(resets, 1);

    // Typing reaches editor_modified through the document, after a save as much as before it.
    files->set_project_dirty(false);
    type("x");
    EXPECT_TRUE(f.workbench().project_dirty);
    files->set_project_dirty(false);
    // This is the edit that would be missed if the "x" above had left the document's flag set.
    type("y");
    EXPECT_TRUE(f.workbench().project_dirty);
    EXPECT_FALSE(editor()->document()->isModified());
}

TEST(ProjectFilesUnsavedChanges, NewAndOpenAskFirst) {
    enum class SaveAs { not_asked, cancelled, chosen };
    // One way through the unsaved-changes question: the setup, the queued answers and what should
    // be left afterwards.
    struct Case {
        const char* name;
        bool open; // Open rather than New
        bool untitled;
        bool ask; // the confirm_unsaved_changes setting
        // Empty when no question may appear, because then nothing is queued for it.
        std::optional<YesNoCancel> answer;
        SaveAs save_as;
        bool proceeds;
        const char* saved_file; // the file that holds the edit afterwards, if any
    };
    using enum YesNoCancel;
    // Cancel stops the command, No drops the edit and Yes saves first. Yes on an untitled script
    // leads to Save As, and cancelling that must stop the command as well, or the edit would be
    // lost. With the setting off the command goes ahead without asking and without saving.
    const Case cases[] = {
        {"New, Cancel", false, false, true, cancel, SaveAs::not_asked, false, nullptr},
        {"New, No", false, false, true, no, SaveAs::not_asked, true, nullptr},
        {"New, Yes", false, false, true, yes, SaveAs::not_asked, true, "old.py"},
        {"New, Yes untitled, Save As cancelled", false, true, true, yes, SaveAs::cancelled, false, nullptr},
        {"New, question turned off", false, false, false, std::nullopt, SaveAs::not_asked, true, nullptr},
        {"Open, Cancel", true, false, true, cancel, SaveAs::not_asked, false, nullptr},
        {"Open, No", true, false, true, no, SaveAs::not_asked, true, nullptr},
        {"Open, Yes", true, false, true, yes, SaveAs::not_asked, true, "old.py"},
        {"Open, Yes untitled, Save As cancelled", true, true, true, yes, SaveAs::cancelled, false, nullptr},
        {"Open, Yes untitled, saved as", true, true, true, yes, SaveAs::chosen, true, "saved_as.py"},
        {"Open, question turned off", true, false, false, std::nullopt, SaveAs::not_asked, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.f.workbench().settings.confirm_unsaved_changes = c.ask;
        if (!c.untitled) s.files->open_path(s.project("old.py", "old\n"));
        // The cursor is at the start after an open, so a titled project now reads "edited old"
        // while old.py on disk still holds "old". An untitled one holds just "edited ".
        s.type("edited ");
        const QString unsaved = s.editor_text();
        const QString next = s.project("next.py", "next\n");
        // Answers are taken in queue order, so the one for the question goes in before the path
        // for Save As. A null path stands for a cancelled file dialog.
        if (c.answer) s.f.dialogs.queue(static_cast<int>(*c.answer));
        if (c.save_as != SaveAs::not_asked)
            s.f.dialogs.queue(c.save_as == SaveAs::chosen ? s.work_path("saved_as.py") : QString());

        if (c.open)
            s.files->open_path(next);
        else
            s.files->new_file();

        // An answer left in the queue would mean that an expected dialog was never shown.
        EXPECT_TRUE(s.f.dialogs.answers.isEmpty());
        if (c.ask) {
            ASSERT_FALSE(s.f.dialogs.boxes.isEmpty());
            EXPECT_EQ(s.f.dialogs.boxes[0].text,
                      unsaved_question_for(c.open ? "open another project" : "start a new project"));
        } else {
            EXPECT_TRUE(s.f.dialogs.boxes.isEmpty());
        }
        if (c.proceeds) {
            EXPECT_EQ(s.editor_text(), c.open ? "next\n" : "");
            EXPECT_EQ(s.f.workbench().current_file, c.open ? next : QString());
            EXPECT_FALSE(s.f.workbench().project_dirty);
        } else {
            EXPECT_EQ(s.editor_text(), unsaved);
            EXPECT_TRUE(s.f.workbench().project_dirty);
        }
        // Neither Cancel nor No nor the switched-off question may write the edit into the old
        // file.
        if (!c.untitled && !c.saved_file) {
            EXPECT_EQ(TestHome::read_file(s.work_path("old.py")), "old\n");
        }
        if (c.saved_file) {
            // Saving strips the white space at the end and adds one newline: "edited " is stored
            // as "edited" and a newline.
            EXPECT_EQ(TestHome::read_file(s.work_path(c.saved_file)), unsaved.trimmed().toUtf8() + "\n");
        } else {
            EXPECT_FALSE(QFile::exists(s.work_path("saved_as.py")));
        }
    }
}

TEST_F(ProjectFilesTest, OpenRefusesWhatItCannotReadAndKeepsTheEditor) {
    struct Case {
        const char* name;
        const char* bytes; // nullptr: no such file
        QString error;
    };
    // The message names the bytes that formed a valid beginning before the sequence broke. In e2
    // 82 28 the first two fit and the third does not, so it says "bytes in position 0-1"; in e2 28
    // a1 already the second is wrong, so it says "byte 0xe2 in position 1", after the "a". Input
    // that stops inside a sequence gives "unexpected end of data" instead.
    const Case cases[] = {
        {"missing", nullptr, {}},
        {"invalid start byte", "abc\xff",
         "'utf-8' codec can't decode byte 0xff in position 3: invalid start byte"},
        {"bad second byte", "a\xe2\x28\xa1",
         "'utf-8' codec can't decode byte 0xe2 in position 1: invalid continuation byte"},
        {"bad third byte", "\xe2\x82\x28",
         "'utf-8' codec can't decode bytes in position 0-1: invalid continuation byte"},
        {"surrogate", "x = '\xed\xa0\x80'",
         "'utf-8' codec can't decode byte 0xed in position 5: invalid continuation byte"},
        {"overlong", "\xc0\xaf", "'utf-8' codec can't decode byte 0xc0 in position 0: invalid start byte"},
        {"past U+10FFFF", "\xf4\x90\x80\x80",
         "'utf-8' codec can't decode byte 0xf4 in position 0: invalid continuation byte"},
        {"cut short", "ok\xf0\x9f\x98",
         "'utf-8' codec can't decode bytes in position 2-4: unexpected end of data"},
        {"lone lead byte at the end", "ok\xe2",
         "'utf-8' codec can't decode byte 0xe2 in position 2: unexpected end of data"},
    };
    // The project is dirty throughout this test. With the question left on, each open would ask
    // first, and the error would not be the only box.
    f.workbench().settings.confirm_unsaved_changes = false;
    const QString kept = project("kept.py", "kept\n");
    files->open_path(kept);
    type("unsaved ");
    const QStringList recent = f.workbench().recent_files;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.dialogs.boxes.clear();
        const QString path =
            c.bytes ? project(QStringLiteral("bad_%1.py").arg(c.name), c.bytes) : work_path("missing.py");
        // The message for the missing file contains a path that is known only at run time, so it
        // is built here and its table entry stays empty.
        const QString error = c.bytes ? c.error : "[Errno 2] No such file or directory: '" + path + "'";
        files->open_path(path);
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
        EXPECT_EQ(f.dialogs.boxes[0].title, "Error");
        EXPECT_EQ(f.dialogs.boxes[0].text, "Could not open file:\n" + error);
        // A refused open must change nothing: the unsaved text, the current file, the dirty flag
        // and the recent list are all as before. This holds after each case, since they share one
        // window.
        EXPECT_EQ(editor_text(), "unsaved kept\n");
        EXPECT_EQ(f.workbench().current_file, kept);
        EXPECT_TRUE(f.workbench().project_dirty);
        EXPECT_EQ(f.workbench().recent_files, recent);
    }
}

TEST_F(ProjectFilesTest, OpenReadsLineEndsAsNewlinesAndStartsAFreshHistory) {
    int replaced = 0;
    int syntax_checks = 0;
    QObject::connect(files.get(), &ProjectFiles::text_replaced, [&] { ++replaced; });
    files->check_syntax_only = [&] { ++syntax_checks; };
    // Gives the editor an undo history that the open has to discard; otherwise Undo could bring
    // the previous project's text into the new file. Clearing the dirty flag next keeps the
    // unsaved question away.
    type("the previous project");
    files->set_project_dirty(false);

    const QString path = project("mixed.py", "a = 1\r\nb = 2\rc = 3\n");
    files->open_path(path);
    // Both the "\r\n" after the first line and the lone "\r" after the second count as one line
    // end.
    EXPECT_EQ(editor_text(), "a = 1\nb = 2\nc = 3\n");
    EXPECT_EQ(f.workbench().current_file, path);
    EXPECT_FALSE(f.workbench().project_dirty);
    EXPECT_FALSE(editor()->document()->isModified());
    EXPECT_FALSE(editor()->document()->isUndoAvailable());
    EXPECT_TRUE(f.console_text().endsWith("Opened: " + path + "\n"));
    EXPECT_EQ(f.workbench().recent_files.value(0), native_path(path));
    EXPECT_EQ(replaced, 1);
    // No check runs while auto_syntax_check_on_load has not been turned on; the second open, with
    // it on, runs exactly one.
    EXPECT_EQ(syntax_checks, 0);

    f.workbench().settings.auto_syntax_check_on_load = true;
    files->open_path(path);
    EXPECT_EQ(syntax_checks, 1);
}

TEST_F(ProjectFilesTest, OpenAsksForAFileAndOpensTheChoice) {
    const QString path = project("chosen.py", "chosen\n");
    // A null string plays the cancelled dialog: no file is opened and no error is shown. The
    // second dialog is therefore box 1.
    f.dialogs.queue(QString());
    files->open_file();
    EXPECT_TRUE(f.workbench().current_file.isEmpty());

    f.dialogs.queue(path);
    files->open_file();
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "open");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Open");
    EXPECT_EQ(f.workbench().current_file, path);
    EXPECT_EQ(editor_text(), "chosen\n");
}

TEST_F(ProjectFilesTest, SaveWritesLfOnlyWithoutTrailingWhiteSpace) {
    // The non-breaking space is part of a string: it must survive the save.
    const QString path = project("crlf.py", "x = 1\r\ns = '\xc2\xa0'   \r\n\r\n \t\r\n");
    files->open_path(path);
    type("# top\n");
    ASSERT_TRUE(f.workbench().project_dirty);

    EXPECT_TRUE(files->save_file());
    // The spaces after the string, the blank lines and the carriage returns are gone, and one
    // newline ends the file. The non-breaking space is worth checking on disk because
    // QTextDocument::toPlainText() turns it into an ordinary space, so editor_text() could not
    // show its loss.
    EXPECT_EQ(TestHome::read_file(path), "# top\nx = 1\ns = '\xc2\xa0'\n");
    EXPECT_FALSE(f.workbench().project_dirty);
    EXPECT_FALSE(f.window().windowTitle().startsWith("* "));
    EXPECT_TRUE(f.console_text().contains("Saved: " + path + "\n"));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST_F(ProjectFilesTest, SaveOfAnUntitledScriptIsSaveAs) {
    type("print('hi')  \n\n");
    f.dialogs.queue(QString());
    // Cancelling Save As counts as not saved: save_file returns false and the project stays dirty,
    // which is what callers that save before going on depend on.
    EXPECT_FALSE(files->save_file());
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "save");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Save As");
    EXPECT_EQ(f.dialogs.boxes[0].text, "untitled.py"); // the name offered
    EXPECT_TRUE(f.workbench().project_dirty);

    const QString path = work_path("hello.py");
    f.dialogs.queue(path);
    EXPECT_TRUE(files->save_file());
    EXPECT_EQ(TestHome::read_file(path), "print('hi')\n");
    EXPECT_EQ(f.workbench().current_file, path);
    EXPECT_FALSE(f.workbench().project_dirty);
    EXPECT_TRUE(f.console_text().contains("Saved as: " + path + "\n"));
    EXPECT_EQ(f.workbench().recent_files.value(0), native_path(path));
    EXPECT_EQ(files->display_name(), "hello.py");

    // Once the project has a file, Save As offers that file's name instead of "untitled.py".
    f.dialogs.queue(QString());
    files->save_file_as();
    EXPECT_EQ(f.dialogs.boxes.last().text, "hello.py");
}

TEST_F(ProjectFilesTest, AFailedSaveReportsAndKeepsTheProjectAsItWas) {
    // An ordinary file in the place of a folder makes every path below it impossible to write,
    // whatever permissions the test runs with.
    project("blocker", "a file where a folder should be");
    type("work");

    f.dialogs.queue(work_path("blocker/new.py"));
    EXPECT_FALSE(files->save_file_as());
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Error");
    EXPECT_TRUE(f.dialogs.boxes[1].text.startsWith("Could not save file:\n"))
        << f.dialogs.boxes[1].text.toStdString();
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
    EXPECT_TRUE(f.workbench().project_dirty);

    // Sets the current file directly, since a path that cannot exist could not be opened. This way
    // save_file takes its own route to the failure without asking for a name.
    f.workbench().current_file = work_path("blocker/old.py");
    EXPECT_FALSE(files->save_file());
    EXPECT_EQ(f.dialogs.boxes.last().title, "Error");
    EXPECT_TRUE(f.workbench().project_dirty);
    EXPECT_FALSE(f.console_text().contains("Saved: "));
    EXPECT_FALSE(f.console_text().contains("Saved as: "));
}

TEST_F(ProjectFilesTest, BackupNamesKeepTheExtensionAndTheFileTimes) {
    struct Case {
        const char* file;
        const char* folder;
        const char* stamped;
        const char* latest;
    };
    // The name is split at its last dot, so "site.tar.gz" gives the folder "site.tar" and keeps
    // ".gz" at the end. A leading dot does not begin an extension: ".env" is all stem, and the
    // stamp follows it.
    const Case cases[] = {
        {"demo.py", "demo", "demo_20240102_030405.py", "demo_latest.py"},
        {"notes.txt", "notes", "notes_20240102_030405.txt", "notes_latest.txt"},
        {"README", "README", "README_20240102_030405", "README_latest"},
        {"site.tar.gz", "site.tar", "site.tar_20240102_030405.gz", "site.tar_latest.gz"},
        {".env", ".env", ".env_20240102_030405", ".env_latest"},
    };
    // Differs from the clock's time, so the test can tell the two apart: the name takes its stamp
    // from the clock, while the copies keep the modification time of the source.
    const QDateTime written(QDate(2020, 5, 6), QTime(7, 8, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString source = project(c.file, QByteArray("content of ") + c.file);
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(written, QFileDevice::FileModificationTime);
        }
        files->backup_project(source);
        const QString folder = projects_dir() + "/" + c.folder;
        for (const char* copy : {c.stamped, c.latest}) {
            const QString path = folder + "/" + copy;
            EXPECT_EQ(TestHome::read_file(path), QByteArray("content of ") + c.file) << copy;
            EXPECT_EQ(QFileInfo(path).lastModified(), written) << copy;
        }
        // One stamped copy and one "latest" copy, nothing else. Hidden files are included because
        // the copies of ".env" start with a dot.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        EXPECT_TRUE(
            f.console_text().endsWith("Backup copy saved: " + native_path(folder + "/" + c.stamped) + "\n"));
    }
}

TEST_F(ProjectFilesTest, SavesWithinOneSecondShareOneTimestampedCopy) {
    const QString path = project("demo.py", "v1\n");
    files->open_path(path);
    ASSERT_TRUE(files->save_file());
    type("# v2\n");
    // The clock has not moved, so this save produces the same stamped name as the first and
    // replaces that copy.
    ASSERT_TRUE(files->save_file());
    const QDir folder(projects_dir() + "/demo");
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              QStringList({"demo_20240102_030405.py", "demo_latest.py"}));
    EXPECT_EQ(TestHome::read_file(folder.filePath("demo_20240102_030405.py")), "# v2\nv1\n");

    // One second later the name ends in 030406, so a new copy appears and the earlier one keeps
    // its text. The "latest" copy is rewritten by each save. "# v3" lands below "# v2" because the
    // cursor stayed behind the last insertion.
    f.home.set_clock(first_second.addSecs(1));
    type("# v3\n");
    ASSERT_TRUE(files->save_file());
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              QStringList({"demo_20240102_030405.py", "demo_20240102_030406.py", "demo_latest.py"}));
    EXPECT_EQ(TestHome::read_file(folder.filePath("demo_latest.py")), "# v2\n# v3\nv1\n");
    EXPECT_EQ(TestHome::read_file(folder.filePath("demo_20240102_030405.py")), "# v2\nv1\n");
}

TEST_F(ProjectFilesTest, AFailedBackupIsReportedInTheConsoleOnly) {
    // Takes the name of the project's backup folder with an ordinary file, so the folder cannot be
    // made.
    f.home.write_file("Brelvik Tessellar Projects/demo", "a file where the backup folder should be");
    const QString path = project("demo.py", "v1\n");
    files->open_path(path);
    type("# v2\n");
    // The backup is an extra: when it fails, the save still counts as done, the file has the new
    // text and the project is no longer dirty. The only sign is the console line.
    EXPECT_TRUE(files->save_file());
    EXPECT_EQ(TestHome::read_file(path), "# v2\nv1\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_TRUE(f.console_text().endsWith("[Backup failed] [Errno 17] File exists: '" +
                                          native_path(projects_dir() + "/demo") + "'\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.workbench().project_dirty);
}

TEST_F(ProjectFilesTest, RecentListIsNewestFirstStoredAndReloaded) {
    const QString a = project("a.py", "a\n");
    const QString b = project("b.py", "b\n");
    const QString c = project("c.py", "c\n");
    for (const QString& path : {a, b, c})
        files->open_path(path);
    EXPECT_EQ(f.workbench().recent_files, QStringList({native_path(c), native_path(b), native_path(a)}));

    // Opening a listed project moves it to the front and does not add it twice: c, b, a becomes a,
    // c, b.
    files->open_path(a);
    const QStringList expected{native_path(a), native_path(c), native_path(b)};
    EXPECT_EQ(f.workbench().recent_files, expected);
    EXPECT_EQ(load_recent_projects(f.workbench().paths.recent_file_store), expected);

    // Empties only the list in memory, so what load_recent_files brings back must come from the
    // store.
    f.workbench().recent_files.clear();
    files->load_recent_files();
    EXPECT_EQ(f.workbench().recent_files, expected);
}

TEST_F(ProjectFilesTest, TheSixteenthProjectPushesOutTheOldest) {
    // Opens one project more than the list can hold. p1 is the oldest and drops out, which leaves
    // p2 as the last entry.
    for (int i = 1; i <= MAX_RECENT + 1; ++i)
        files->open_path(project(QStringLiteral("p%1.py").arg(i), "pass\n"));
    const QStringList& recent = f.workbench().recent_files;
    ASSERT_EQ(recent.size(), MAX_RECENT);
    EXPECT_EQ(recent.first(), native_path(work_path(QStringLiteral("p%1.py").arg(MAX_RECENT + 1))));
    EXPECT_EQ(recent.last(), native_path(work_path("p2.py")));
    EXPECT_FALSE(recent.contains(native_path(work_path("p1.py"))));
}

TEST_F(ProjectFilesTest, RecentMenusListTheProjectsUnderTheirHeadings) {
    QMenu* open_menu = f.views().open_menu;
    // Fills the menus for the still empty list. Open's menu holds its own entry and a separator,
    // then the same entries as the recent menu, which is why both are compared with one list.
    files->update_recent_menu();
    const QStringList empty{"Recent Files",
                            "---",
                            "Last Projects Opened",
                            "No last projects opened yet",
                            "---",
                            "Clear Last Projects Opened"};
    EXPECT_EQ(action_texts(recent_menu()), empty);
    EXPECT_EQ(action_texts(open_menu), QStringList({"Open File...", "---"}) + empty);
    EXPECT_FALSE(menu_entry(recent_menu(), "No last projects opened yet")->isEnabled());

    const QString a = project("a.py", "a\n");
    const QString b = project("r&d/b.py", "b\n");
    files->open_path(a);
    files->open_path(b);
    const QString work = native_path(f.home.path() + "/work");
    // The newest project comes first, each with its number, its folder and then the file name.
    const QStringList listed{"Recent Files",
                             "---",
                             "Last Projects Opened",
                             "1. " + native_path(work + "/r&d") + "    |    b.py",
                             "2. " + work + "    |    a.py",
                             "---",
                             "Clear Last Projects Opened"};
    EXPECT_EQ(action_texts(recent_menu()), listed);
    EXPECT_EQ(action_texts(open_menu), QStringList({"Open File...", "---"}) + listed);
    for (QMenu* menu : {recent_menu(), open_menu}) {
        // The headings are menu actions too, but disabled, so they cannot be chosen.
        EXPECT_FALSE(menu_entry(menu, "Recent Files")->isEnabled());
        EXPECT_FALSE(menu_entry(menu, "Last Projects Opened")->isEnabled());
        // A literal "&" in a path, not a keyboard mnemonic.
        EXPECT_TRUE(menu_entry(menu, listed[3])->text().contains("r&&d"));
    }
}

TEST_F(ProjectFilesTest, RecentEntriesOpenTheirProjects) {
    const QString a = project("a.py", "a\n");
    const QString b = project("b.py", "b\n");
    files->open_path(a);
    files->open_path(b);

    // b was opened last, so a is number 2 here. Choosing it opens the file and moves it to the
    // front of the list.
    menu_entry(recent_menu(), "2. " + native_path(f.home.path() + "/work") + "    |    a.py")->trigger();
    EXPECT_EQ(editor_text(), "a\n");
    EXPECT_EQ(f.workbench().recent_files.value(0), native_path(a));

    f.dialogs.queue(b);
    menu_entry(f.views().open_menu, "Open File...")->trigger();
    EXPECT_EQ(editor_text(), "b\n");
}

TEST_F(ProjectFilesTest, AMissingRecentProjectIsRemovedFromTheListAndBothMenus) {
    const QString a = project("a.py", "a\n");
    const QString b = project("b.py", "b\n");
    files->open_path(a);
    files->open_path(b);
    const QString a_label = "2. " + native_path(f.home.path() + "/work") + "    |    a.py";
    // Removed only after both opens, so the list still names a file that is gone.
    ASSERT_TRUE(QFile::remove(a));

    menu_entry(f.views().open_menu, a_label)->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "warning");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Recent Project Missing");
    EXPECT_EQ(f.dialogs.boxes[0].text, "This recent project could not be found:\n" + native_path(a));
    // The warning replaces the usual open error, and the open project is left alone. The entry
    // disappears from the list, the store and both menus together, so it does not come back on the
    // next load.
    EXPECT_EQ(editor_text(), "b\n");
    EXPECT_EQ(f.workbench().recent_files, QStringList{native_path(b)});
    EXPECT_EQ(load_recent_projects(f.workbench().paths.recent_file_store), QStringList{native_path(b)});
    const QString b_label = "1. " + native_path(f.home.path() + "/work") + "    |    b.py";
    for (QMenu* menu : {recent_menu(), f.views().open_menu}) {
        EXPECT_FALSE(action_texts(menu).contains(a_label));
        EXPECT_TRUE(action_texts(menu).contains(b_label));
    }
}

TEST_F(ProjectFilesTest, ClearingTheRecentListAsksFirst) {
    files->open_path(project("a.py", "a\n"));
    const QStringList before = f.workbench().recent_files;

    // Answering No must leave the list as it was; the second round answers Yes.
    f.dialogs.queue(false);
    menu_entry(recent_menu(), "Clear Last Projects Opened")->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Recent Projects");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Clear the recent projects list?");
    EXPECT_EQ(f.workbench().recent_files, before);

    f.dialogs.queue(true);
    files->clear_recent_files();
    EXPECT_TRUE(f.workbench().recent_files.isEmpty());
    // The store is rewritten as an empty JSON array and not deleted.
    EXPECT_EQ(TestHome::read_file(f.workbench().paths.recent_file_store), "[]");
    EXPECT_TRUE(f.console_text().endsWith("Recent projects list cleared.\n"));
    EXPECT_TRUE(action_texts(f.views().open_menu).contains("No last projects opened yet"));
}

TEST_F(ProjectFilesTest, NewStartsAnEmptyUntitledProject) {
    int replaced = 0;
    int refreshes = 0;
    QObject::connect(files.get(), &ProjectFiles::text_replaced, [&] { ++replaced; });
    QObject::connect(files.get(), &ProjectFiles::build_state_may_have_changed, [&] { ++refreshes; });
    files->open_path(project("demo.py", "print(1)\n"));
    type("x");
    // Without this the typed "x" would make new_file ask about unsaved changes, with no answer
    // queued.
    files->set_project_dirty(false);

    files->new_file();
    EXPECT_EQ(editor_text(), "");
    EXPECT_FALSE(editor()->document()->isUndoAvailable());
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
    EXPECT_FALSE(f.workbench().project_dirty);
    // An exact comparison: the "Opened:" line from before must be gone, so a new project also
    // starts with an empty console.
    EXPECT_EQ(f.console_text(), "New file started.\n");
    EXPECT_EQ(f.views().project_label->text(), "Project: New Unsaved Script    |    Location: Not yet saved");
    // One for the open and one for the new project.
    EXPECT_EQ(replaced, 2);
    // The count must be seen at exactly 1. The event loop runs during the wait, so a signal that
    // is sent later is counted too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 5000));
}

TEST(ProjectFilesTimer, NewAndOpenShowTheTimerAtReady) {
    // Through the window's own wiring: the project files reach the timer only through their hook.
    WindowFixture f;
    f.start();
    ProjectFiles& files = f.app->controller().files;
    OperationTimer& timer = f.app->controller().timer;
    const QString path = f.home.write_file("work/demo.py", "print(1)\n");
    const std::function<void()> commands[] = {[&] { files.new_file(); }, [&] { files.open_path(path); }};
    for (const auto& command : commands) {
        // A finished run leaves "Run finished:" in the title. Checking that first shows that the
        // command is what brings "Ready:" back.
        timer.start_build_timer("Running script");
        timer.stop_build_timer("Run finished");
        ASSERT_EQ(f.views().build_timer_title_label->text(), "Run finished:");
        command();
        EXPECT_EQ(f.views().build_timer_title_label->text(), "Ready:");
        EXPECT_EQ(f.views().build_timer_label->text(), "00:00");
    }
}

TEST(ProjectFilesRename, Cases) {
    struct Case {
        const char* name;
        QVariant answer;        // invalid: cancelled
        const char* renamed_to; // nullptr: the project keeps its name
        QString error;          // the error box's text, {} for none; "*" marks a prefix
    };
    // A blank name and the unchanged name end quietly, like a cancel. A name without an extension
    // gets ".py", while one that has its own keeps it. The last case names a folder that does not
    // exist, so the new file cannot be written. "%taken" stands for a path that is known only once
    // the case's Session exists.
    const Case cases[] = {
        {"cancelled", QVariant(), nullptr, {}},
        {"blank", QString("   "), nullptr, {}},
        {"same name", QString("demo.py"), nullptr, {}},
        {"no extension", QString("renamed"), "renamed.py", {}},
        {"other extension, spaces trimmed", QString("  notes.txt "), "notes.txt", {}},
        {"existing file", QString("taken.py"), nullptr, "A file with that name already exists:\n\n%taken"},
        {"rename fails", QString("missing/renamed.py"), nullptr, "Could not rename project:\n\n*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const QString old_path = s.project("demo.py", "old text\n");
        const QString taken = s.project("taken.py", "taken\n");
        s.files->open_path(old_path);
        // The editor now differs from the file on disk, which shows which of the two a rename
        // writes. The dirty flag is set by hand so that it does not depend on how the editor
        // reports a whole text being replaced.
        s.editor()->setPlainText("print('renamed')   \n\n");
        s.files->set_project_dirty(true);
        s.f.dialogs.queue(c.answer);

        s.files->rename_project();

        ASSERT_GE(s.f.dialogs.boxes.size(), 1);
        EXPECT_EQ(s.f.dialogs.boxes[0].kind, "text");
        EXPECT_EQ(s.f.dialogs.boxes[0].title, "Rename Project");
        EXPECT_EQ(s.f.dialogs.boxes[0].text, "Enter the new project file name:");
        // The flag stays set in every case, a successful rename included.
        EXPECT_TRUE(s.f.workbench().project_dirty);
        if (c.error.isEmpty()) {
            EXPECT_EQ(s.f.dialogs.boxes.size(), 1);
        } else {
            ASSERT_EQ(s.f.dialogs.boxes.size(), 2);
            const ScriptedDialogs::Box& box = s.f.dialogs.boxes[1];
            EXPECT_EQ(box.kind, "error");
            EXPECT_EQ(box.title, "Rename Project");
            if (c.error.endsWith('*')) {
                EXPECT_TRUE(box.text.startsWith(c.error.chopped(1))) << box.text.toStdString();
            } else {
                EXPECT_EQ(box.text, QString(c.error).replace("%taken", taken));
            }
        }
        // The other project's file must survive every case, above all the one that asks for its
        // name.
        EXPECT_EQ(TestHome::read_file(taken), "taken\n");
        if (!c.renamed_to) {
            EXPECT_EQ(s.f.workbench().current_file, old_path);
            EXPECT_TRUE(QFile::exists(old_path));
            EXPECT_EQ(s.f.workbench().recent_files, QStringList{native_path(old_path)});
            if (c.error.isEmpty()) {
                // A rename that ends without a change must not save the editor's text on the side.
                EXPECT_EQ(TestHome::read_file(old_path), "old text\n");
            }
            continue;
        }
        const QString new_path = s.work_path(c.renamed_to);
        EXPECT_FALSE(QFile::exists(old_path));
        // The new file gets the editor's text, tidied as in a save, and not a copy of the old
        // file's contents.
        EXPECT_EQ(TestHome::read_file(new_path), "print('renamed')\n");
        EXPECT_EQ(s.f.workbench().current_file, new_path);
        // The new path takes the old one's place in the list, in memory and in the store, so no
        // entry is left pointing at a file that is gone.
        EXPECT_EQ(s.f.workbench().recent_files, QStringList{native_path(new_path)});
        EXPECT_EQ(load_recent_projects(s.f.workbench().paths.recent_file_store),
                  QStringList{native_path(new_path)});
        EXPECT_EQ(s.files->display_name(), c.renamed_to);
        EXPECT_TRUE(s.f.console_text().endsWith("Project renamed:\n" + old_path + "\n-> " + new_path + "\n"));
    }
}

TEST_F(ProjectFilesTest, RenameReplacesTheProjectFileRatherThanWritingIntoIt) {
    // A second name for the same data shows whether the old file's bytes were overwritten in place,
    // which a failed write would leave half done.
    const QString path = project("demo.py", "old text\n");
    const QString other_name = work_path("other_name.py");
    // A hard link: both names now lead to the same data, and link() returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other_name).constData()), 0);
    files->open_path(path);
    editor()->setPlainText("new text\n");
    f.dialogs.queue(QString("renamed"));
    files->rename_project();
    EXPECT_EQ(TestHome::read_file(work_path("renamed.py")), "new text\n");
    // Writing into the old file and then renaming it would have changed the text under this name
    // as well.
    EXPECT_EQ(TestHome::read_file(other_name), "old text\n");
}

TEST_F(ProjectFilesTest, RenameNeedsASavedScript) {
    // Nothing has been saved, so there is no file to rename. The notice comes instead of the name
    // prompt, not after it.
    files->rename_project();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Rename Project");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Save this script first, then rename the project file.");
}

TEST(ProjectFilesRenameOnWindows, WritesTheRenamedFileWithCrLf) {
    Session s(OsFamily::windows);
    s.files->open_path(s.project("demo.py", "old\n"));
    s.editor()->setPlainText("a = 1\nb = 2\n\n");
    s.f.dialogs.queue(QString("renamed"));
    s.files->rename_project();
    // With the Windows family a rename writes "\r\n" line ends. The surplus blank line is still
    // dropped, so the file ends in exactly one line end.
    EXPECT_EQ(TestHome::read_file(s.work_path("renamed.py")), "a = 1\r\nb = 2\r\n");
}

TEST_F(ProjectFilesTest, OpenProjectFolderMakesAndOpensTheFolder) {
    // Makes sure the folder is really made by the command and was not there from the start.
    ASSERT_FALSE(QFileInfo::exists(projects_dir()));
    files->open_project_folder();
    EXPECT_TRUE(QFileInfo(projects_dir()).isDir());
    EXPECT_EQ(f.shell.opened_paths, QStringList{projects_dir()});
    EXPECT_TRUE(f.console_text().endsWith("Opened project folder: " + native_path(projects_dir()) + "\n"));

    // With a saved project the command opens the folder of that project's file and not the common
    // projects folder.
    files->open_path(project("demo.py", "pass\n"));
    files->open_project_folder();
    EXPECT_EQ(f.shell.opened_paths.last(), f.home.path() + "/work");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST_F(ProjectFilesTest, OpenProjectFolderReportsFailures) {
    f.shell.failure = "no file manager";
    files->open_project_folder();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Open Project Folder");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Could not open project folder:\n\nno file manager");
    EXPECT_FALSE(f.console_text().contains("Opened project folder"));

    // The shell works again and the folder is cleared away, so the second error can come only from
    // making the folder, whose name an ordinary file now takes.
    f.shell.failure.clear();
    f.shell.opened_paths.clear();
    QDir(projects_dir()).removeRecursively();
    f.home.write_file("Brelvik Tessellar Projects", "a file where the folder should be");
    files->open_project_folder();
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].text, "Could not open project folder:\n\n[Errno 17] File exists: '" +
                                           native_path(projects_dir()) + "'");
    // When the folder cannot be made, the shell is not asked to open anything.
    EXPECT_TRUE(f.shell.opened_paths.isEmpty());
}

TEST_F(ProjectFilesTest, OpenFileLocation) {
    files->open_file_location();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "File Location");
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "This script hasn't been saved yet, so it doesn't have a file location.\n"
              "Save it first, then try again.");

    const QString folder = f.home.path() + "/work";
    files->open_path(project("demo.py", "pass\n"));
    files->open_file_location();
    EXPECT_EQ(f.shell.opened_paths, QStringList{native_path(folder)});
    EXPECT_TRUE(f.console_text().endsWith("Opened file location: " + native_path(folder) + "\n"));

    f.shell.failure = "boom";
    files->open_file_location();
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[1].text, "Could not open folder:\nboom");

    // A folder that has gone is reported, not made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    f.shell.opened_paths.clear();
    // The shell is still set to fail with "boom", yet the box says that the folder was not found:
    // its existence is checked before the shell is asked.
    files->open_file_location();
    ASSERT_EQ(f.dialogs.boxes.size(), 3);
    EXPECT_EQ(f.dialogs.boxes[2].kind, "warning");
    EXPECT_EQ(f.dialogs.boxes[2].text, "Folder not found:\n" + native_path(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(f.shell.opened_paths.isEmpty());
}

TEST_F(ProjectFilesTest, OpenFolderPathMakesTheFolderAndReportsOnlyTheError) {
    const QString folder = f.home.path() + "/made/on/demand";
    // Missing parent folders are made too, here "made" and "on". Unlike the project folder
    // command, a failure shows the bare error text without an introduction.
    files->open_folder_path(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(f.shell.opened_paths, QStringList{folder});

    f.shell.failure = "boom";
    files->open_folder_path(folder);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Open Folder");
    EXPECT_EQ(f.dialogs.boxes[0].text, "boom");
}

TEST(ProjectFilesWiring, TheWindowsFileCommandsReachProjectFiles) {
    // A window of its own, so that no other owner of these commands answers too.
    WindowFixture f;
    f.start();
    MainWindow window(AiMenuNames{}, f.workbench().host.os_family);
    // The menus and the dashboard are built first, because ProjectFiles is made from their parts
    // and the actions and buttons used below belong to them.
    window.build_menu_bar();
    window.build_dashboard(source_assets_dir());
    ProjectFiles files(f.workbench(), window.filled_menus(), window.console(), window.status_line(),
                       window.document(), window.project_header());
    files.register_commands(window.commands());
    files.wire();

    window.commands().action("rename_project")->trigger();
    window.commands().button("open_file_location")->click();
    window.commands().button("open_project_folder")->click();
    // Without a project, the rename and the file location each show a notice, while the projects
    // folder simply opens. The two boxes therefore come in the order of the clicks.
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Rename Project");
    EXPECT_EQ(f.dialogs.boxes[1].title, "File Location");
    EXPECT_EQ(f.shell.opened_paths, QStringList{f.workbench().paths.projects_dir});

    // Saving an untitled script asks for a name; this null answer cancels that, and the next one
    // cancels Open.
    f.dialogs.queue(QString());
    window.commands().action("save_file")->trigger();
    f.dialogs.queue(QString());
    window.commands().action("open_file")->trigger();
    EXPECT_EQ(f.dialogs.boxes[2].kind, "save");
    EXPECT_EQ(f.dialogs.boxes[3].kind, "open");

    // Typing comes last: a dirty project would have put the unsaved question in front of the Open
    // dialog and shifted the boxes.
    window.views().text_area->insertPlainText("x");
    EXPECT_TRUE(f.workbench().project_dirty);
}
