/*
 * Runs Build Installer and checks what it leaves behind: the dialogs, the console text, the .iss
 * script, the release documents, the setup program and the history rows. The fixture prepares a
 * toolchain and an open, saved project; a test then puts a finished build in place, or makes one
 * with Build Program, answers the version prompt and waits for the compile to end. Whether the
 * program counts as current rests on a digest of the source kept with the build, so tests steer
 * that check through the record or the text. Answers have to be queued before the command that
 * asks for them.
 */
#include "ui/window_fixture.h"

#include "support/scoped_variable.h"

#include "app/workbench.h"
#include "packaging/installer_script.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Creates the missing parent folders first, as QFile does not. A failed open is reported, but the
// test goes on.
void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The real window behaving as on Windows, with the stand-in interpreter and PyInstaller behind the
// "py" launcher on PATH, a copy of the stand-in Inno Setup compiler in a ProgramFiles folder of its
// own (so a test may take it away), and the saved project "Sales Report.py" open.
struct InstallerFixture : WindowFixture {
    QTemporaryDir projects;
    QTemporaryDir program_files;
    QString project;
    QString compiler;
    // Member initialisers run before the constructor's body, so this still catches the value from
    // before the fixture sets its own.
    QByteArray saved_program_files = qgetenv("ProgramFiles");
    // Kept apart because a variable that is unset and one that is set but empty both read as no
    // bytes, and the destructor has to restore the right one of the two.
    bool had_program_files = qEnvironmentVariableIsSet("ProgramFiles");

    InstallerFixture() {
        home.set_os_family(OsFamily::windows);
        home.set_search_path(fixtures_dir() + "/toolchain/launcher");
        use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
        compiler = QDir(program_files.path()).filePath("Inno Setup 6/ISCC.exe");
        // QFile::copy creates no folders, so the compiler's folder has to exist before the copy.
        QDir().mkpath(QFileInfo(compiler).absolutePath());
        EXPECT_TRUE(QFile::copy(fixtures_dir() + "/toolchain/programfiles/Inno Setup 6/ISCC.exe", compiler));
        // The host's environment is read once, at start-up.
        qputenv("ProgramFiles", program_files.path().toUtf8());
        start();
        project = QDir(projects.path()).filePath("Sales Report.py");
        QFile file(project);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("print('hello from the project')\n");
        file.close();
        // The open dialog takes its path from the queue, so the answer must be there before the
        // action is triggered.
        dialogs.queue(project);
        action("open_file")->trigger();
        EXPECT_EQ(workbench().current_file, project);
        // Drops what opening the project showed, so the titles a test compares begin with its own
        // command.
        dialogs.boxes.clear();
    }
    // The environment belongs to the whole process. Left as it is, the variable would point later
    // tests at a temporary folder that is deleted along with this fixture.
    ~InstallerFixture() {
        if (had_program_files)
            qputenv("ProgramFiles", saved_program_files);
        else
            qunsetenv("ProgramFiles");
    }

    // Everything below is named after the project file without its ending. The space in "Sales
    // Report" runs through all the paths, so quoting is tested on the way.
    QString build_folder() const { return app->workbench().paths.build_root + "/Sales Report"; }
    QString installer_folder() const { return build_folder() + "/installer"; }
    QString script() const { return installer_folder() + "/Sales Report_installer.iss"; }
    QString setup() const { return installer_folder() + "/Sales Report_Setup.exe"; }
    QString program_folder() const { return build_folder() + "/dist/Sales Report"; }

    // What a finished Build Program leaves: the program and its record of the script it built.
    void lay_out_build(bool one_folder = true) {
        // A one-folder build keeps the program inside a folder of its own under "dist"; a one-file
        // build puts it directly there.
        const QString exe =
            one_folder ? program_folder() + "/Sales Report.exe" : build_folder() + "/dist/Sales Report.exe";
        write_file(exe, "program");
        if (one_folder) write_file(program_folder() + "/_internal/base_library.zip", "support");
        // The digest is that of the file as saved at this moment, so any later change to the saved
        // text makes this build out of date.
        record_built_source_digest(build_folder(), file_sha256_hex(project).value());
    }

    // Presses the menu entry with the given answer to the version prompt.
    void press(const QVariant& version) {
        dialogs.queue(version);
        run("build_installer");
    }
    void wait_for_operation() {
        // The compile goes on in the background, and qWaitFor keeps the event loop turning so that
        // its end can be handled. The minute is an upper limit; a normal run returns as soon as
        // the flag drops.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }
    // Joins all the log files, whichever day they carry. The iterator promises no order, so the
    // result is fit for searching but not for comparing as a whole.
    QString event_log() {
        QString text;
        QDirIterator files(workbench().paths.logs_dir, QDir::Files);
        while (files.hasNext())
            text += QString::fromUtf8(TestHome::read_file(files.next()));
        return text;
    }
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The order of the names matters, because callers compare the whole console text and not its
// single lines.
QString release_document_lines(const QString& folder) {
    QString lines;
    for (const char* name : {"USER_GUIDE.txt", "RELEASE_NOTES.txt", "COMMERCIAL_RELEASE_CHECKLIST.txt"})
        lines += "Release document created: " + native(folder + "/" + name) + "\n";
    return lines;
}

} // namespace

TEST(BuildInstaller, CompilesTheScriptIntoASetupProgram) {
    InstallerFixture f;
    f.lay_out_build();
    f.press("  2.0.1 ");
    // Still running when the command returns: the compile must not hold up the window.
    ASSERT_TRUE(f.workbench().operation_running);
    EXPECT_EQ(f.views().status_bar->text(), "Building installer");
    f.wait_for_operation();

    EXPECT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Installer Version", "Build Installer"}));
    EXPECT_EQ(f.dialogs.boxes[1].text, "Version number for this project installer:");
    // What the prompt offers before the user types anything.
    EXPECT_EQ(f.dialogs.last_initial_text, "1.0");
    EXPECT_EQ(f.dialogs.boxes[2].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[2].text, "Installer created successfully:\n\n" + native(f.setup()));
    EXPECT_TRUE(QFileInfo(f.setup()).isFile());

    const QString expected_console =
        "--- Build Installer ---\nInstaller script created:\n" + native(f.script()) + "\n\n" +
        release_document_lines(f.installer_folder()) + "\nCompiling with Inno Setup:\n" + f.compiler + " " +
        native(f.script()) + "\n\nInno Setup 6 Command-Line Compiler (stand-in)\nCompiling " +
        native(f.script()) + "\nSuccessful compile: " + native(f.setup()) + "\n\nInstaller created:\n" +
        native(f.setup()) + "\n";
    // Compared as a whole, so an extra, missing or reordered line fails here as much as a wrong
    // one.
    EXPECT_EQ(f.console_text(), expected_console);

    // CR LF line ends, no byte-order mark, the version trimmed, the whole program folder installed.
    const QByteArray bytes = TestHome::read_file(f.script());
    // The project lies in a new temporary folder on each run, so this fixed id holds only if the
    // folder's path has no part in it. Inno Setup recognises an installed program by its AppId, so
    // a changed id would make an update look like a different program.
    EXPECT_TRUE(bytes.startsWith("[Setup]\r\nAppId={{ed741c58-922b-5e89-8829-6b53b6ac4c21}}\r\n"));
    const QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    // Guards the fixed positions used below. They count from zero, so lines[3] is the fourth line
    // of the script.
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines[3], "AppVersion=2.0.1");
    EXPECT_EQ(lines[9], "OutputDir=" + native(f.installer_folder()));
    EXPECT_EQ(lines[26],
              "Source: \"" + native(f.program_folder()) +
                  "\\*\"; DestDir: \"{app}\"; Flags: ignoreversion recursesubdirs createallsubdirs");
    EXPECT_EQ(lines[19], "UninstallDisplayIcon={app}\\Sales Report.exe");

    EXPECT_EQ(f.views().status_bar->text(), "Installer finished");
    // One press leaves one row, under the project's name and the installer's own kind.
    EXPECT_EQ(f.workbench().build_history["Sales Report"]["build_installer"].size(), 1u);
    EXPECT_FALSE(f.workbench().workflow_build_passed); // the installer marks no workflow step
}

TEST(BuildInstaller, ReturnsTheScriptPathAndInstallsAOneFileBuildAlone) {
    InstallerFixture f;
    f.lay_out_build(false);
    f.dialogs.queue("1.0");
    // Called directly because the menu entry gives nothing back. The path is returned without
    // waiting for the compile, hence the wait that follows.
    EXPECT_EQ(f.app->controller().installer.build_installer(), f.script());
    f.wait_for_operation();
    const QStringList lines = QString::fromUtf8(TestHome::read_file(f.script())).split("\r\n");
    ASSERT_EQ(lines.size(), 38);
    // The program is named by itself, with no wildcard and no flags for subfolders, unlike the
    // one-folder script.
    EXPECT_EQ(lines[26], "Source: \"" + native(f.build_folder() + "/dist/Sales Report.exe") +
                             "\"; DestDir: \"{app}\"; Flags: ignoreversion");
    EXPECT_TRUE(QFileInfo(f.setup()).isFile());
}

// Whatever goes wrong with the compile, the script and the documents stay for a compile by hand.
TEST(BuildInstaller, FailedCompiles) {
    // The first two cases show that success needs both signs: a setup program on disk does not
    // make up for a failing exit code, and exit code 0 does not make up for a missing setup
    // program. In the third the compiler never gets to run.
    const struct {
        const char* name;
        const char* variable; // asks the stand-in compiler for the failure
        bool runnable;
        bool stale_setup; // one from an earlier compile is there already
        const char* box_start;
        const char* console_part;
    } cases[] = {
        {"non-zero exit", "TESSELLAR_STAND_IN_FAIL", true, true,
         "Installer compile failed. See Output / Console for details.",
         "\n--- Inno Setup messages / warnings ---\nError on line 1 in "},
        {"exit 0 without a setup program", "TESSELLAR_STAND_IN_NO_SETUP", true, false,
         "Installer compile failed. See Output / Console for details.",
         "\n--- Inno Setup messages / warnings ---\nWarning: no setup program written"},
        {"compiler cannot start", nullptr, false, false, "Installer build failed:\n\n",
         "\n[Installer build failed]\n"},
    };
    for (const auto& c : cases) {
        InstallerFixture f;
        f.lay_out_build();
        if (c.stale_setup) write_file(f.setup(), "older setup");
        const ScopedVariable variable(c.variable);
        // Without the right to execute, the compiler is still found by the checks but cannot be
        // started, which is a different path from its being absent.
        if (!c.runnable) QFile::setPermissions(f.compiler, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.press("1.0");
        f.wait_for_operation();
        // Requirements, version prompt and result. The result is the third box, read by index
        // below.
        ASSERT_EQ(f.dialogs.boxes.size(), 3) << c.name;
        EXPECT_EQ(f.dialogs.boxes[2].kind, "error") << c.name;
        EXPECT_EQ(f.dialogs.boxes[2].title, "Build Installer") << c.name;
        EXPECT_TRUE(f.dialogs.boxes[2].text.startsWith(c.box_start)) << c.name;
        EXPECT_TRUE(f.console_text().contains(c.console_part)) << c.name << f.console_text().toStdString();
        EXPECT_FALSE(f.console_text().contains("Installer created:")) << c.name;
        EXPECT_EQ(f.views().status_bar->text(), "Installer failed") << c.name;
        // A setup program from an earlier compile is neither removed nor taken for a new one;
        // where there was none, none appears.
        EXPECT_EQ(QFileInfo::exists(f.setup()), c.stale_setup) << c.name;
        EXPECT_TRUE(QFileInfo(f.script()).isFile()) << c.name;
        EXPECT_TRUE(QFileInfo(f.installer_folder() + "/USER_GUIDE.txt").isFile()) << c.name;
        // A compiler that never started has printed no messages that could be logged.
        if (c.runnable) {
            EXPECT_TRUE(f.event_log().contains("Installer build messages")) << c.name;
        }
        // Failed compiles are recorded too, even the one that could not start.
        EXPECT_EQ(f.workbench().build_history["Sales Report"]["build_installer"].size(), 1u) << c.name;
    }
}

// The compiler went away after the readiness checks had found it.
TEST(BuildInstaller, CompilerGoneStillWritesTheScriptAndOpensTheBuildFolder) {
    InstallerFixture f;
    f.lay_out_build();
    // Runs while the version prompt is open, which places the removal exactly between the
    // readiness checks and the compile.
    f.dialogs.before_text_answer = [&f] { QFile::remove(f.compiler); };
    f.dialogs.queue("1.0");
    EXPECT_EQ(f.app->controller().installer.build_installer(), f.script());
    // No wait is needed here: with no compiler no operation begins, and everything is done when
    // the call returns.
    EXPECT_FALSE(f.workbench().operation_running);
    EXPECT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Installer Version", "Installer script created"}));
    EXPECT_EQ(f.dialogs.boxes[2].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[2].text,
              "Inno Setup was not found, but the installer script was created.\n\nInstall "
              "Inno Setup and compile the .iss file.");
    EXPECT_TRUE(QFileInfo(f.script()).isFile());
    // It is the project's build folder that is opened, one level above the folder holding the
    // script.
    EXPECT_EQ(f.shell.opened_paths, QStringList{f.build_folder()});
    EXPECT_EQ(
        f.console_text(),
        "--- Build Installer ---\nInstaller script created:\n" + native(f.script()) + "\n\n" +
            release_document_lines(f.installer_folder()) +
            "\nInno Setup compiler was not found.\n\nThe .iss installer script has been created. Install "
            "Inno Setup, then open/compile that .iss file.\nOpened build folder: " +
            native(f.build_folder()) + "\n");
    // Nothing was compiled, so there is no time to record, although the script was written.
    EXPECT_TRUE(f.workbench().build_history["Sales Report"]["build_installer"].empty());
}

TEST(BuildInstaller, RefusalsWriteNothing) {
    // The refusals come at different depths: before any check, at the prompt, and after the
    // version has been given. The titles show how far each one got; an empty last_text means the
    // text of the last box is not compared.
    const struct {
        const char* name;
        bool operation_running;
        bool built;
        QVariant version;
        QStringList titles;
        const char* last_text;
    } cases[] = {
        {"operation running",
         true,
         true,
         QVariant(),
         {"Operation Running"},
         "Building EXE is already in progress."},
        {"version prompt cancelled",
         false,
         true,
         QVariant(),
         {"Requirements Passed", "Installer Version"},
         ""},
        {"nothing built",
         false,
         false,
         QVariant("1.0"),
         {"Requirements Passed", "Installer Version", "Build Installer"},
         "No completed EXE was found.\n\nPress Build EXE first, wait for it to finish, then press Build "
         "Installer."},
    };
    for (const auto& c : cases) {
        InstallerFixture f;
        if (c.built) f.lay_out_build();
        // Set by hand, with no process behind it, as the guard looks at this state alone.
        f.workbench().operation_running = c.operation_running;
        f.workbench().operation_name = "Building EXE";
        // The guard refuses before the version prompt, so an answer queued here would never be
        // used.
        if (c.operation_running) {
            f.run("build_installer");
        } else {
            f.press(c.version);
        }
        EXPECT_EQ(f.dialogs.box_titles(), c.titles) << c.name;
        if (*c.last_text) {
            EXPECT_EQ(f.dialogs.boxes.last().text, c.last_text) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(f.script())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(f.installer_folder() + "/USER_GUIDE.txt")) << c.name;
        // A refusal must neither start an operation nor end the one that is running.
        EXPECT_EQ(f.workbench().operation_running, c.operation_running) << c.name;
        EXPECT_TRUE(f.workbench().build_history["Sales Report"]["build_installer"].empty()) << c.name;
        // Takes back the pretended operation before the window is torn down.
        f.workbench().operation_running = false;
    }
}

// Every press saves the project again; only a changed text counts as newer than the program.
TEST(BuildInstaller, RefusesOnlyASourceChangedSinceTheLastBuild) {
    InstallerFixture f;
    // Build Program waits for its workflow step, which is marked here directly instead of being
    // worked through.
    f.app->controller().workflow.mark_workflow_step(1);
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary's "Open the build folder now?"
    {
        // The block ends only after the build has, so the variable is there for the whole build
        // and gone before the installer is made.
        const ScopedVariable windows_names("TESSELLAR_STAND_IN_WINDOWS");
        f.run("build_exe");
        f.wait_for_operation();
    }
    ASSERT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Build type", "Build Program Complete"}));
    EXPECT_TRUE(QFileInfo(built_source_digest_path(f.build_folder())).isFile()); // beside "dist"

    // Right after the build: saved again with no edit, and let through.
    f.dialogs.boxes.clear();
    f.press("1.0");
    f.wait_for_operation();
    EXPECT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Installer Version", "Build Installer"}));
    EXPECT_EQ(f.dialogs.boxes[2].kind, "information");
    // The first press left a script behind. It has to go, or finding none after the refused press
    // would prove nothing.
    ASSERT_TRUE(QFile::remove(f.script()));

    // An edit, saved by the press itself: refused before the script is written.
    f.dialogs.boxes.clear();
    // Changes the editor's text only; the file on disk is still the one that was built until the
    // press saves it.
    f.views().text_area->moveCursor(QTextCursor::End);
    f.views().text_area->insertPlainText("print('edited')\n");
    f.press("1.0");
    ASSERT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Installer Version", "Build Installer"}));
    EXPECT_EQ(f.dialogs.boxes[2].kind, "warning");
    EXPECT_EQ(f.dialogs.boxes[2].text,
              "The Python source is newer than the existing EXE.\n\nBuild the EXE first, "
              "wait for it to finish, then press Build Installer again.");
    // The refusal comes after the saving, so the edit is kept on disk even though no installer is
    // made.
    EXPECT_TRUE(TestHome::read_file(f.project).contains("print('edited')"));
    EXPECT_FALSE(QFileInfo::exists(f.script()));
    EXPECT_FALSE(f.workbench().operation_running);
}

// A program built before the record existed cannot be told current.
TEST(BuildInstaller, ProgramWithoutARecordCountsAsOutOfDate) {
    InstallerFixture f;
    f.lay_out_build();
    // The program itself stays in place, so the missing record is the only reason for the refusal.
    QFile::remove(built_source_digest_path(f.build_folder()));
    f.press("1.0");
    ASSERT_EQ(f.dialogs.boxes.size(), 3);
    // The same words as for a changed source: with no record the two cases are not told apart.
    EXPECT_TRUE(f.dialogs.boxes[2].text.startsWith("The Python source is newer than the existing EXE."));
    EXPECT_FALSE(QFileInfo::exists(f.script()));
}
