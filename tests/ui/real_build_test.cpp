#include "ui/real_build_fixture.h"

#include <gtest/gtest.h>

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
    const QString unzipped = f.zipped_program_says("Fetcher/Fetcher");
    EXPECT_TRUE(unzipped.startsWith("requests 2.")) << unzipped.toStdString();
    EXPECT_TRUE(unzipped.endsWith("\nexit 0"));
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
