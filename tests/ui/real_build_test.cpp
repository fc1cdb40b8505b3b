#include "ui/real_build_fixture.h"

#include "packaging/build_options.h"
#include "packaging/data_files.h"
#include "support/test_home.h"
#include "ui/editor_document.h"
#include "ui/main_window.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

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
