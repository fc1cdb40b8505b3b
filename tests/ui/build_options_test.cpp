#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packaging/build_options.h"
#include "shell/workbench_controller.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The real window with the stand-in PyInstaller in its environment, a saved project open and step 1
// passed.
struct OptionsFixture : WindowFixture {
    QTemporaryDir projects;
    QString project;

    explicit OptionsFixture(const QByteArray& code = "print('hello')\n") {
        home.set_search_path(fixtures_dir() + "/toolchain/bin");
        use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
        start();
        project = QDir(projects.path()).filePath("Sales Report.py");
        QFile file(project);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(code);
        file.close();
        dialogs.queue(project);
        action("open_file")->trigger();
        app->controller().workflow.mark_workflow_step(1);
        dialogs.boxes.clear();
    }
    QString build_folder() const { return app->workbench().paths.build_root + "/Sales Report"; }
    void build() {
        action("build_exe")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }
};

// Runs `fill` on the Build Options window once it is open, then presses `button` in it.
void when_options_open(const std::function<void(QDialog&)>& fill, const QString& button) {
    QTimer::singleShot(0, [fill, button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->windowTitle(), "Build Options");
        fill(*dialog);
        dialog->findChild<QPushButton*>(button)->click();
        if (dialog->isVisible()) dialog->reject(); // refused: the test goes on
    });
}

} // namespace

// Options set in their window are stored with the project's build and read back into it; invalid
// entries are refused there, and Forget returns to asking.
TEST(BuildOptionsWindow, SavesRefusesAndForgets) {
    OptionsFixture f;
    QFile data(QDir(f.projects.path()).filePath("prices.csv"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();

    QString refusal;
    when_options_open(
        [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("build_icon")->setText("no such.ico");
            dialog.findChild<QPushButton*>("build_options_save")->click();
            refusal = dialog.findChild<QLabel*>("build_options_status")->text();
        },
        "build_options_cancel");
    f.action("show_build_options")->trigger();
    EXPECT_EQ(refusal, "The icon file does not exist: " + QDir(f.projects.path()).filePath("no such.ico"));
    EXPECT_FALSE(load_build_options(f.build_folder()).has_value());

    f.dialogs.queue(QDir(f.projects.path()).filePath("prices.csv")); // Add File...
    when_options_open(
        [](QDialog& dialog) {
            dialog.findChild<QRadioButton*>("build_one_file")->setChecked(true);
            dialog.findChild<QPlainTextEdit*>("build_hidden_imports")
                ->setPlainText("plugins.csv\n\n  babel \n");
            dialog.findChild<QPushButton*>("build_add_data_file")->click();
            dialog.findChild<QLineEdit*>("build_extra_arguments")->setText("--collect-all \"my pkg\"");
        },
        "build_options_save");
    f.action("show_build_options")->trigger();
    BuildOptions expected;
    expected.one_file = true;
    expected.hidden_imports = {"plugins.csv", "babel"};
    expected.data = {{"prices.csv", "."}};
    expected.extra_arguments = {"--collect-all", "my pkg"};
    EXPECT_EQ(load_build_options(f.build_folder()), expected);
    EXPECT_TRUE(f.console_text().contains("Build options saved: " + build_options_path(f.build_folder())));

    // Opened again, the window shows what is stored; Forget removes it.
    QString shown_imports;
    when_options_open(
        [&](QDialog& dialog) {
            shown_imports = dialog.findChild<QPlainTextEdit*>("build_hidden_imports")->toPlainText();
        },
        "build_options_forget");
    f.action("show_build_options")->trigger();
    EXPECT_EQ(shown_imports, "plugins.csv\nbabel");
    EXPECT_FALSE(QFile::exists(build_options_path(f.build_folder())));
}

// With stored options a build asks no build-type question, shows them, and passes them to PyInstaller;
// options naming a missing file stop the build before PyInstaller runs.
TEST(BuildOptionsWindow, BuildsUseStoredOptions) {
    OptionsFixture f;
    BuildOptions options;
    options.one_file = true;
    options.hidden_imports = {"plugins.csv"};
    save_build_options(f.build_folder(), options, OsFamily::linux_other);
    f.dialogs.queue(false); // the summary's "Open the build folder now?"
    f.build();
    EXPECT_EQ(f.dialogs.box_titles(), (QStringList{"Requirements Passed", "Build Program Complete"}));
    const QString console = f.console_text();
    EXPECT_TRUE(console.contains("--onefile --noconfirm")) << console.toStdString();
    EXPECT_TRUE(console.contains(" --hidden-import plugins.csv " + f.project + "\n"));
    EXPECT_TRUE(console.contains("Build options (Build > Build Options...):\n  Program: one file, console\n"
                                 "  Hidden imports: plugins.csv\n"));
    EXPECT_TRUE(console.contains("Program created:\n" + f.build_folder() + "/dist/Sales Report\n"));

    options.data = {{"missing.csv", "."}};
    save_build_options(f.build_folder(), options, OsFamily::linux_other);
    f.dialogs.boxes.clear();
    f.app->controller().workflow.mark_workflow_step(1);
    f.build();
    ASSERT_EQ(f.dialogs.box_titles(), (QStringList{"Requirements Passed", "Build Options"}));
    EXPECT_TRUE(
        f.dialogs.boxes[1].text.startsWith("The build options cannot be used:\n\nThe data file or folder "
                                           "does not exist: " +
                                           QDir(f.projects.path()).filePath("missing.csv")));
    EXPECT_FALSE(f.console_text().contains("--- Build Program ---"));
}

// Before the build, the files the script reads are offered; asking an AI assistant instead puts the
// prompt with the whole script on the clipboard and stops the build. A name found nowhere is a warning
// in the console, never a stop.
TEST(BuildOptionsWindow, DataFilesCanBeLeftToAnAiAssistant) {
    OptionsFixture f(
        "import json\nrows = open('prices.csv').read()\nsettings = json.load(open('setings.json'))\n");
    QFile data(QDir(f.projects.path()).filePath("prices.csv"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    f.dialogs.queue(false);            // "Build type": console
    f.dialogs.queue("Copy AI Prompt"); // the data files question
    f.build();
    EXPECT_EQ(f.dialogs.box_titles(), (QStringList{"Requirements Passed", "Build type", "Data files"}));
    EXPECT_FALSE(QFileInfo::exists(f.build_folder() + "/dist"));
    EXPECT_FALSE(load_build_options(f.build_folder()).has_value());
    const QString clipboard = QApplication::clipboard()->text();
    EXPECT_TRUE(
        clipboard.contains("This script opens these files by paths relative to the folder it is started "
                           "from: prices.csv (line 2)."))
        << clipboard.toStdString();
    EXPECT_TRUE(clipboard.contains("settings = json.load(open('setings.json'))"));
    const QString console = f.console_text();
    EXPECT_TRUE(console.contains("Not found beside the script (check the names; the build goes on without "
                                 "them):\n  setings.json (line 3)\n"))
        << console.toStdString();
    EXPECT_TRUE(console.contains("Build stopped: paste the AI assistant's answer into the editor, then build "
                                 "again.\n"));
}
