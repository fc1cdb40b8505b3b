#include "ui/real_build_fixture.h"

#include "packaging/build_options.h"
#include "packaging/data_files.h"
#include "packaging/program_size.h"
#include "support/test_home.h"
#include "ui/editor_document.h"
#include "ui/main_window.h"

#include <QProcess>
#include <QTemporaryDir>

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A program folder's files and bytes, counted here by walking it.
qint64 walked_bytes(const QString& folder) {
    qint64 bytes = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
         it.hasNext();)
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

int walked_files(const QString& folder) {
    int files = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++files;
    return files;
}

} // namespace

// A console program using a library from Debian's archive: built one-folder by the real PyInstaller,
// checked from a fresh copy, zipped, and run again from the archive unpacked elsewhere, its
// executable bits kept. Its size is told with its largest packages; one another package pulls in is
// left out in one click, and the next build tells the size before and after.
TEST(RealBuild, ProgramWithALibraryRunsFromItsArchiveUnpackedElsewhere) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Fetcher.py", "import requests\n\nprint('requests', requests.__version__)\n");
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::passed}) << f.console_text().toStdString();
    EXPECT_TRUE(f.console_text().contains("What it printed last:\nrequests 2."));
    EXPECT_TRUE(f.console_text().contains(QRegularExpression(
        "\nStart-up time: [0-9.]+ s to its first output; the script's first line ran after [0-9.]+ s.\n"
        "Program size: [0-9.]+ MB \\(Build > Program Size... lists its largest packages\\).\n")))
        << f.console_text().toStdString();
    const QString program = f.build_folder() + "/dist/Fetcher";
    EXPECT_TRUE(f.console_text().contains("--- Program size ---\n" + size_text(walked_bytes(program)) +
                                          " in " + QString::number(walked_files(program)) +
                                          " files (one folder)\n"))
        << f.console_text().toStdString();
    EXPECT_TRUE(
        f.console_text().contains(QRegularExpression(" MB  cryptography +pulled in by another package\n")));
    EXPECT_TRUE(f.dialogs.boxes.back().text.contains("\n\nSize: " + size_text(walked_bytes(program)) +
                                                     "\nLargest packages: Python ("))
        << f.dialogs.boxes.back().text.toStdString();
    const QString unzipped = f.zipped_program_says("Fetcher/Fetcher");
    EXPECT_TRUE(unzipped.startsWith("requests 2.")) << unzipped.toStdString();
    EXPECT_TRUE(unzipped.endsWith("\nexit 0"));

    const qint64 before = walked_bytes(program);
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "program_size_dialog");
        EXPECT_EQ(dialog->findChild<QPushButton*>("leave_out_requests"), nullptr); // the script's own
        auto* leave_out = dialog->findChild<QPushButton*>("leave_out_cryptography");
        ASSERT_NE(leave_out, nullptr);
        leave_out->click();
        EXPECT_FALSE(leave_out->isEnabled());
        dialog->findChild<QPushButton*>("program_size_close")->click();
    });
    f.run("show_program_size");
    EXPECT_EQ(load_build_options(f.build_folder())->excluded_modules, QStringList{"cryptography"});
    f.dialogs.queue(false); // the summary; the stored options stand for "Build type"
    ASSERT_TRUE(f.build_until_checked(2)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts.last(), CheckVerdict::passed) << f.console_text().toStdString();
    EXPECT_LT(walked_bytes(program), before);
    EXPECT_TRUE(f.console_text().contains("--exclude-module cryptography"));
    EXPECT_TRUE(f.console_text().contains(
        "Before the packages left out changed (now cryptography): " + size_text(before) + "\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.console_text().section("--- Program size ---", -1).contains(" cryptography "));
}

// A windowed build is offered the check rather than checked unasked; started, it passes.
TEST(RealBuild, WindowedProgramIsOfferedTheCheck) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Quiet.py", "import sys\n\nsys.exit(0)\n");
    f.dialogs.queue(true);  // "Build type": windowed
    f.dialogs.queue(false); // the summary
    f.dialogs.queue(true);  // check it now
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::passed});
    EXPECT_TRUE(f.check_question().startsWith("Start the built program once from a fresh copy"));
    EXPECT_TRUE(f.console_text().contains(" --windowed "));
    EXPECT_EQ(f.zipped_program_says("Quiet/Quiet"), "exit 0");
}

// A script that opens a CSV by a bare name: offered before the build, bundled, and with the helper added
// (one Undo takes it away) the program finds its CSV whichever folder it is started from.
TEST(RealBuild, CsvBesideTheScriptIsBundledAndFoundFromAnyFolder) {
    REQUIRE_REAL_PYINSTALLER();
    const QString code =
        "\"\"\"Prices.\"\"\"\nwith open('prices.csv') as prices:\n    print(prices.read().strip())\n";
    RealBuildFixture f("Prices.py", code.toUtf8(), {{"prices.csv", "apples,3\n"}});
    f.dialogs.queue(false);                      // "Build type": console
    f.dialogs.queue("Bundle and Add Helper..."); // the data files question
    f.dialogs.queue(true);                       // the helper, as shown
    f.dialogs.queue(false);                      // the summary
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::passed}) << f.console_text().toStdString();
    const auto question = std::find_if(f.dialogs.boxes.begin(), f.dialogs.boxes.end(),
                                       [](const auto& box) { return box.kind == "choice"; });
    ASSERT_NE(question, f.dialogs.boxes.end());
    EXPECT_TRUE(question->text.contains("\n  prices.csv (line 2)\n")) << question->text.toStdString();
    EXPECT_EQ(load_build_options(f.build_folder())->data, (QList<BuildDataEntry>{{"prices.csv", "."}}));
    EXPECT_EQ(TestHome::read_file(f.project),
              "\"\"\"Prices.\"\"\"\n" + find_files_helper_code().toUtf8() +
                  "with open('prices.csv') as prices:\n    print(prices.read()"
                  ".strip())\n");
    EXPECT_TRUE(f.console_text().contains("What it printed last:\napples,3\n"));

    QTemporaryDir elsewhere;
    QProcess started;
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.setProcessEnvironment(QProcessEnvironment());
    started.setWorkingDirectory(elsewhere.path());
    started.start(f.build_folder() + "/dist/Prices/Prices");
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(started.readAll()), "apples,3\n");

    f.window().document().undo();
    EXPECT_EQ(f.window().document().text(), code);
}
