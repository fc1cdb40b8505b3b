#include "ui/real_build_fixture.h"

#include "packaging/build_options.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

// A module loaded by name is missing from the console program; one answer adds it to the hidden
// imports, the build runs again without asking the build type, and the check passes.
TEST(CheckBuiltProgram, MissingModuleIsNamedAndOneAnswerRebuildsIt) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f(
        "Loader.py",
        "import importlib\n\nhelper = importlib.import_module('loader_helper')\nprint(helper.greeting())\n",
        {{"loader_helper.py", "def greeting():\n    return 'hello from the helper'\n"}});
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary's "Open the build folder now?"
    f.dialogs.queue(true);  // add the module and build again
    f.dialogs.queue(false); // the second summary
    ASSERT_TRUE(f.build_until_checked(2)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, (QList<CheckVerdict>{CheckVerdict::missing_module, CheckVerdict::passed}));
    const auto stored = load_build_options(f.build_folder());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->hidden_imports, QStringList{"loader_helper"});
    EXPECT_FALSE(stored->one_file);
    const QString console = f.console_text();
    EXPECT_TRUE(f.check_question().startsWith(
        "Check Built Program: PyInstaller did not include the module loader_helper"));
    EXPECT_TRUE(f.check_question().endsWith(
        "\n\nAdd loader_helper to this project's hidden imports and build again?"));
    EXPECT_TRUE(console.contains("hello from the helper\n"));
    EXPECT_TRUE(console.endsWith("Check Built Program: passed. The program ran from a fresh copy outside the "
                                 "project folder and ended normally.\n"))
        << console.toStdString();
    EXPECT_TRUE(f.workbench().workflow_build_passed);
    EXPECT_EQ(f.zipped_program_says("Loader/Loader"), "hello from the helper\nexit 0");
}

// A one-file program that reads a file beside its script: the check names the file, and with it added
// as data the rebuilt program finds it.
TEST(CheckBuiltProgram, MissingDataFileIsNamedAndOneAnswerRebuildsIt) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f(
        "Prices.py",
        "from pathlib import Path\n\nprint(Path(__file__).with_name('prices.csv').read_text().strip())\n",
        {{"prices.csv", "apples,3\n"}});
    BuildOptions one_file;
    one_file.one_file = true;
    save_build_options(f.build_folder(), one_file, OsFamily::linux_other);
    f.dialogs.queue(false); // the summary
    f.dialogs.queue(true);  // add the file and build again
    f.dialogs.queue(false); // the second summary
    ASSERT_TRUE(f.build_until_checked(2)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, (QList<CheckVerdict>{CheckVerdict::missing_file, CheckVerdict::passed}));
    EXPECT_EQ(load_build_options(f.build_folder())->data, (QList<BuildDataEntry>{{"prices.csv", "."}}));
    EXPECT_TRUE(f.check_question().startsWith(
        "Check Built Program: the file prices.csv is not in the built program"));
    EXPECT_TRUE(f.console_text().contains("apples,3\n"));
    EXPECT_EQ(f.zipped_program_says("Prices"), "apples,3\nexit 0");
}

// Any other failure shows its last lines and offers the AI repair package with the check's output.
TEST(CheckBuiltProgram, OtherFailuresOfferTheRepairPackage) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Broken.py", "print('starting')\nraise ValueError('bad configuration')\n");
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary
    f.dialogs.queue(true);  // copy the repair package
    ASSERT_TRUE(f.build_until_checked(1));
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::failed});
    EXPECT_TRUE(
        f.console_text().contains("Check Built Program: the program stopped with an error (exit status 1). "
                                  "Its last lines:\nTraceback (most recent call last):\n"))
        << f.console_text().toStdString();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("ValueError: bad configuration"));
    EXPECT_TRUE(f.workbench().workflow_build_passed); // the check leaves the workflow alone
}
