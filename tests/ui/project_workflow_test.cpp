#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/tooltips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString start_line = "Start here: Step 1 \u2014 Test Program. Complete each step from left to right.";

// The real window with the stand-in toolchain (an interpreter with pip and a PyInstaller of our own)
// on its PATH, and a saved project open.
struct WorkflowFixture : WindowFixture {
    QTemporaryDir projects;
    QString project;

    explicit WorkflowFixture(const QByteArray& script = "print('hello from the project')\n") {
        home.set_search_path(fixtures_dir() + "/toolchain/bin");
        use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
        start();
        project = QDir(projects.path()).filePath("Sales Report.py");
        QFile file(project);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        dialogs.queue(project);
        action("open_file")->trigger();
        EXPECT_EQ(workbench().current_file, project);
        dialogs.boxes.clear();
    }

    ProjectWorkflow& workflow() { return app->controller().workflow; }
    QString status_line() { return views().workflow_status_label->text(); }
    QString hover(QPushButton* card) { return card->property(EXPANDED_TOOLTIP_PROPERTY).toString(); }

    // Waits for the next refresh of the cards to be applied.
    void wait_for_cards() {
        bool refreshed = false;
        auto connection =
            QObject::connect(&workflow(), &ProjectWorkflow::cards_refreshed, [&] { refreshed = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed; }, 30000));
        QObject::disconnect(connection);
    }
    void wait_for_operation() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }
};

// Watches the three cards while it lives: every change of their enabled state is logged, and at
// every turn of the event loop their states are held against the running flag and the step flags.
class CardWatch final : public QObject {
  public:
    explicit CardWatch(WorkflowFixture& f) : m_f(f) {
        for (QPushButton* card : cards())
            card->installEventFilter(this);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] { check("turn"); });
        m_turn.start(0);
    }
    QStringList problems;
    QStringList build_changes; // "enabled" or "disabled", in order

  protected:
    bool eventFilter(QObject* card, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            if (card == m_f.views().build_exe_button)
                build_changes << (m_f.views().build_exe_button->isEnabled() ? "enabled" : "disabled");
            check("change of " + card->objectName());
        }
        return false;
    }

  private:
    QList<QPushButton*> cards() {
        return {m_f.views().test_program_button, m_f.views().build_exe_button,
                m_f.views().zip_package_button};
    }
    void check(const QString& when) {
        const Workbench& w = m_f.workbench();
        const MainWindowViews& v = m_f.views();
        if (v.test_program_button->isEnabled() == w.operation_running)
            problems << when + ": Test Program does not follow the running flag";
        if (v.build_exe_button->isEnabled() && (w.operation_running || !w.workflow_test_passed))
            problems << when + ": Build Program enabled against the flags";
        if (v.zip_package_button->isEnabled() && (w.operation_running || !w.workflow_build_passed))
            problems << when + ": Zip It Up! enabled against the flags";
    }
    WorkflowFixture& m_f;
    QTimer m_turn;
};

} // namespace

TEST(ProjectWorkflow, CardsBeforeTheFirstRefreshRefuseInTheirActions) {
    WindowFixture f;
    f.start();
    EXPECT_TRUE(f.views().build_exe_button->isEnabled()); // as created
    QTest::mouseClick(f.views().build_exe_button, Qt::LeftButton);
    QTest::mouseClick(f.views().zip_package_button, Qt::LeftButton);
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Complete Step 1 First");
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "Please complete Step 1 \u2014 Test Program successfully before building the Windows program.");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Complete Step 2 First");
}

TEST(ProjectWorkflow, UnsavedScriptPassesStepOneButCannotBuild) {
    WindowFixture f;
    f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
    f.use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
    f.start();
    f.views().text_area->setPlainText("print(1)\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.workbench().workflow_test_passed; }, 60000));
    EXPECT_EQ(f.views().status_bar->text(),
              "\u2713 Step 1 completed successfully. Build Program is now available.");
    // The card never opens; the refresh's answer names the reason.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return f.views()
                .build_exe_button->property(EXPANDED_TOOLTIP_PROPERTY)
                .toString()
                .endsWith("Status: Unavailable: requirements have not passed.");
        },
        5000));
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
}

TEST(ProjectWorkflow, TestBuildZipThenAnEditStartsOver) {
    WorkflowFixture f;
    EXPECT_EQ(f.status_line(), start_line);

    // Step 1.
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    f.wait_for_operation();
    EXPECT_TRUE(f.workbench().workflow_test_passed);
    f.wait_for_cards();
    EXPECT_TRUE(f.views().build_exe_button->isEnabled());
    EXPECT_FALSE(f.views().zip_package_button->isEnabled());
    EXPECT_TRUE(f.hover(f.views().build_exe_button).endsWith("Status: Ready."));
    EXPECT_TRUE(f.hover(f.views().zip_package_button)
                    .endsWith("Status: Unavailable: complete Step 2 \u2014 Build Program first."));

    // Step 2: the guide passes, a console program is built and the folder is not opened.
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary's "Open the build folder now?"
    QTest::mouseClick(f.views().build_exe_button, Qt::LeftButton);
    f.wait_for_operation();
    ASSERT_GE(f.dialogs.boxes.size(), 3);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Requirements Passed");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Build type");
    EXPECT_EQ(f.dialogs.boxes[2].title, "Build Program Complete");
    const QString dist = f.workbench().paths.build_root + "/Sales Report/dist";
    EXPECT_TRUE(f.console_text().contains("--- Build complete and validated ---\nEXE created:\n" + dist +
                                          "/Sales Report/Sales Report\n"))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.workbench().workflow_build_passed);
    EXPECT_EQ(f.status_line(),
              "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 is ready");
    f.wait_for_cards();
    EXPECT_TRUE(f.views().zip_package_button->isEnabled())
        << f.hover(f.views().zip_package_button).toStdString();
    const Json details = f.workbench().build_history["Sales Report"]["build_details"];
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]["validation"], "Passed");

    // Step 3.
    f.dialogs.boxes.clear();
    QTest::mouseClick(f.views().zip_package_button, Qt::LeftButton);
    f.wait_for_operation();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Zip It Up");
    const QString archive =
        f.workbench().paths.build_root + "/Sales Report/packages/Sales Report_Portable.zip";
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_EQ(f.status_line(),
              "\u2713 Step 1 tested   \u2192   \u2713 Step 2 built   \u2192   \u2713 Step 3 ZIP created");
    const Json history = f.workbench().build_history["Sales Report"];
    EXPECT_EQ(history["run_script"].size(), 1u);
    EXPECT_EQ(history["build_exe"].size(), 2u); // the build and the ZIP

    // Any edit returns to the start.
    QTest::keyClick(f.views().text_area, Qt::Key_X);
    EXPECT_EQ(f.status_line(), start_line);
    f.wait_for_cards();
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
    EXPECT_FALSE(f.views().zip_package_button->isEnabled());
}

TEST(ProjectWorkflow, SavingAfterTheBuildMakesTheProgramOutOfDate) {
    WorkflowFixture f;
    f.workflow().mark_workflow_step(2);
    // A built program older than the project file.
    const QString program = f.workbench().paths.build_root + "/Sales Report/dist/Sales Report/Sales Report";
    QDir().mkpath(QFileInfo(program).absolutePath());
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("program");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    file.close();
    f.workflow().refresh_build_button_states();
    f.wait_for_cards();
    EXPECT_FALSE(f.views().zip_package_button->isEnabled());
    EXPECT_TRUE(
        f.hover(f.views().zip_package_button).endsWith("Unavailable: the built program is not current."));
    QTest::mouseClick(f.views().zip_package_button, Qt::LeftButton); // disabled: nothing happens
    f.action("create_portable_zip")->trigger();                      // the menu entry refuses itself
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Zip It Up");
    EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith("The project source is newer than the completed EXE."));
}

TEST(ProjectWorkflow, FailedBuildOpensTheProblemPanel) {
    WorkflowFixture f;
    qputenv("TESSELLAR_STAND_IN_FAIL", "1");
    f.workflow().mark_workflow_step(1);
    f.dialogs.queue(true); // "Build type": windowed
    f.action("build_exe")->trigger();
    f.wait_for_operation();
    qunsetenv("TESSELLAR_STAND_IN_FAIL");
    QWidget* panel = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "build_failure_panel" && window->isVisible()) panel = window;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Build Problem");
    EXPECT_TRUE(
        panel->findChild<QLabel*>("build_failure_reason")
            ->text()
            .startsWith("Return code: 3\n\nBuild validation could not confirm: Build command completed"));
    EXPECT_TRUE(f.console_text().contains("\n--- Build validation failed. Return code: 3 ---\n"));
    EXPECT_TRUE(f.console_text().contains("--windowed"));
    EXPECT_EQ(f.views().status_bar->text(), "Build validation failed");
    EXPECT_FALSE(f.workbench().workflow_build_passed);
    panel->close();
}

TEST(ProjectWorkflow, GuideHandsTheMissingPackagesToTheInstallerThenShowsTheReport) {
    WorkflowFixture f("import yfinance\nfrom sklearn import tree\nimport json\n");
    f.dialogs.queue(false); // decline the installation
    // The report still fails afterwards, so the readiness window opens: close it once it shows.
    bool window_seen = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "build_readiness_window" || !widget->isVisible()) continue;
            window_seen = true;
            closer.stop();
            widget->close();
        }
    });
    closer.start();
    const QString before = f.console_text();
    EXPECT_FALSE(f.workflow().guided_requirements_check("build_exe"));
    EXPECT_TRUE(window_seen);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Install Required Components");
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("\u2022 scikit-learn\n\u2022 yfinance\n\n"))
        << f.dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(f.console_text(), before); // the report's package check writes nothing there
}

// The cards are locked while a run goes on; a run that fails gives Test Program back all the same.
TEST(ProjectWorkflow, FailedRunUnlocksTheCards) {
    QTemporaryDir folder;
    const QString hold = QDir(folder.path()).filePath("hold");
    QFile(hold).open(QIODevice::WriteOnly);
    // The run lasts as long as the test holds it.
    WorkflowFixture f("import os, time\nwhile os.path.exists(r'" + hold.toUtf8() +
                      "'):\n    time.sleep(0.05)\nraise SystemExit(2)\n");
    f.wait_for_cards();
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    ASSERT_TRUE(f.workbench().operation_running);
    f.workflow().refresh_build_button_states(); // an edit or a save while the run goes on
    f.wait_for_cards();
    EXPECT_FALSE(f.views().test_program_button->isEnabled());
    QFile::remove(hold);
    f.wait_for_operation();
    f.wait_for_cards();
    EXPECT_TRUE(f.views().test_program_button->isEnabled());
    EXPECT_FALSE(f.workbench().workflow_test_passed);
}

// At every moment of a run and the refresh after it, the cards say what the flags say: Test Program
// follows the running flag in the same turn, and Build Program opens only on a passed step.
TEST(ProjectWorkflow, CardsFollowTheFlagsThroughARunAndTheRefreshAfterIt) {
    const struct {
        const char* script;
        bool passes;
        QStringList build_changes;
    } cases[] = {
        {"print('fine')\n", true, {"enabled"}},
        {"raise SystemExit(2)\n", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        WorkflowFixture f(c.script);
        f.wait_for_cards();
        CardWatch watch(f);
        QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
        ASSERT_TRUE(f.workbench().operation_running);
        f.wait_for_operation();
        f.wait_for_cards();
        EXPECT_TRUE(watch.problems.isEmpty()) << watch.problems.join('\n').toStdString();
        EXPECT_EQ(watch.build_changes.join(' '), c.build_changes.join(' '));
        EXPECT_EQ(f.workbench().workflow_test_passed, c.passes);
    }
}
