/*
 * Tests the welcome wizard of a first start: when it appears, how it is laid out, what Finish
 * saves, and how it checks components and installs PyInstaller. The wizard runs in a modal loop
 * that blocks its caller, so a WhenWizardShows timer is set up first and runs the test's steps
 * from inside that loop. run_wizard() joins the two for tests that open the wizard themselves,
 * while the start-up test leaves the opening to the application. Results are then read from the
 * settings in memory, the settings file, the recorded dialog boxes and the console.
 */
#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/json_file_form.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "packages/python_environment.h"
#include "settings/first_run_wizard.h"
#include "shell/workbench_controller.h"
#include "support/local_package_index.h"
#include "ui/held_environment_making.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Relative to the test's home folder, so that a case can put the file in place before start().
const char* SETTINGS_FILE = "Documents/Brelvik/Tessellar/Settings/ui_settings.json";
const QString REPORT_TITLE = QStringLiteral("Brelvik Tessellar - Environment & Build Readiness Report");
const QString WELCOME_CHECKING = QStringLiteral("Checking\u2026");
const QString PYINSTALLER_NOTE = QStringLiteral(
    "[NOTE] PyInstaller\n    Not yet in Tessellar's Python environment. Build Program needs it: "
    "press \"Install PyInstaller\" to install it (Tessellar asks first).\n");

// Finds the wizard among the top-level windows by object name. Hidden ones are passed over, so a
// wizard that was closed but not yet deleted does not count; nullptr is the normal answer until it
// opens.
QDialog* shown_wizard() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("first_run_wizard") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

// Calls `act` with the wizard once it shows, inside its modal loop; a wizard that `act` leaves open
// fails the test and is closed. Watches until destroyed.
class WhenWizardShows final {
  public:
    // The test's own code is stuck in the modal loop while the wizard is open, but timers still
    // fire there. Polling every 10 ms is thus enough to get control back.
    explicit WhenWizardShows(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QDialog* wizard = shown_wizard();
            if (!wizard) return;
            // Stopped before `act` runs, because `act` may wait in an event loop of its own. The
            // timer would fire there again and start `act` a second time on the same wizard.
            m_poll.stop();
            // Set before `act`, so it stays true even if an ASSERT makes `act` return early.
            shown = true;
            m_act(wizard);
            // Closing here ends the modal loop; otherwise the failed test would never get back to
            // its caller.
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard was left open";
                wizard->close();
            }
        });
        m_poll.start();
    }

    bool shown = false;

  private:
    // The timer's lambda holds `this`. As a member the timer goes away with the watcher, so it
    // cannot fire into a destroyed object.
    QTimer m_poll;
    std::function<void(QDialog*)> m_act;
};

// Clicks the first button whose text matches exactly. The click is handled before this returns, so
// callers can check its direct effects at once. The search stops there, since the click may have
// closed the wizard or changed its buttons.
void press_labelled(QDialog* wizard, const QString& text) {
    for (QPushButton* button : wizard->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Opens the wizard the way start-up does, with `act` answering it.
bool run_wizard(WindowFixture& f, std::function<void(QDialog*)> act) {
    // Must be in place before the next line, which does not return while the wizard is open.
    const WhenWizardShows watch(std::move(act));
    f.app->controller().wizard.first_run_wizard();
    // False means that the wizard did not open at all, as happens once the first run is complete.
    return watch.shown;
}

// The report once the check has filled it by itself, containing `part`.
QString report_with(QDialog* wizard, const QString& part = REPORT_TITLE) {
    auto* text = wizard->findChild<QPlainTextEdit*>(QStringLiteral("component_report"));
    // `part` tells a new report from an earlier one, as both begin with the same title. On a
    // timeout the expectation fails but the current text is still returned, so the caller's checks
    // go on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->toPlainText().startsWith(REPORT_TITLE) && text->toPlainText().contains(part); },
        60000))
        << text->toPlainText().toStdString();
    return text->toPlainText();
}

// Reads from disk and not from memory, so a test sees what was really saved.
Json wizard_stored_settings(WindowFixture& f) {
    return load_json_file(f.workbench().paths.ui_settings_file, Json::object());
}

TEST(FirstRunWizard, AppearsAtStartUpUntilTheFirstRunIsComplete) {
    const struct {
        const char* stored; // the settings file, or none
        bool appears;
    } cases[] = {
        {nullptr, true},
        {R"({"first_run_complete": false})", true},
        {R"({"first_run_complete": true})", false},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        // Has to be set before start(), which schedules the wizard.
        f.first_run_wizard = true;
        if (c.stored) f.home.write_file(SETTINGS_FILE, c.stored);
        // Kept as bytes, so that even a rewrite with the same meaning would be noticed later.
        const QByteArray file_before =
            c.stored ? TestHome::read_file(f.home.path() + "/" + SETTINGS_FILE) : QByteArray();

        QString title;
        // Closed through the title bar: nothing is stored, so it comes back at the next start.
        const WhenWizardShows watch([&](QDialog* wizard) {
            title = wizard->windowTitle();
            wizard->close();
        });
        f.start();
        // Start-up's own task is due first: it was scheduled earlier with the same delay.
        bool due = false;
        QTimer::singleShot(FIRST_RUN_WIZARD_DELAY_MS, [&due] { due = true; });
        // Where no wizard is expected there is no event to wait for, so the passing of the delay
        // has to do. The other cases wait for the wizard as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return due && (watch.shown || !c.appears); }, 20000));

        EXPECT_EQ(watch.shown, c.appears) << (c.stored ? c.stored : "no file");
        if (c.appears) {
            EXPECT_EQ(title, "Welcome to Brelvik Tessellar");
        }
        // Closing the wizard leaves the flag as it was loaded: true only in the case whose file
        // says so.
        EXPECT_EQ(f.workbench().settings.first_run_complete, !c.appears);
        // An existing file must be unchanged, and where there was none, none may have been
        // created.
        if (c.stored)
            EXPECT_EQ(TestHome::read_file(f.workbench().paths.ui_settings_file), file_before);
        else
            EXPECT_FALSE(QFile::exists(f.workbench().paths.ui_settings_file));
    }
}

TEST(FirstRunWizard, LayoutAndTheThemeChoice) {
    WindowFixture f;
    f.start();
    // The window starts in the day theme. Switching to night first shows that the theme box
    // follows the theme in use and does not just offer its first entry.
    f.button("Day / Night")->click();
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        EXPECT_TRUE(wizard->isModal());
        EXPECT_EQ(wizard->parentWidget(), &f.window());
        QStringList labels;
        for (QLabel* label : wizard->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains("Welcome"));
        EXPECT_TRUE(labels.contains("Tessellar can check the components needed to run and build projects. "
                                    "Nothing will be installed without your approval."));
        EXPECT_TRUE(labels.contains("Dashboard theme:"));

        // The first step's row above the bottom row; Install PyInstaller waits for the check to offer it.
        const auto row_of = [wizard](const QString& first) {
            QPushButton* anchor = wizard->findChild<QPushButton*>(first);
            // Visible buttons belong to one row when their top edges, mapped to the wizard, are
            // equal. If the anchor is missing the row stays empty and the comparison fails.
            QList<QPushButton*> row;
            for (QPushButton* button : wizard->findChildren<QPushButton*>())
                if (button->isVisible() && anchor &&
                    button->mapTo(wizard, QPoint()).y() == anchor->mapTo(wizard, QPoint()).y())
                    row << button;
            // findChildren() gives the buttons in object order, so they are sorted by x to compare
            // them from left to right.
            std::sort(row.begin(), row.end(), [wizard](QPushButton* a, QPushButton* b) {
                return a->mapTo(wizard, QPoint()).x() < b->mapTo(wizard, QPoint()).x();
            });
            QStringList texts;
            for (QPushButton* button : row)
                texts << button->text();
            return texts;
        };
        EXPECT_EQ(row_of("check_components"),
                  (QStringList{"Check Components", "Open Component Manager", "Finish"}));
        EXPECT_EQ(row_of("open_example"), QStringList{"Open an Example"});
        EXPECT_TRUE(labels.contains(
            "First step: open a built-in example, then press \u2460 Test Program to run it."));
        auto* install = wizard->findChild<QPushButton*>("install_pyinstaller");
        // ASSERT leaves only this lambda. The wizard would still be open then, and the watcher
        // closes it.
        ASSERT_NE(install, nullptr);
        EXPECT_EQ(install->text(), "Install PyInstaller");
        EXPECT_FALSE(install->isVisible()); // no Python here: nothing to install it into

        // The check runs by itself: "Checking…" until the report is there, never an empty box.
        auto* text = wizard->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("Checking\u2026")) ||
                    text->toPlainText().startsWith(REPORT_TITLE))
            << text->toPlainText().toStdString();

        auto* theme = wizard->findChild<QComboBox*>();
        ASSERT_NE(theme, nullptr);
        EXPECT_FALSE(theme->isEditable());
        QStringList offered;
        for (int i = 0; i < theme->count(); ++i)
            offered << theme->itemText(i);
        EXPECT_EQ(offered, (QStringList{"day", "night"}));
        EXPECT_EQ(theme->currentText(), "night"); // the theme in use
        theme->setFocus();
        // In a box that is not editable, typing can only jump to an entry that fits, such as "day"
        // for the "d". Either entry is fine, but "dusk" must not turn up.
        QTest::keyClicks(theme, "dusk");
        EXPECT_TRUE(theme->currentText() == "day" || theme->currentText() == "night")
            << theme->currentText().toStdString();
        expect_window_in_view(wizard);
        wizard->close();
    }));
}

TEST(FirstRunWizard, FinishStoresTheThemeAndCompletesTheFirstRun) {
    const struct {
        const char* name;
        bool night_before;
        const char* choose; // nullptr: the theme box is left alone
        const char* stored_theme;
    } cases[] = {
        {"untouched, day", false, nullptr, "day"},
        {"untouched, night", true, nullptr, "night"},
        {"night chosen", false, "night", "night"},
        {"day chosen", true, "day", "day"},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.start();
        if (c.night_before) f.button("Day / Night")->click();
        // The theme shown is what counts, not what the record says.
        f.workbench().settings.theme = c.night_before ? Theme::day : Theme::night;
        // Counts the signal, so that a Finish which reports twice fails as well as one which does
        // not report.
        int refreshes = 0;
        QObject::connect(&f.app->controller().wizard, &FirstRunWizard::welcome_finished,
                         [&refreshes] { ++refreshes; });

        EXPECT_TRUE(run_wizard(f, [&](QDialog* dialog) {
            // Selects the entry with this text, as the box is not editable.
            if (c.choose) dialog->findChild<QComboBox*>()->setCurrentText(c.choose);
            press_labelled(dialog, "Finish");
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        }));
        const Json stored = wizard_stored_settings(f);
        EXPECT_EQ(stored["theme"], c.stored_theme) << c.name;
        EXPECT_EQ(stored["first_run_complete"], true) << c.name;
        // The chosen theme must also be in use right away, not only in the file.
        EXPECT_EQ(f.workbench().current_theme, c.stored_theme) << c.name;
        EXPECT_EQ(refreshes, 1) << c.name;

        // Finished once, it never opens again.
        EXPECT_FALSE(run_wizard(f, [](QDialog* dialog) { dialog->close(); })) << c.name;
    }
}

TEST(FirstRunWizard, FailedSaveOnFinishKeepsTheWizardOpen) {
    WindowFixture f;
    f.start();
    // Puts a directory with something in it where the save wants its temporary file. It cannot be
    // opened as a file, nor removed as an empty folder, so the save fails.
    QDir().mkpath(f.workbench().paths.ui_settings_file + ".tmp/x");
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        wizard->findChild<QComboBox*>()->setCurrentText("night");
        press_labelled(wizard, "Finish");
        // After a failed save Finish must not close the wizard, so the user can try again.
        EXPECT_TRUE(wizard->isVisible());
        // Needed here because the watcher counts a wizard left open as a failure.
        wizard->close();
    }));
    EXPECT_TRUE(f.workbench().settings.first_run_complete); // already in memory
    EXPECT_EQ(f.workbench().current_theme, "day");          // not applied
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
}

TEST(FirstRunWizard, CheckComponentsReplacesTheTextWithTheReport) {
    WindowFixture f;
    f.start();
    // The Component Manager opens over the wizard: each opening is counted and closed.
    int manager_openings = 0;
    // Runs beside the watcher's timer and goes on firing in any loop that a click opens. Without
    // it the Component Manager would stay open and the click on its button would not return.
    QTimer close_manager;
    close_manager.setInterval(10);
    QObject::connect(&close_manager, &QTimer::timeout, [&manager_openings] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != QStringLiteral("component_manager_window") || !widget->isVisible())
                continue;
            // close() hides the window at once, so the next tick skips it and one opening is not
            // counted twice.
            ++manager_openings;
            widget->close();
        }
    });
    close_manager.start();
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        auto* text = wizard->findChild<QPlainTextEdit*>();
        // The first report comes by itself; the button is pressed only once it is there.
        auto* check = wizard->findChild<QPushButton*>("check_components");
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().startsWith(REPORT_TITLE); }, 20000));
        EXPECT_TRUE(check->isEnabled());
        // A marker that no report contains; if it is still there later, the text was added to and
        // not replaced.
        text->setPlainText("left from before");
        // Each press collects a fresh report on a worker, "Checking…" meanwhile, and replaces what was there.
        for (int press_count = 0; press_count < 2; ++press_count) {
            press_labelled(wizard, "Check Components");
            // Checked without waiting, so the press itself has to change the text and disable the
            // button before the worker is done. It also makes the wait below meaningful, as the
            // old report is already gone.
            EXPECT_EQ(text->toPlainText(), QStringLiteral("Checking\u2026"));
            EXPECT_FALSE(check->isEnabled());
            EXPECT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().startsWith(REPORT_TITLE); }, 20000));
        }
        // Two presses but one title: the second report took the place of the first.
        EXPECT_EQ(text->toPlainText().count(REPORT_TITLE), 1);
        EXPECT_FALSE(text->toPlainText().contains("left from before"));

        press_labelled(wizard, "Open Component Manager");
        // No wait is needed, since the click returns only after the timer has closed the manager.
        EXPECT_EQ(manager_openings, 1);
        wizard->close();
    }));
    // Neither checking components nor closing the wizard completes the first run.
    EXPECT_FALSE(f.workbench().settings.first_run_complete);
}

// A first start with Tessellar's Python environment in place and nothing saved: the report comes without
// a click, and what is not there yet reads as what comes next, never as a failure.
TEST(FirstRunWizard, TheReportFillsByItselfWithNotesForAFirstStart) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the environment stands on Debian's Python";
    WindowFixture f;
    // Set up before start(), so that the environment is there when the wizard makes its first
    // check.
    f.use_as_environment("/usr/bin/python3");
    f.start();
    const QString interpreter = python_environment_dir(f.workbench().paths.app_data_dir) + "/bin/python";
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        const QString report = report_with(wizard);
        // Both the mark and the advice that goes with a failure must be missing, since an unsaved
        // project and absent PyInstaller are expected at this point.
        EXPECT_FALSE(report.contains("[FAIL]")) << report.toStdString();
        EXPECT_FALSE(report.contains("Suggested fix:")) << report.toStdString();
        EXPECT_TRUE(report.contains(" in Tessellar's Python environment: " + interpreter + "\n"))
            << report.toStdString();
        EXPECT_TRUE(report.contains("Project: Not saved\n"));
        EXPECT_TRUE(report.contains(
            "[NOTE] Project saved\n    Not yet saved. Save your script before you build it.\n"))
            << report.toStdString();
        EXPECT_TRUE(report.contains(PYINSTALLER_NOTE)) << report.toStdString();
        EXPECT_TRUE(report.contains(
            "[NOTE] Required Python packages\n    Checked once a script is saved or opened.\n"));
        // The button is offered now that there is an environment to install into and PyInstaller
        // is not in it.
        EXPECT_TRUE(wizard->findChild<QPushButton*>("install_pyinstaller")->isVisible());
        expect_window_in_view(wizard); // the offer fits beside the first step
        wizard->close();
    }));
    // The check ran without a click, so it must not bring up a box either.
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    // The Build Readiness gate keeps its verdict: an unsaved project cannot be built.
    EXPECT_FALSE(f.app->controller().readiness.collect_environment_report("build_exe").buildable());
}

// Opened while the environment is still being made, the welcome waits for it, then names PyInstaller's
// state there and installs it through the usual path (asked first, from the package source) when asked.
TEST(FirstRunWizard, InstallPyInstallerPutsItIntoTheEnvironment) {
    if (!QFileInfo::exists("/usr/bin/python3"))
        GTEST_SKIP() << "the environment is made from Debian's Python";
    // The wheel folder and the index are declared before the fixture. Locals are destroyed in
    // reverse order, so both are still there while the application shuts down.
    const QTemporaryDir wheels;
    ASSERT_FALSE(make_fixture_wheel(fixtures_dir() + "/toolchain/site/PyInstaller", "pyinstaller", "6.0.0",
                                    wheels.path())
                     .isEmpty());
    // Serves packages from the wheel folder, so the install takes the wheel made above.
    const LocalPackageIndex index({wheels.path()});
    WindowFixture f;
    // Holds back the making of the environment until open() is called, so that the wizard can be
    // seen waiting for it.
    HeldEnvironmentMaking held(f.home);
    f.prepare_python_environment = true;
    f.start();
    // Has to point to the local index before the install is pressed.
    f.workbench().settings.package_index_url = index.url();
    // Makes sure that the making has begun; otherwise the wizard could open too early to show the
    // waiting text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.app->controller().python.preparing(); }, 10000));

    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        auto* text = wizard->findChild<QPlainTextEdit*>("component_report");
        // Compared at once and in full: nothing can have finished yet, because the making is still
        // held.
        EXPECT_EQ(text->toPlainText(), WELCOME_CHECKING +
                                           "\n\nTessellar's Python environment is being prepared; "
                                           "the check follows once it is ready.");
        // From here on the wizard gets no click. It has to notice the finished environment and run
        // the check by itself.
        held.open();
        report_with(wizard, PYINSTALLER_NOTE);
        auto* install = wizard->findChild<QPushButton*>("install_pyinstaller");
        ASSERT_TRUE(install->isVisible());

        // Queued before the press, because the question comes up while the install is being
        // started.
        f.dialogs.queue(true); // "Install Required Components"
        press_labelled(wizard, "Install PyInstaller");
        // The report on screen already has the right title, so the wait is for the line that only
        // a new check after the install can bring.
        const QString report = report_with(wizard, "[PASS] PyInstaller\n");
        EXPECT_TRUE(report.contains(
            "[PASS] PyInstaller\n    PyInstaller 6.0.0-stand-in is in Tessellar's Python environment.\n"))
            << report.toStdString();
        // With PyInstaller in place there is nothing left to offer, so the button goes away again.
        EXPECT_FALSE(install->isVisible());
        wizard->close();
    }));
    // The question comes first and the result second; a further box, such as an error, would
    // change the count.
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Install Required Components");
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("\n\u2022 pyinstaller\n"))
        << f.dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(f.dialogs.boxes[1].text, "The required Python components were installed successfully.");
}

// The suggested first step finishes the welcome and opens a built-in example that runs as it is.
TEST(FirstRunWizard, OpenAnExampleFinishesAndOpensABuiltInExample) {
    WindowFixture f;
    f.start();
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        press_labelled(wizard, "Open an Example");
        // The button closes the wizard itself, so the lambda has no close() of its own.
        EXPECT_FALSE(wizard->isVisible());
    }));
    // Opening an example counts as finishing, just as Finish does, and is saved to disk.
    EXPECT_EQ(wizard_stored_settings(f)["first_run_complete"], true);
    // The example is opened from the user's examples folder, and the prefix allows any of the
    // built-in ones.
    EXPECT_TRUE(f.workbench().current_file.startsWith(f.workbench().paths.examples_dir + "/Built-in/"))
        << f.workbench().current_file.toStdString();
    EXPECT_TRUE(f.console_text().startsWith("Loaded verified built-in example:\n"))
        << f.console_text().toStdString();
    // The package check also ran on the opened example and found nothing to install, so no box
    // should have come up.
    EXPECT_TRUE(f.console_text().contains("All detected third-party packages appear to be installed."))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

} // namespace
