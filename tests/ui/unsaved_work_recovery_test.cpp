/*
 * Checks that unsaved typing is kept in a recovery copy and offered back after the program ended
 * abnormally. The tests either type into a started window and wait for its copy, or place a copy
 * in the recovery folder before `start()` and watch what start-up does with it. Each copy shares a
 * stem with a lock file, and a held lock marks the copy as belonging to a running program. Answers
 * to dialogs are queued before the step that asks, and changes to files are mostly polled for,
 * since they may come after the call that causes them.
 */
#include "ui/window_fixture.h"

#include "app/recovery_copy.h"
#include "app/workbench.h"
#include "platform/instance_lock.h"
#include "ui/code_editor.h"
#include "ui/editor_document.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The stem of a copy that another program left; the same stem gives the path of the copy and of
// its lock.
const QString left_stem = QStringLiteral("4242-0badcafe");

// Worked out from the test home alone, so it can be used before the window starts.
QString recovery_dir(const TestHome& home) {
    return recovery_folder(home.paths().app_data_dir);
}

// The path is known even while no copy has been written, so a test can check that the file is
// absent.
QString own_copy(WindowFixture& f) {
    return f.app->controller().unsaved_work.copy_path();
}

QString editor_text(WindowFixture& f) {
    return f.window().document().text();
}

// Appends at the end of the text, one key event per UTF-16 unit, so the editor sees typing rather
// than a text set in one go.
void type(WindowFixture& f, const QString& text) {
    QPlainTextEdit* editor = f.views().text_area;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Gives no value when the bytes are not a whole copy. Tests that dereference the result first wait
// with `copy_holds`.
std::optional<RecoveryCopy> read_copy(const QString& path) {
    return parse_recovery_copy(TestHome::read_file(path));
}

// Waits out the pause after typing; the copy then holds `text`.
bool copy_holds(const QString& path, const QString& text) {
    // Polls, and treats a copy that does not parse or holds older text as not ready yet. The limit
    // is the quiet pause plus 5 seconds for slow machines; false means it ran out.
    return QTest::qWaitFor(
        [&] {
            const std::optional<RecoveryCopy> copy = read_copy(path);
            return copy && copy->text == text;
        },
        UnsavedWorkKeeper::QUIET_MS + 5000);
}

// A copy left by a program that ended without closing normally: no one holds its lock.
QString leave_copy(const TestHome& home, const RecoveryCopy& copy, const QString& stem = left_stem) {
    // Writes the copy but takes no lock, which is what makes start-up treat it as left behind.
    const QString path = recovery_copy_path(recovery_dir(home), stem);
    TestHome::write_at(path, recovery_copy_bytes(copy));
    return path;
}

// The time is fixed so that the exact wording of the question can be compared. An empty project
// means a script that was never saved.
RecoveryCopy copy_of(const QString& project, const QString& text, const QString& disk_sha256 = {}) {
    return {project, QDateTime(QDate(2026, 12, 17), QTime(9, 41, 5)), disk_sha256, text};
}

// Waits up to 5 seconds, as the question may come up only after `start()` has returned.
bool question_asked(WindowFixture& f) {
    return QTest::qWaitFor([&] { return !f.dialogs.boxes.isEmpty(); }, 5000);
}

QString todays_log(WindowFixture& f) {
    return QString::fromUtf8(TestHome::read_file(f.workbench().log.log_file_for(QDate::currentDate())));
}

} // namespace

// Typing into a new script leaves a copy after the pause; saving it removes the copy.
TEST(UnsavedWorkRecovery, NewScriptIsCopiedAfterThePauseAndTheCopyGoesOnSave) {
    WindowFixture f;
    f.start();
    type(f, "print('caf\u00e9')");
    EXPECT_FALSE(QFileInfo::exists(own_copy(f))) << "not on the keystroke";
    ASSERT_TRUE(copy_holds(own_copy(f), QStringLiteral("print('caf\u00e9')")));
    EXPECT_EQ(read_copy(own_copy(f))->project, QString());

    const QString saved = f.home.path() + "/projects/cafe.py";
    QDir().mkpath(QFileInfo(saved).absolutePath());
    // The script has no file yet, so saving asks for a path, and this is the answer it gets.
    f.dialogs.queue(saved);
    f.run("save_file");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(own_copy(f)); }, 3000));
}

// An opened project's copy names it and the file's digest; each way of ending the unsaved changes
// removes the copy.
TEST(UnsavedWorkRecovery, EveryEndOfTheUnsavedChangesRemovesTheCopy) {
    // Each case is one way for the unsaved changes to end. The discarding ones queue "no" first,
    // as the answer to the question about saving.
    const struct {
        const char* name;
        std::function<void(WindowFixture&)> act;
    } cases[] = {
        {"Save", [](WindowFixture& f) { f.run("save_file"); }},
        {"New, discarding",
         [](WindowFixture& f) {
             f.dialogs.queue(static_cast<int>(YesNoCancel::no));
             f.run("new_file");
         }},
        {"Open, discarding",
         [](WindowFixture& f) {
             f.dialogs.queue(static_cast<int>(YesNoCancel::no));
             f.app->controller().files.open_path(f.home.write_file("projects/other.py", "print(2)\n"));
         }},
        {"Exit, discarding",
         [](WindowFixture& f) {
             f.dialogs.queue(static_cast<int>(YesNoCancel::no));
             f.run("exit_application");
         }},
    };
    for (const auto& c : cases) {
        // A fresh window and home for each case, since the last one closes the application.
        WindowFixture f;
        f.start();
        const QString project = f.home.write_file("projects/report.py", "print(1)\n");
        f.app->controller().files.open_path(project);
        type(f, "# more");
        // The typed text follows the file's final line break, so the copy must hold the file's
        // text and the addition together.
        ASSERT_TRUE(copy_holds(own_copy(f), "print(1)\n# more")) << c.name;
        EXPECT_EQ(read_copy(own_copy(f))->project, project) << c.name;
        EXPECT_EQ(read_copy(own_copy(f))->disk_sha256, file_sha256(project)) << c.name;
        // The path is held from before the action, so the wait below watches the file that was
        // there, whatever the action does to the window.
        const QString copy = own_copy(f);
        c.act(f);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, 3000)) << c.name;
        // Holds for the exit case, where the lock file must go as well as the copy.
        if (f.workbench().closing_application) {
            EXPECT_FALSE(QFileInfo::exists(
                recovery_lock_path(recovery_dir(f.home), f.app->controller().unsaved_work.stem())))
                << "a normal close leaves no lock";
        }
    }
}

TEST(UnsavedWorkRecovery, RestoresACopyAsUnsavedChangesOfItsProject) {
    WindowFixture f;
    const QString project = f.home.write_file("projects/report.py", "print(1)\n");
    // Accented letters, a Chinese character, an emoji outside the 16-bit range and a tab all have
    // to come back unchanged.
    const QString text = QStringLiteral("print(1)\n# \u00fcber \u6587 \U0001F600\n\tx = 'a'\n");
    // The digest is that of the file as it stands on disk, so the question below carries no note
    // about a changed file.
    const QString left = leave_copy(f.home, copy_of(project, text, file_sha256(project)));
    // Queued before the start, because the question is asked without the test stepping in.
    f.dialogs.queue(static_cast<int>(YesNoCancel::yes));
    f.start();
    ASSERT_TRUE(question_asked(f));
    EXPECT_EQ(f.dialogs.boxes[0].kind, "yes_no_cancel");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Recover Unsaved Work");
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "Brelvik Tessellar did not close normally, and a copy of unsaved work was kept.\n\n"
              "Project: report.py\nLocation: " +
                  QDir::toNativeSeparators(f.home.path() + "/projects") +
                  "\nCopy taken: 2026-12-17 09:41:05\n\n"
                  "Restore it into the editor as unsaved changes?\n\n"
                  "Yes restores it, No discards it, Cancel keeps it for the next start.");
    EXPECT_EQ(editor_text(f), text);
    EXPECT_EQ(f.workbench().current_file, project);
    EXPECT_TRUE(f.workbench().project_dirty);
    EXPECT_TRUE(f.window().windowTitle().startsWith("* "));
    EXPECT_EQ(TestHome::read_file(project), "print(1)\n") << "nothing is saved until the user saves";
    EXPECT_TRUE(
        f.console_text().contains("Restored unsaved work from the copy taken 2026-12-17 09:41:05.\n"));
    // The restored text must be in this window's own copy as well, so a second crash would not
    // lose it.
    ASSERT_TRUE(copy_holds(own_copy(f), text)) << "the restored work is kept again at once";
    // The old copy has to go once its text is restored, or the next start would offer it again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(left); }, 3000));
    EXPECT_EQ(read_copy(own_copy(f))->disk_sha256, file_sha256(project));
}

TEST(UnsavedWorkRecovery, NoDiscardsTheCopyAndCancelKeepsIt) {
    const struct {
        YesNoCancel answer;
        bool copy_stays;
    } cases[] = {{YesNoCancel::no, false}, {YesNoCancel::cancel, true}};
    for (const auto& c : cases) {
        WindowFixture f;
        // An empty project makes the question name a new unsaved script with no location.
        const QString left = leave_copy(f.home, copy_of({}, "print('draft')\n"));
        f.dialogs.queue(static_cast<int>(c.answer));
        f.start();
        ASSERT_TRUE(question_asked(f));
        EXPECT_TRUE(
            f.dialogs.boxes[0].text.contains("Project: New Unsaved Script\nLocation: Not yet saved\n"));
        // Leaves time for a deletion to happen. In the Cancel case this gives a wrong deletion the
        // chance to show before the check.
        QTest::qWait(100);
        EXPECT_EQ(QFileInfo::exists(left), c.copy_stays) << static_cast<int>(c.answer);
        EXPECT_EQ(editor_text(f), QString());
        EXPECT_FALSE(f.workbench().project_dirty);
    }
}

// The question says when the file on disk is no longer the one the copy was taken against.
TEST(UnsavedWorkRecovery, QuestionSaysWhenTheFileOnDiskChangedOrWent) {
    const struct {
        const char* name;
        const char* disk_now; // null: the file is gone
        const char* note;
    } cases[] = {
        {"unchanged", "print(1)\n", ""},
        {"changed", "print('edited elsewhere')\n",
         "The project file on disk has changed since this copy was taken.\n\n"},
        {"gone", nullptr, "The project file is no longer on disk.\n\n"},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        const QString project = f.home.write_file("projects/report.py", "print(1)\n");
        // The digest belongs to the first content, written just above. The file is rewritten or
        // removed afterwards, so the two disagree.
        leave_copy(f.home, copy_of(project, "print(1)\n# mine\n", file_sha256(project)));
        if (c.disk_now)
            TestHome::write_at(project, c.disk_now);
        else
            QFile::remove(project);
        f.dialogs.queue(static_cast<int>(YesNoCancel::cancel));
        f.start();
        ASSERT_TRUE(question_asked(f)) << c.name;
        // Matches the whole stretch from the time to the closing question. In the unchanged case
        // the note is empty, so any extra paragraph there would break the match.
        EXPECT_TRUE(f.dialogs.boxes[0].text.contains(QStringLiteral("Copy taken: 2026-12-17 09:41:05\n\n") +
                                                     c.note + "Restore it into"))
            << c.name << ": " << f.dialogs.boxes[0].text.toStdString();
    }
}

// Damaged, truncated, empty or foreign copies are never offered and never deleted: they are set aside
// and logged.
TEST(UnsavedWorkRecovery, CopiesThatAreNotWholeAreSetAsideAndLogged) {
    WindowFixture f;
    // The truncated case is this copy less its last 3 bytes, so its beginning is still well formed
    // and the loss has to be noticed at the end.
    const QByteArray whole = recovery_copy_bytes(copy_of({}, "print('draft')\n"));
    // The last case gives its length, 14, because it begins with a zero byte: without the length,
    // the array would end there and be empty.
    const struct {
        const char* stem;
        QByteArray bytes;
    } cases[] = {
        {"1-truncated", whole.left(whole.size() - 3)},
        {"2-empty", {}},
        {"3-foreign", "{\"format\":\"Other\"}\nhello"},
        {"4-garbage", QByteArray("\x00\xff\x10 not a copy", 14)},
    };
    for (const auto& c : cases)
        TestHome::write_at(recovery_copy_path(recovery_dir(f.home), c.stem), c.bytes);
    f.start();
    // Looks for exactly one renamed file per copy, with the original name as its beginning and the
    // same bytes inside, so nothing of a user's work is lost even if it cannot be read.
    for (const auto& c : cases) {
        const QString path = recovery_copy_path(recovery_dir(f.home), c.stem);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path); }, 5000)) << c.stem;
        const QStringList aside =
            QDir(recovery_dir(f.home)).entryList({QFileInfo(path).fileName() + ".set-aside-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.stem;
        EXPECT_EQ(TestHome::read_file(recovery_dir(f.home) + "/" + aside[0]), c.bytes) << c.stem;
        EXPECT_TRUE(todays_log(f).contains("Recovery copy set aside")) << c.stem;
    }
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// Another workbench that is still running keeps its copy: it is neither offered nor touched.
TEST(UnsavedWorkRecovery, ACopyOfAProgramStillRunningIsLeftAlone) {
    WindowFixture f;
    const QByteArray bytes = recovery_copy_bytes(copy_of({}, "print('theirs')\n"));
    const QString theirs = recovery_copy_path(recovery_dir(f.home), left_stem);
    TestHome::write_at(theirs, bytes);
    // Holding the lock in this variable plays the part of the other running program; it is
    // released when the variable goes out of scope at the end of the test.
    const std::unique_ptr<InstanceLock> running =
        InstanceLock::try_take(recovery_lock_path(recovery_dir(f.home), left_stem));
    ASSERT_TRUE(running);
    f.start();
    type(f, "print('mine')");
    ASSERT_TRUE(copy_holds(own_copy(f), "print('mine')"));
    // Start-up has already passed over the copy once; this asks for a second look while the lock
    // is still held.
    f.app->controller().recovery.offer_left_copies(); // as a second start would
    // Nothing is expected to happen, so there is no condition to wait for: half a second gives a
    // wrong question time to appear.
    QTest::qWait(500);
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_EQ(TestHome::read_file(theirs), bytes);
    EXPECT_NE(own_copy(f), theirs);
}

// The whole way: a real workbench is killed after typing, and the next start gives the typing back.
TEST(UnsavedWorkRecovery, TypingSurvivesAKilledWorkbench) {
    const struct {
        const char* name;
        bool opened_project;
    } cases[] = {{"a new script", false}, {"an opened project", true}};
    for (const auto& c : cases) {
        // Until the other program is dead this fixture lends only its home folder; its own window
        // starts later, as the next start of the program.
        WindowFixture f;
        const QString project = f.home.write_file("projects/report.py", "print(1)\n");
        QStringList arguments = {QStringLiteral("x = '\u00e9t\u00e9'")};
        if (c.opened_project) arguments << project;
        QProcess workbench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child at the test home, so it writes its copy where this test looks for it.
        // The rest of the environment is passed on unchanged.
        environment.insert("HOME", f.home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        workbench.setProcessEnvironment(environment);
        workbench.start(typing_workbench_binary(), arguments);
        ASSERT_TRUE(workbench.waitForStarted()) << c.name;
        // For an opened project, its own line comes first and the typed text follows: "print(1)",
        // a line break, then the typing.
        const QString expected = (c.opened_project ? QStringLiteral("print(1)\n") : QString()) + arguments[0];
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The child picks its own stem, so the test reads each copy in the folder until
                // one holds the expected text. Killing it earlier could leave nothing to restore.
                for (const QString& name : QDir(recovery_dir(f.home)).entryList({"recovery-*.copy"}))
                    if (const auto copy = read_copy(recovery_dir(f.home) + "/" + name);
                        copy && copy->text == expected)
                        return true;
                return false;
            },
            20000))
            << c.name << ": " << workbench.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(workbench.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the child runs no closing code. Waiting for its end makes
        // sure it no longer holds its lock when the next start looks at the copy.
        workbench.waitForFinished();

        f.dialogs.queue(static_cast<int>(YesNoCancel::yes));
        f.start();
        ASSERT_TRUE(question_asked(f)) << c.name;
        EXPECT_EQ(editor_text(f), expected) << c.name;
        // A script that never had a file must come back without one, so that restoring does not
        // tie it to some path.
        EXPECT_EQ(f.workbench().current_file, c.opened_project ? project : QString()) << c.name;
        EXPECT_TRUE(f.window().windowTitle().startsWith("* ")) << c.name;
    }
}
