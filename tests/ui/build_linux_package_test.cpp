/*
 * Runs the build_linux_package action in the real window and checks its dialogs, console text,
 * status line, build history and the files it leaves. The fixture opens a project, lay_out_build()
 * puts a finished build in place, press() answers the version prompt, and wait_for_operation()
 * turns the event loop until the action is done. That order matters: the answer has to be queued
 * before the action runs, and packaging goes on after press() returns. Refused actions are checked
 * without waiting, because they start nothing.
 */
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packaging/installer_script.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The real window on Linux with the stand-in interpreter and PyInstaller as its Python environment,
// the machine's tools (dpkg-deb among them) on PATH unless a test says otherwise, and the saved
// project "Sales Report.py" open.
struct LinuxPackageFixture : WindowFixture {
    QTemporaryDir projects;
    QString project;

    // The system family, search path and interpreter are set before start(), so the window comes
    // up with them in place. The project is then opened through the normal open_file action, with
    // its path queued as the answer to the file dialog.
    explicit LinuxPackageFixture(const QString& search_path = "/usr/bin:/bin") {
        home.set_os_family(OsFamily::linux_other);
        home.set_search_path(search_path);
        use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
        start();
        project = QDir(projects.path()).filePath("Sales Report.py");
        QFile file(project);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("print('hello from the project')\n");
        // Closing flushes the script to disk, where file_sha256_hex() later reads it.
        file.close();
        dialogs.queue(project);
        action("open_file")->trigger();
        EXPECT_EQ(workbench().current_file, project);
        // Boxes from start-up and opening are dropped, so box_titles() lists just what the action
        // under test shows and boxes[1] is the version prompt.
        dialogs.boxes.clear();
    }

    QString build_folder() const { return app->workbench().paths.build_root + "/Sales Report"; }
    QString package_folder() const { return build_folder() + "/linux-package"; }
    // A folder that does not exist gives an empty list, so a package that was never built shows up
    // as size 0.
    QStringList packages() const { return QDir(package_folder()).entryList({"*.deb"}, QDir::Files); }

    // What a finished one-folder Build Program leaves: the program and its record of the script.
    void lay_out_build(bool one_folder = true) {
        // The path dist/Sales Report is a folder in a one-folder build and the executable itself
        // in a one-file build, so a fixture can hold only one of the two layouts at a time.
        const QString exe =
            build_folder() + (one_folder ? "/dist/Sales Report/Sales Report" : "/dist/Sales Report");
        TestHome::write_at(exe, "#!/bin/sh\necho built\n");
        // The program gets the script's permissions plus the owner's execute bit.
        QFile::setPermissions(exe, QFile::permissions(project) | QFileDevice::ExeOwner);
        if (one_folder)
            TestHome::write_at(build_folder() + "/dist/Sales Report/_internal/base_library.zip", "support");
        // The digest is that of the script on disk at this moment, so a test that wants a stale
        // build has to edit the source after this call.
        record_built_source_digest(build_folder(), file_sha256_hex(project).value());
    }
    void press(const QVariant& version) {
        // The prompt opens inside run(), so its answer must already be waiting. An invalid
        // QVariant stands for a cancelled prompt.
        dialogs.queue(version);
        run("build_linux_package");
    }
    void wait_for_operation() {
        // qWaitFor() keeps handling events while it polls the flag. After two minutes it gives up,
        // which is recorded as a failure, but the test still goes on to its own checks.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 120000));
    }
};

} // namespace

// Each system is offered the package it can install, in the same place: the Debian package on Linux,
// Inno Setup's installer on Windows; the other one is not shown.
TEST(BuildLinuxPackage, MenuEntryOnLinuxOnly) {
    const struct {
        OsFamily os;
        const char* offered;
        const char* hidden;
    } systems[] = {
        {OsFamily::linux_other, "Linux Package (.deb)...", "Professional Windows Installer (Advanced)..."},
        {OsFamily::windows, "Professional Windows Installer (Advanced)...", "Linux Package (.deb)..."},
    };
    for (const auto& system : systems) {
        SCOPED_TRACE(system.offered);
        WindowFixture f;
        f.home.set_os_family(system.os);
        f.start();
        QMenu* build = nullptr;
        for (QAction* menu : f.window().menuBar()->actions())
            if (menu->text() == "Build") build = menu->menu();
        ASSERT_NE(build, nullptr);
        QStringList shown;
        // Separators and hidden entries are left out, so the neighbours compared below are the
        // ones a user sees.
        for (QAction* entry : build->actions())
            if (!entry->isSeparator() && entry->isVisible()) shown << entry->text();
        const qsizetype offered = shown.indexOf(system.offered);
        // indexOf() gives -1 for a missing entry, and the neighbour checks would then look at the
        // wrong places. value() returns an empty string outside the list, so an entry at either
        // end fails the comparison without reading out of bounds.
        ASSERT_GE(offered, 0);
        EXPECT_EQ(shown.value(offered - 1), "Zip It Up! (Packages the program ready to share)");
        EXPECT_EQ(shown.value(offered + 1), "Open Build Folder");
        EXPECT_FALSE(shown.contains(system.hidden));
    }
}

// A version typed with a prefix and a space is made into one dpkg accepts, and the console says so.
// Each step shows in the status line and the console while it runs.
TEST(BuildLinuxPackage, BuildsThePackageAndSaysHowTheVersionWasWritten) {
    LinuxPackageFixture f;
    f.lay_out_build();
    // The status line and whether the package was still being built, whenever the console grew.
    QStringList seen;
    const QMetaObject::Connection watching =
        QObject::connect(f.views().output_area, &QPlainTextEdit::textChanged, [&] {
            // The console text ends with a newline, so its last field is empty and field -2 is the
            // last complete line: "a\nb\n" gives "b".
            const QString last = f.console_text().section('\n', -2, -2);
            seen << QString("%1 | %2 | %3")
                        .arg(last, f.views().status_bar->text(),
                             f.workbench().operation_running ? "running" : "done");
        });
    f.press("v2.0 beta");
    ASSERT_TRUE(f.workbench().operation_running);
    // Before the first step reports, the status line holds the bare operation name; each step is
    // later added after a colon.
    EXPECT_EQ(f.views().status_bar->text(), "Building Linux package");
    f.wait_for_operation();
    // The lambda writes to seen, which is destroyed before f, so the connection must end while
    // both still exist.
    QObject::disconnect(watching);

    // This has to be an ASSERT, because boxes[1] and boxes[2] are read below.
    ASSERT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Package Version", "Linux Package"}));
    EXPECT_EQ(f.dialogs.boxes[1].text, "Version number for this Linux package:");
    EXPECT_EQ(f.dialogs.last_initial_text, "1.0");
    ASSERT_EQ(f.packages().size(), 1) << f.console_text().toStdString();
    const QString package = f.package_folder() + "/" + f.packages().front();
    // Only the name and version are fixed here; the rest of the file name is left open because it
    // depends on the machine.
    EXPECT_TRUE(f.packages().front().startsWith("sales-report_2.0.beta_"));
    EXPECT_EQ(f.dialogs.boxes[2].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[2].text, "Linux package created successfully:\n\n" + package +
                                           "\n\nInstall it with: sudo apt install \"" + package + "\"");

    const QString console = f.console_text();
    // The leading "v" is dropped and the space becomes a dot, so "v2.0 beta" turns into 2.0.beta.
    // The file name, the Version line and this notice must all agree on that form.
    EXPECT_TRUE(
        console.startsWith("--- Linux Package ---\nProgram folder:\n" + f.build_folder() +
                           "/dist/Sales Report\n\nVersion \"v2.0 beta\" is written as 2.0.beta: a "
                           "package version starts with a digit and holds only letters, digits and . "
                           "+ ~ -\nPackage: sales-report\nVersion: 2.0.beta\nCopying the program\u2026\n"
                           "Program copied to /opt/sales-report\n"))
        << console.toStdString();
    // lay_out_build() writes a shell script and a text file, so there is no compiled file to take
    // dependencies from.
    EXPECT_TRUE(console.contains("Depends: none (the program holds no compiled files)\n"));
    EXPECT_TRUE(
        console.contains("\nBuilding the package (dpkg-deb)\u2026\n/usr/bin/dpkg-deb --root-owner-group "
                         "-Zxz -z0 --build "))
        << console.toStdString();
    // Each entry in seen is a snapshot taken as the console changed. A match therefore needs the
    // status line to name the step already while that step's line is the last one in the console
    // and the operation is still running.
    for (const QString& step :
         {QString("Copying the program\u2026"), QString("Building the package (dpkg-deb)\u2026")})
        EXPECT_TRUE(seen.contains(step + " | Building Linux package: " + step + " | running"))
            << step.toStdString() << "\n"
            << seen.join('\n').toStdString();
    EXPECT_TRUE(console.endsWith("\nPackage created:\n" + package + "\n")) << console.toStdString();
    EXPECT_EQ(f.views().status_bar->text(), "Linux package finished");
    EXPECT_EQ(f.workbench().build_history["Sales Report"]["build_linux_package"].size(), 1u);
    EXPECT_FALSE(f.workbench().workflow_build_passed); // marks no workflow step
    // The folder holds the package and nothing else: no staging tree, no partial file.
    EXPECT_EQ(QDir(f.package_folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), f.packages());
}

// A one-file build's executable is all there is to install: it goes under /opt alone.
TEST(BuildLinuxPackage, OneFileBuildGoesUnderOptAlone) {
    LinuxPackageFixture f;
    f.lay_out_build(false);
    f.press("1.0");
    f.wait_for_operation();
    ASSERT_EQ(f.packages().size(), 1) << f.console_text().toStdString();
    EXPECT_TRUE(f.console_text().startsWith("--- Linux Package ---\nProgram:\n" + f.build_folder() +
                                            "/dist/Sales Report\n\nPackage: sales-report\nVersion: 1.0\n"));
    QProcess contents;
    contents.start("dpkg-deb", {"--contents", f.package_folder() + "/" + f.packages().front()});
    ASSERT_TRUE(contents.waitForFinished(60000));
    QStringList under_opt;
    // Each listing line ends with a path that starts with "./". Taking everything after the first
    // " ./" keeps the space in the program's name, so the last entry comes out as
    // "opt/sales-report/Sales Report".
    for (const QString& entry : QString::fromUtf8(contents.readAllStandardOutput()).split('\n'))
        if (entry.contains(" ./opt/")) under_opt << entry.section(" ./", 1);
    EXPECT_EQ(under_opt, (QStringList{"opt/", "opt/sales-report/", "opt/sales-report/Sales Report"}));
}

TEST(BuildLinuxPackage, RefusalsBuildNothing) {
    const struct {
        const char* name;
        bool operation_running;
        bool built;
        bool edited_after_build;
        // Left invalid, this makes the prompt behave as cancelled.
        QVariant version;
        // The boxes expected, in order. A missing or outdated build is refused only after the
        // version has been given, so those cases list the prompt too.
        QStringList titles;
        // An empty text means the last box's wording is not checked, as for the cancelled prompt.
        const char* last_text;
    } cases[] = {
        {"operation running",
         true,
         true,
         false,
         QVariant(),
         {"Operation Running"},
         "Building EXE is already in progress."},
        {"version prompt cancelled",
         false,
         true,
         false,
         QVariant(),
         {"Requirements Passed", "Package Version"},
         ""},
        {"no digit in the version",
         false,
         true,
         false,
         QVariant("beta"),
         {"Requirements Passed", "Package Version", "Linux Package"},
         "\"beta\" cannot be used as a package version.\n\nA version starts with a digit, for example 1.0 or "
         "2.3.1."},
        {"nothing built",
         false,
         false,
         false,
         QVariant("1.0"),
         {"Requirements Passed", "Package Version", "Linux Package"},
         "No completed program build was found.\n\nPress Build Program first, wait for it to finish, then "
         "press Linux Package."},
        {"source changed since the build",
         false,
         true,
         true,
         QVariant("1.0"),
         {"Requirements Passed", "Package Version", "Linux Package"},
         "The Python source is newer than the existing program.\n\nBuild the program first, wait for it to "
         "finish, then press Linux Package again."},
    };
    for (const auto& c : cases) {
        LinuxPackageFixture f;
        if (c.built) f.lay_out_build();
        if (c.edited_after_build) {
            // The edit comes after lay_out_build() recorded the digest, so the recorded build no
            // longer matches the source.
            f.views().text_area->moveCursor(QTextCursor::End);
            f.views().text_area->insertPlainText("print('edited')\n");
        }
        f.workbench().operation_running = c.operation_running;
        // The name is set in every case but matters only in the first, where the refusal quotes
        // it.
        f.workbench().operation_name = "Building EXE";
        // With an operation running the prompt is never reached, so no answer is queued that would
        // be left over.
        if (c.operation_running)
            f.run("build_linux_package");
        else
            f.press(c.version);
        EXPECT_EQ(f.dialogs.box_titles(), c.titles) << c.name;
        if (*c.last_text) {
            EXPECT_EQ(f.dialogs.boxes.last().text, c.last_text) << c.name;
        }
        // A refusal must not even create the package folder.
        EXPECT_FALSE(QFileInfo::exists(f.package_folder())) << c.name;
        // A refused action neither raises the flag nor clears one that belongs to another
        // operation.
        EXPECT_EQ(f.workbench().operation_running, c.operation_running) << c.name;
        EXPECT_TRUE(f.workbench().build_history["Sales Report"]["build_linux_package"].empty()) << c.name;
        // The flag was raised by hand with no operation behind it to lower it, so it is cleared
        // before the fixture is torn down.
        f.workbench().operation_running = false;
    }
}

// A dpkg-deb that fails (a stand-in first on PATH): its words reach the console, nothing is left.
TEST(BuildLinuxPackage, FailedDpkgDebLeavesNoPackage) {
    LinuxPackageFixture f(fixtures_dir() + "/dpkg_deb_fails:/usr/bin:/bin");
    f.lay_out_build();
    f.press("1.0");
    f.wait_for_operation();
    ASSERT_EQ(f.dialogs.box_titles(),
              (QStringList{"Requirements Passed", "Package Version", "Linux Package"}));
    EXPECT_EQ(f.dialogs.boxes[2].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[2].text, "Linux package build failed. See Output / Console for details.");
    EXPECT_TRUE(f.console_text().contains("\n--- dpkg-deb messages / warnings ---\ndpkg-deb: error: stand-in "
                                          "failure: the package was cut short\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.console_text().contains("Package created:"));
    EXPECT_EQ(f.views().status_bar->text(), "Linux package failed");
    // A missing folder would also give an empty list; what counts is that no package, staging tree
    // or partial file remains.
    EXPECT_EQ(QDir(f.package_folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // A failed run is still entered in the history, unlike a refused one.
    EXPECT_EQ(f.workbench().build_history["Sales Report"]["build_linux_package"].size(), 1u);
}

// Without dpkg-deb on PATH the requirements check stops the action with the readiness window.
TEST(BuildLinuxPackage, MissingDpkgDebStopsAtTheReadinessWindow) {
    // The search path is this one folder, without /usr/bin, so the machine's own dpkg-deb cannot
    // be found.
    LinuxPackageFixture f(fixtures_dir() + "/toolchain/launcher");
    f.lay_out_build();
    QString report;
    QTimer closer;
    closer.setInterval(20);
    // Nothing after run() handles events, so the report can only be filled while run() itself
    // waits on the readiness window. The timer must therefore be started first; it polls until the
    // window is visible, copies its text and closes it so that run() can return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "build_readiness_window" || !widget->isVisible()) continue;
            if (auto* text = widget->findChild<QPlainTextEdit*>("build_readiness_text"))
                report = text->toPlainText();
            closer.stop();
            widget->close();
        }
    });
    closer.start();
    f.run("build_linux_package");
    EXPECT_TRUE(report.contains("[FAIL] dpkg-deb\n    dpkg-deb was not found on PATH.\n    Suggested fix: "
                                "Install it with: sudo apt install dpkg"))
        << report.toStdString();
    // The requirements check comes before the version prompt, so a failure there must keep the
    // prompt from opening.
    EXPECT_FALSE(f.dialogs.box_titles().contains("Package Version"));
    EXPECT_FALSE(QFileInfo::exists(f.package_folder()));
    EXPECT_FALSE(f.workbench().operation_running);
}
