/*
 * Checks that Cancel ends a script run, a PyInstaller build, a zip and a pip install, with the
 * processes they started and their partial output. Each test waits for a sign that the work is
 * really under way, presses Cancel and waits for the end before it looks at processes, files and
 * messages. The outcome must be told once and as a cancellation, not as an error. Process groups
 * are noted before the cancel, because they cannot be looked up once they have ended.
 */
#include "ui/main_window_views.h"
#include "ui/real_build_fixture.h"
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packages/dependency_tools.h"
#include "packages/python_environment.h"
#include "shell/workbench_controller.h"
#include "support/process_groups.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QPushButton* cancel_button(WindowFixture& f) {
    return f.window().findChild<QPushButton*>("cancel_operation_button");
}

// Waits with the event loop running, which the operation needs in order to finish. It returns
// false on timeout, so callers assert on it before checking any result.
bool operation_ended(WindowFixture& f, int ms = 60000) {
    return QTest::qWaitFor([&f] { return !f.workbench().operation_running; }, ms);
}

// What the event log holds for today.
QString event_log_text(WindowFixture& f) {
    QString all;
    for (const QFileInfo& file : QDir(f.workbench().paths.logs_dir).entryInfoList({"*.log"}, QDir::Files))
        all += QString::fromUtf8(TestHome::read_file(file.filePath()));
    return all;
}

// Creates missing parent folders first. A failed ASSERT here leaves only this helper and the
// calling test goes on, though it is marked as failed.
void put_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Random bytes hardly compress, which keeps the packing busy long enough to be cancelled. Whole
// chunks of 1 MiB are written, so a size that is not a multiple is rounded up; 160 MiB takes 160
// chunks.
void write_random_file(const QString& path, qint64 bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        // The generator fills 32-bit values, hence a quarter of the byte count: 262144 values for
        // each chunk.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        file.write(chunk);
    }
}

} // namespace

// The Cancel beside the timer, named for screen readers, shows only while something can be cancelled:
// an idle strip keeps its room for the commands.
TEST(CancelOperation, ButtonStandsBesideTheTimer) {
    WindowFixture f;
    f.start();
    QPushButton* cancel = cancel_button(f);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());
    // isHidden() asks whether the button itself was hidden, so the result does not depend on
    // whether its window is on screen.
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_FALSE(cancel->accessibleName().isEmpty());
    EXPECT_EQ(cancel->parentWidget(), f.views().build_timer_label->parentWidget());
}

// A run's Cancel is its Stop: the script and the program it started end together, told once.
TEST(CancelOperation, RunEndsWithEveryProcessItStarted) {
    WindowFixture f;
    f.start();
    // The script starts a helper that inherits its process group, then prints the group's number.
    // Both sleep for a minute, so neither would end by itself soon after the click. The flush
    // matters: output to a pipe is buffered, and the line would otherwise not arrive while the
    // script sleeps.
    f.views().text_area->setPlainText(
        "import os, subprocess, sys, time\n"
        "helper = subprocess.Popen([sys.executable, '-c', 'import time; time.sleep(60)'])\n"
        "print('group', os.getpgid(0), flush=True)\n"
        "time.sleep(60)\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    const QRegularExpression said("group (\\d+)\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.match(f.console_text()).hasMatch(); }, 30000));
    // Read before the cancel, as this number is the only handle the test has on both processes.
    const pid_t group = said.match(f.console_text()).captured(1).toInt();
    ASSERT_TRUE(cancel_button(f)->isEnabled());

    QTest::mouseClick(cancel_button(f), Qt::LeftButton);
    ASSERT_TRUE(operation_ended(f));
    EXPECT_TRUE(process_group_gone(group));
    EXPECT_TRUE(f.console_text().endsWith("\n[Stopped by user]\n")) << f.console_text().toStdString();
    EXPECT_EQ(f.console_text().count("[Stopped by user]"), 1);
    EXPECT_EQ(f.views().status_bar->text(), "Run stopped");
    EXPECT_FALSE(cancel_button(f)->isEnabled());
    EXPECT_FALSE(f.views().stop_script_button->isEnabled());
}

// Cancel ends PyInstaller with its whole group, takes away a program folder this build began and
// keeps one an earlier build left; it is told once, in the console, the timer and the event log,
// and counts as a failed build.
TEST(CancelOperation, RealBuildEndsPyInstallerAndItsOutput) {
    REQUIRE_REAL_PYINSTALLER();
    // The first pass starts without a dist folder and the second with a file from an earlier
    // build. Cancel must remove dist in the first and keep it in the second, so both existence
    // checks below compare with this flag.
    for (const bool earlier_build : {false, true}) {
        RealBuildFixture f("cancelled_build.py", "print('never built')\n");
        const QString dist = f.build_folder() + "/dist";
        const QString earlier = dist + "/earlier.txt";
        if (earlier_build) put_file(earlier, "kept");
        f.dialogs.queue(false); // "Build type": console
        f.run("build_exe");
        std::optional<pid_t> group;
        // Waits until a process group is found for the dist folder, so the cancel meets a running
        // PyInstaller and not the checks before it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (group = process_group_holding(dist)).has_value(); }, 60000));
        // What this build would have written so far.
        put_file(dist + "/cancelled_build/half.bin", "half");

        QTest::mouseClick(cancel_button(f), Qt::LeftButton);
        ASSERT_TRUE(operation_ended(f));
        EXPECT_TRUE(process_group_gone(*group));
        EXPECT_EQ(QFileInfo::exists(dist), earlier_build);
        EXPECT_EQ(QFileInfo::exists(earlier), earlier_build);
        const QString console = f.console_text();
        EXPECT_TRUE(console.endsWith("\nBuild Program was cancelled.\n")) << console.toStdString();
        EXPECT_EQ(console.count("was cancelled"), 1);
        EXPECT_EQ(f.views().build_timer_title_label->text(), "Cancelled:");
        EXPECT_EQ(f.views().status_bar->text(), "Cancelled");
        EXPECT_FALSE(cancel_button(f)->isEnabled());
        EXPECT_FALSE(f.workbench().workflow_build_passed);
        EXPECT_EQ(event_log_text(f).count("Build Program cancelled"), 1);
        // The history is keyed by script name and then by action. A cancelled build still adds its
        // row, marked as not successful.
        const Json rows = f.workbench().build_history["cancelled_build"]["build_exe"];
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["success"], false);
        for (const auto& box : f.dialogs.boxes)
            EXPECT_NE(box.kind, "error") << box.title.toStdString() << ": " << box.text.toStdString();
    }
}

// Cancel stops the packing between pieces: no archive and no half-written ".tmp" stay.
TEST(CancelOperation, ZipLeavesNoPartialArchive) {
    WindowFixture f;
    f.start();
    const QString project = f.home.write_file("projects/zipper.py", "print('zip me')\n");
    f.dialogs.queue(project);
    f.run("open_file");
    const QString build_folder = f.workbench().paths.build_root + "/zipper";
    put_file(build_folder + "/dist/zipper/zipper", "#!/bin/sh\n");
    write_random_file(build_folder + "/dist/zipper/data.bin", 160ll << 20);
    // Dates the script a minute back, so the program files just written are newer than their
    // source. No build has run here, which is why the passed flag is set by hand below.
    QFile(project).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    f.workbench().workflow_build_passed = true;
    f.dialogs.boxes.clear();

    // Returns the archive's path while the packing is still going on; an empty path would mean
    // that it was not started.
    const QString archive = f.app->controller().zip.create_portable_zip();
    ASSERT_FALSE(archive.isEmpty());
    // The temporary file shows that writing has begun, so the cancel lands in the middle of the
    // packing and there is something to clean up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(archive + ".tmp"); }, 30000));
    ASSERT_TRUE(cancel_button(f)->isEnabled());
    QTest::mouseClick(cancel_button(f), Qt::LeftButton);
    ASSERT_TRUE(operation_ended(f));

    EXPECT_FALSE(QFileInfo::exists(archive + ".tmp"));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_TRUE(f.console_text().endsWith("\nZip It Up was cancelled.\n")) << f.console_text().toStdString();
    EXPECT_EQ(f.console_text().count("was cancelled"), 1);
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Cancelled:");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_EQ(event_log_text(f).count("Zip It Up cancelled"), 1);
}

// Cancel on the busy indicator ends pip with every process it started; the install is told as
// cancelled, not as a failure.
TEST(CancelOperation, PipInstallEndsWithItsGroup) {
    WindowFixture f;
    // The environment is laid out before start(), at the path worked out from the same home, so
    // the window finds it there when it comes up.
    const QString bin = python_environment_dir(AppPaths::from_home(f.home.path()).app_data_dir) + "/bin";
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(fixtures_dir() + "/pip_recorder/python3", bin + "/python"));
    QFile hold(bin + "/hold");
    ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
    hold.close();
    f.start();
    DependencyTools tools(f.workbench(), f.window(), f.window().console(), f.window().document(),
                          f.app->controller().themes, f.app->controller().python);
    f.views().output_area->setPlainText("report\n");
    // Agrees to the question asked before installing; it is the one box expected at the end.
    f.dialogs.queue(true);

    std::optional<pid_t> group;
    // The install call below blocks until it is over, so the cancel has to come from a timer that
    // fires inside it.
    auto* poll = new QTimer(&f.window());
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = f.window().findChild<QDialog*>("busy_indicator");
        auto* output = dialog ? dialog->findChild<QPlainTextEdit*>("busy_output") : nullptr;
        // Returns early until the busy box exists and pip has printed this line; the next tick
        // looks again.
        if (!output || !output->toPlainText().contains("Installing collected packages")) return;
        group = process_group_holding(bin + "/python");
        if (!group) return;
        // Stopped before the click, so that events handled during it cannot start a second cancel.
        poll->stop();
        QTest::mouseClick(dialog->findChild<QPushButton*>("busy_cancel_button"), Qt::LeftButton);
    });
    poll->start(20);

    EXPECT_FALSE(tools.install_packages_with_permission({"yfinance"}));
    // An empty group means that Cancel was not pressed, and then the false result above would
    // prove nothing. It also guards the dereference below.
    ASSERT_TRUE(group.has_value());
    EXPECT_TRUE(process_group_gone(*group));
    EXPECT_TRUE(f.console_text().endsWith("\nInstall Required Components was cancelled.\n"))
        << f.console_text().toStdString();
    EXPECT_EQ(f.console_text().count("was cancelled"), 1);
    ASSERT_EQ(f.dialogs.boxes.size(), 1); // the question alone: no failure box
    EXPECT_EQ(f.window().findChild<QDialog*>("busy_indicator"), nullptr);
    EXPECT_EQ(event_log_text(f).count("Install Required Components cancelled"), 1);
}
