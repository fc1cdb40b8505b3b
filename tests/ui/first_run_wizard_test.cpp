#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/json_file_form.h"
#include "app/ui_settings.h"
#include "app/workbench.h"
#include "settings/first_run_wizard.h"
#include "shell/workbench_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const char* SETTINGS_FILE = "Documents/Brelvik/Tessellar/Settings/ui_settings.json";
const QString REPORT_TITLE = QStringLiteral("Brelvik Tessellar - Environment & Build Readiness Report");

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
    explicit WhenWizardShows(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QDialog* wizard = shown_wizard();
            if (!wizard) return;
            m_poll.stop();
            shown = true;
            m_act(wizard);
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard was left open";
                wizard->close();
            }
        });
        m_poll.start();
    }

    bool shown = false;

  private:
    QTimer m_poll;
    std::function<void(QDialog*)> m_act;
};

void press(QDialog* wizard, const QString& text) {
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
    const WhenWizardShows watch(std::move(act));
    f.app->controller().wizard.first_run_wizard();
    return watch.shown;
}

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
        f.first_run_wizard = true;
        if (c.stored) f.home.write_file(SETTINGS_FILE, c.stored);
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return due && (watch.shown || !c.appears); }, 20000));

        EXPECT_EQ(watch.shown, c.appears) << (c.stored ? c.stored : "no file");
        if (c.appears) {
            EXPECT_EQ(title, "Welcome to Brelvik Tessellar");
        }
        EXPECT_EQ(setting_bool(f.workbench().ui_settings, "first_run_complete"), !c.appears);
        if (c.stored)
            EXPECT_EQ(TestHome::read_file(f.workbench().paths.ui_settings_file), file_before);
        else
            EXPECT_FALSE(QFile::exists(f.workbench().paths.ui_settings_file));
    }
}

TEST(FirstRunWizard, LayoutAndTheThemeChoice) {
    WindowFixture f;
    f.start();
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

        QList<QPushButton*> buttons = wizard->findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(), [wizard](QPushButton* a, QPushButton* b) {
            return a->mapTo(wizard, QPoint()).x() < b->mapTo(wizard, QPoint()).x();
        });
        QStringList texts;
        for (QPushButton* button : buttons)
            texts << button->text();
        EXPECT_EQ(texts, (QStringList{"Check Components", "Open Component Manager", "Finish"}));

        auto* text = wizard->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().isEmpty());

        auto* theme = wizard->findChild<QComboBox*>();
        ASSERT_NE(theme, nullptr);
        EXPECT_FALSE(theme->isEditable());
        QStringList offered;
        for (int i = 0; i < theme->count(); ++i)
            offered << theme->itemText(i);
        EXPECT_EQ(offered, (QStringList{"day", "night"}));
        EXPECT_EQ(theme->currentText(), "night"); // the theme in use
        theme->setFocus();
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
        f.workbench().ui_settings["theme"] = c.night_before ? "day" : "night";
        int refreshes = 0;
        FirstRunWizard& wizard = f.app->controller().wizard;
        wizard.refresh_build_button_states = [&refreshes] { ++refreshes; };

        EXPECT_TRUE(run_wizard(f, [&](QDialog* dialog) {
            if (c.choose) dialog->findChild<QComboBox*>()->setCurrentText(c.choose);
            press(dialog, "Finish");
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        }));
        const Json stored = wizard_stored_settings(f);
        EXPECT_EQ(stored["theme"], c.stored_theme) << c.name;
        EXPECT_EQ(stored["first_run_complete"], true) << c.name;
        EXPECT_EQ(f.workbench().current_theme, c.stored_theme) << c.name;
        EXPECT_EQ(refreshes, 1) << c.name;

        // Finished once, it never opens again.
        EXPECT_FALSE(run_wizard(f, [](QDialog* dialog) { dialog->close(); })) << c.name;
    }
}

TEST(FirstRunWizard, FailedSaveOnFinishKeepsTheWizardOpen) {
    WindowFixture f;
    f.start();
    QDir().mkpath(f.workbench().paths.ui_settings_file + ".tmp/x");
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        wizard->findChild<QComboBox*>()->setCurrentText("night");
        press(wizard, "Finish");
        EXPECT_TRUE(wizard->isVisible());
        wizard->close();
    }));
    EXPECT_EQ(f.workbench().ui_settings["first_run_complete"], true); // already in memory
    EXPECT_EQ(f.workbench().current_theme, "day");                    // not applied
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
}

TEST(FirstRunWizard, CheckComponentsReplacesTheTextWithTheReport) {
    WindowFixture f;
    f.start();
    int manager_openings = 0;
    f.app->controller().wizard.open_component_manager = [&manager_openings] { ++manager_openings; };
    EXPECT_TRUE(run_wizard(f, [&](QDialog* wizard) {
        auto* text = wizard->findChild<QPlainTextEdit*>();
        text->setPlainText("typed by the user");
        // Each press collects a fresh report behind the busy box and replaces what was there.
        for (int press_count = 0; press_count < 2; ++press_count) {
            press(wizard, "Check Components");
            EXPECT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().startsWith(REPORT_TITLE); }, 20000));
        }
        EXPECT_EQ(text->toPlainText().count(REPORT_TITLE), 1);
        EXPECT_FALSE(text->toPlainText().contains("typed by the user"));

        press(wizard, "Open Component Manager");
        EXPECT_EQ(manager_openings, 1);
        wizard->close();
    }));
    EXPECT_FALSE(setting_bool(f.workbench().ui_settings, "first_run_complete"));
}

} // namespace
