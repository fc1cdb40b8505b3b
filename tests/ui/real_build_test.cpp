#include "ui/real_build_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the program prints, started from `folder` with nothing of the workbench's environment.
QString program_says(const QString& program) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(QProcessEnvironment());
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.start(program);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll()) + "exit " + QString::number(process.exitCode());
}

} // namespace

// A console program using a library from Debian's archive: built one-folder by the real PyInstaller,
// checked from a fresh copy, zipped, and run again from the archive unpacked elsewhere, its
// executable bits kept.
TEST(RealBuild, ProgramWithALibraryRunsFromItsArchiveUnpackedElsewhere) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Fetcher.py", "import requests\n\nprint('requests', requests.__version__)\n");
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::passed}) << f.console_text().toStdString();
    EXPECT_TRUE(f.console_text().contains("What it printed last:\nrequests 2."));

    f.run("create_portable_zip");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 120000));
    const QString archive = f.build_folder() + "/packages/Fetcher_Portable.zip";
    ASSERT_TRUE(QFileInfo::exists(archive)) << f.console_text().toStdString();
    QTemporaryDir elsewhere;
    ASSERT_EQ(QProcess::execute("unzip", {"-q", archive, "-d", elsewhere.path()}), 0);
    EXPECT_TRUE(program_says(elsewhere.filePath("Fetcher/Fetcher")).startsWith("requests 2."));
    EXPECT_TRUE(program_says(elsewhere.filePath("Fetcher/Fetcher")).endsWith("exit 0"));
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
}
