#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"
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

// What the status line says of steps 2 and 3 against the cards: a step called ready has its card
// open, and an open Build Program card after step 1 is called ready or waiting for the save it offers.
QStringList line_against_cards(const MainWindowViews& v, const Workbench& w) {
    QStringList problems;
    const QString line = v.workflow_status_label->text();
    if (line.contains("Step 2 is ready") && !v.build_exe_button->isEnabled())
        problems << "the line calls Step 2 ready while its card is grey: " + line;
    if (line.contains("Step 3 is ready") && !v.zip_package_button->isEnabled())
        problems << "the line calls Step 3 ready while its card is grey: " + line;
    if (w.workflow_test_passed && !w.workflow_build_passed && v.build_exe_button->isEnabled() &&
        !line.contains("Step 2 is ready") && !line.contains("Step 2 needs the project saved first"))
        problems << "Build Program is open but the line says: " + line;
    if (!w.workflow_test_passed && line != start_line)
        problems << "no step passed, yet the line says: " + line;
    return problems;
}

void expect_line_matches_cards(WindowFixture& f) {
    const QStringList problems = line_against_cards(f.views(), f.workbench());
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// Watches the three cards while it lives: every change of their enabled state is logged, and at
// every turn of the event loop their states are held against the running flag and the step flags,
// and the status line against the cards.
class CardWatch final : public QObject {
  public:
    explicit CardWatch(WorkflowFixture& f) : m_f(f) {
        for (QPushButton* card : cards())
            card->installEventFilter(this);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            check("turn");
            for (const QString& problem : line_against_cards(m_f.views(), m_f.workbench()))
                if (!problems.contains("turn: " + problem)) problems << "turn: " + problem;
        });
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
              "Please complete Step 1 \u2014 Test Program successfully before building the Linux program.");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Complete Step 2 First");
}

// A script that was never saved passes step 1: the Build Program card says it needs the save, and a
// click on it asks for the save and goes on to build.
TEST(ProjectWorkflow, UnsavedScriptPassesStepOneThenTheCardSavesAndBuilds) {
    WindowFixture f;
    f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
    f.use_as_environment(fixtures_dir() + "/toolchain/bin/python3");
    f.start();
    QPushButton* build_card = f.views().build_exe_button;
    const QString card_text = build_card->text();
    f.views().text_area->setPlainText("print(1)\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.workbench().workflow_test_passed; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 60000));
    EXPECT_EQ(f.views().status_bar->text(),
              "\u2713 Step 1 completed successfully. Step 2 needs the project saved first.");
    EXPECT_EQ(f.views().workflow_status_label->text(),
              "\u2713 Step 1 completed   \u2192   Step 2 needs the project saved first");
    EXPECT_TRUE(build_card->isEnabled());
    EXPECT_EQ(build_card->text(), "\u2461 Build Program\nSave the project first (Ctrl+S).");
    EXPECT_EQ(build_card->accessibleDescription(), "Save the project first (Ctrl+S).");
    EXPECT_TRUE(build_card->property(EXPANDED_TOOLTIP_PROPERTY)
                    .toString()
                    .endsWith("\n\nStatus: Save the project first (Ctrl+S). A click on this card offers to "
                              "save it, then builds."));
    EXPECT_FALSE(f.views().zip_package_button->isEnabled());
    expect_line_matches_cards(f);

    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath("first.py");
    f.dialogs.queue(true);    // "Save before build"
    f.dialogs.queue(project); // Save As
    f.dialogs.queue(false);   // "Build type": console
    f.dialogs.queue(false);   // the summary's "Open the build folder now?"
    QTest::mouseClick(build_card, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 60000));
    ASSERT_GE(f.dialogs.boxes.size(), 4);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Save before build");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Save this dashboard script before building it?");
    EXPECT_EQ(f.dialogs.boxes[1].kind, "save");
    EXPECT_EQ(f.dialogs.boxes[2].title, "Requirements Passed");
    EXPECT_EQ(f.dialogs.boxes[3].title, "Build type");
    EXPECT_EQ(TestHome::read_file(project), "print(1)\n");
    EXPECT_EQ(f.workbench().current_file, project);
    EXPECT_TRUE(f.workbench().workflow_build_passed);
    // Saved, the card has its own words back.
    EXPECT_EQ(build_card->text(), card_text);
    expect_line_matches_cards(f);
}

// The Build menu entry and the card take the same road: the question, then Save As; No builds nothing.
TEST(ProjectWorkflow, DecliningTheSaveBuildsNothing) {
    WindowFixture f;
    f.start();
    f.views().text_area->setPlainText("print(1)\n");
    f.app->controller().workflow.mark_workflow_step(1);
    ASSERT_TRUE(f.views().build_exe_button->isEnabled());
    f.dialogs.queue(false);
    QTest::mouseClick(f.views().build_exe_button, Qt::LeftButton);
    f.dialogs.queue(false);
    f.action("build_exe")->trigger();
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    for (const auto& box : f.dialogs.boxes)
        EXPECT_EQ(box.title, "Save before build");
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
    EXPECT_FALSE(f.workbench().operation_running);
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
    EXPECT_TRUE(f.console_text().contains("--- Build complete and validated ---\nProgram created:\n" + dist +
                                          "/Sales Report/Sales Report\n"))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.workbench().workflow_build_passed);
    // Until the check answers, the line does not promise the Zip It Up! card.
    EXPECT_EQ(f.status_line(), "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   "
                               "Step 3: checking the requirements\u2026");
    f.wait_for_cards();
    EXPECT_EQ(f.status_line(),
              "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 is ready");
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
    EXPECT_TRUE(
        f.dialogs.boxes[0].text.startsWith("The project source is newer than the completed program."));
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

// New and Open start the steps over, whatever was passed before: no mark on a blank script, none on a
// file just opened, and the cards and the line agree.
TEST(ProjectWorkflow, NewAndOpenStartTheStepsOver) {
    WorkflowFixture f;
    const QString other = QDir(f.projects.path()).filePath("other.py");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("print('other')\n");
    file.close();

    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"New", [&] { f.action("new_file")->trigger(); }},
        {"Open",
         [&] {
             f.dialogs.queue(other);
             f.action("open_file")->trigger();
         }},
        {"Open Recent", [&] { f.app->controller().files.open_recent(f.project); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.workflow().mark_workflow_step(3);
        ASSERT_EQ(f.status_line(),
                  "\u2713 Step 1 tested   \u2192   \u2713 Step 2 built   \u2192   \u2713 Step 3 ZIP created");
        c.act();
        EXPECT_FALSE(f.workbench().workflow_test_passed);
        EXPECT_FALSE(f.workbench().workflow_build_passed);
        EXPECT_FALSE(f.workbench().workflow_zip_passed);
        EXPECT_EQ(f.status_line(), start_line);
        EXPECT_FALSE(f.views().status_bar->text().contains("\u2713"));
        f.wait_for_cards();
        EXPECT_FALSE(f.views().build_exe_button->isEnabled());
        EXPECT_FALSE(f.views().zip_package_button->isEnabled());
        expect_line_matches_cards(f);
    }
}

// An example opened after a passed run starts at step 1 too.
TEST(ProjectWorkflow, AnExampleJustOpenedHasNoStepPassed) {
    WorkflowFixture f;
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    f.wait_for_operation();
    ASSERT_TRUE(f.workbench().workflow_test_passed);
    f.dialogs.queue(true); // "Replace the current editor contents with this example?"
    f.app->controller().examples.load_example_project("Data / Simple CSV Analysis");
    ASSERT_TRUE(f.workbench().current_file.endsWith(".py"));
    EXPECT_FALSE(f.workbench().workflow_test_passed);
    EXPECT_EQ(f.status_line(), start_line);
    f.wait_for_cards();
    EXPECT_FALSE(f.views().build_exe_button->isEnabled());
    expect_line_matches_cards(f);
}

// A run that passes after its text was replaced passed for a text that is gone: no step is marked.
TEST(ProjectWorkflow, ARunThatEndsAfterNewMarksNothing) {
    QTemporaryDir folder;
    const QString hold = QDir(folder.path()).filePath("hold");
    QFile(hold).open(QIODevice::WriteOnly);
    WorkflowFixture f("import os, time\nwhile os.path.exists(r'" + hold.toUtf8() +
                      "'):\n    time.sleep(0.05)\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    ASSERT_TRUE(f.workbench().operation_running);
    f.action("new_file")->trigger();
    QFile::remove(hold);
    f.wait_for_operation();
    EXPECT_FALSE(f.workbench().workflow_test_passed);
    EXPECT_EQ(f.status_line(), start_line);
    f.wait_for_cards();
    expect_line_matches_cards(f);

    // The next run of the new text counts again.
    f.views().text_area->setPlainText("print('new')\n");
    QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
    f.wait_for_operation();
    EXPECT_TRUE(f.workbench().workflow_test_passed);
}

// The line and the cards after each kind of run: a failed run, a passed run of a saved project whose
// requirements pass, and one whose requirements do not.
TEST(ProjectWorkflow, LineAndCardsAfterARun) {
    const struct {
        const char* name;
        QByteArray script;
        bool passes;
        QString line;
        bool build_open;
    } cases[] = {
        {"failed run", "raise SystemExit(2)\n", false, start_line, false},
        {"passed run", "print('fine')\n", true,
         "\u2713 Step 1 completed   \u2192   Step 2 is ready   \u2192   Step 3 unlocks after building", true},
        {"passed run, a package missing", "try:\n    import yfinance\nexcept ImportError:\n    pass\n", true,
         "\u2713 Step 1 completed   \u2192   Step 2 needs the requirements (Requirements \u25bc > Check "
         "Components & Requirements)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowFixture f(c.script);
        QTest::mouseClick(f.views().test_program_button, Qt::LeftButton);
        f.wait_for_operation();
        EXPECT_EQ(f.workbench().workflow_test_passed, c.passes);
        f.wait_for_cards();
        EXPECT_EQ(f.status_line(), c.line);
        EXPECT_EQ(f.views().build_exe_button->isEnabled(), c.build_open);
        EXPECT_FALSE(f.views().zip_package_button->isEnabled());
        expect_line_matches_cards(f);
        if (c.passes) {
            EXPECT_EQ(f.views().status_bar->text(),
                      "\u2713 Step 1 completed successfully. " +
                          (c.build_open ? QString("Build Program is now available.")
                                        : c.line.mid(c.line.indexOf("Step 2")) + "."));
        }
    }
}
