#include "ui/real_build_fixture.h"

#include "ai_tools/error_assistance.h"
#include "packaging/build_options.h"
#include "packaging/crash_report_hook.h"
#include "support/test_home.h"
#include "ui/editor_document.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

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
    EXPECT_TRUE(console.contains("Check Built Program: passed. The program ran from a fresh copy outside the "
                                 "project folder and ended normally.\nStart-up time: "))
        << console.toStdString();
    EXPECT_TRUE(f.workbench().workflow_build_passed);
    EXPECT_EQ(f.zipped_program_says("Loader/Loader"), "hello from the helper\nexit 0");
}

// A one-file program that reads a file beside its script, built without it although it was offered: the
// check names the file, and with it added as data the rebuilt program finds it.
TEST(CheckBuiltProgram, MissingDataFileIsNamedAndOneAnswerRebuildsIt) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f(
        "Prices.py",
        "from pathlib import Path\n\nprint(Path(__file__).with_name('prices.csv').read_text().strip())\n",
        {{"prices.csv", "apples,3\n"}});
    BuildOptions one_file;
    one_file.one_file = true;
    save_build_options(f.build_folder(), one_file, OsFamily::linux_other);
    f.dialogs.queue("Build Without Them"); // the data files question before the build
    f.dialogs.queue(false);                // the summary
    f.dialogs.queue(true);                 // add the file and build again
    f.dialogs.queue(false);                // the second summary: no question now, the file is bundled
    ASSERT_TRUE(f.build_until_checked(2)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, (QList<CheckVerdict>{CheckVerdict::missing_file, CheckVerdict::passed}));
    EXPECT_EQ(load_build_options(f.build_folder())->data, (QList<BuildDataEntry>{{"prices.csv", "."}}));
    EXPECT_TRUE(f.check_question().startsWith(
        "Check Built Program: the file prices.csv is not in the built program, so the program stopped "
        "(FileNotFoundError, raised at line 3 of the script)."))
        << f.check_question().toStdString();
    EXPECT_EQ(f.workbench().last_error_context->line, 3); // Go to Error Line goes there
    EXPECT_TRUE(f.console_text().contains("apples,3\n"));
    EXPECT_TRUE(f.console_text().contains(
        QRegularExpression("\nOne file: this program unpacks itself into a temporary folder at every start "
                           "\\([0-9.]+ s here before the script's first line\\), and one-file programs")))
        << f.console_text().toStdString();
    EXPECT_EQ(f.zipped_program_says("Prices"), "apples,3\nexit 0");
}

// A windowed program that fails at start: the check names the error and the script's line, the error
// panel shows it and Go to Error Line goes there. Started by hand with no terminal, as from a file
// manager, the program leaves a crash report beside itself and says so through the desktop's notifier.
TEST(CheckBuiltProgram, WindowedFailureIsShownAtTheScriptsLine) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Broken.py",
                       "import json\n\nsettings = json.loads('{}')\nprint(settings['colour'])\n");
    f.dialogs.queue(true);  // "Build type": windowed
    f.dialogs.queue(false); // the summary
    f.dialogs.queue(true);  // check it now
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    EXPECT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::failed});
    EXPECT_TRUE(
        f.console_text().contains("Check Built Program: the program stopped with an error (exit status "
                                  "1). KeyError: 'colour', raised at line 4 of the script."))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.console_text().contains(" --runtime-hook " + f.build_folder() + "/crash_report_hook.py "));
    ErrorAssistance& errors = f.app->controller().errors;
    ASSERT_NE(errors.ai_error_panel(), nullptr);
    EXPECT_EQ(f.workbench().last_error_context->line, 4);
    EXPECT_TRUE(f.workbench().last_error_context->console.contains("Crash report of Broken built "));
    errors.go_to_error_line();
    EXPECT_EQ(f.window().document().cursor().blockNumber() + 1, 4);
    errors.copy_ai_repair_package(); // the panel's "Copy Project & Error Report"
    EXPECT_TRUE(QApplication::clipboard()->text().contains("KeyError: 'colour'"));
    EXPECT_TRUE(f.workbench().workflow_build_passed); // the check leaves the workflow alone

    const QString program_folder = f.build_folder() + "/dist/Broken";
    QTemporaryDir elsewhere;
    QTemporaryFile notices;
    ASSERT_TRUE(notices.open());
    QProcess started;
    QProcessEnvironment desktop;
    desktop.insert("PATH", fixtures_dir() + "/notifier:/usr/bin:/bin");
    desktop.insert("NOTIFIER_RECORD", notices.fileName());
    started.setProcessEnvironment(desktop);
    started.setWorkingDirectory(elsewhere.path());
    started.setStandardInputFile(QProcess::nullDevice());
    started.start(program_folder + "/Broken");
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(started.exitCode(), 1);
    const std::optional<CrashReport> report = read_crash_report(program_folder + "/Broken_crash_report.txt");
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->traceback.contains("File \"Broken.py\", line 4, in <module>"))
        << report->text.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(notices.readAll())
            .contains("Broken stopped because of an error:\n\nKeyError: 'colour'\n\nA crash report was "
                      "written to:\n" +
                      program_folder + "/Broken_crash_report.txt"));
}
