/*
 * Opens the settings dialog of a started window and checks what it shows, what Save stores, what
 * Cancel leaves alone and how number texts are read and stepped. The dialog blocks its opener in a
 * modal loop, so with_dialog starts a timer first, and the timer hands the visible dialog to a
 * test's lambda, which must end it. Inside the lambda the helpers find controls by object name,
 * then type or click. Afterwards a test compares the settings in memory, the JSON file and the
 * console. Answers to choosers and questions must be queued in f.dialogs beforehand; its boxes
 * record what was asked.
 */
#include "ui/window_fixture.h"

#include "ui/code_editor.h"

#include "ui/in_view_checks.h"

#include "app/json_file_form.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "packages/python_environment.h"
#include "settings/number_field.h"
#include "ui/main_window_views.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Top-level widgets include hidden ones, so without the visibility test a dialog already closed
// but not yet destroyed would still count. Null therefore means that no settings dialog is open,
// which SaveTakesTheTypedNumbers uses to check that Save closed it.
QDialog* shown_settings_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("settings_window") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

// Calls `open`, then `act` with the dialog inside its modal loop; `act` ends the dialog (one that
// it leaves open fails the test and is cancelled). Returns whether the dialog appeared.
bool with_dialog(const std::function<void()>& open, const std::function<void(QDialog*)>& act) {
    // The slot below captures this by reference. That holds because poll is declared later and so
    // destroyed first, which ends the connection.
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* dialog = shown_settings_window();
        // Not on screen yet: the timer keeps running and looks again 10 ms later.
        if (!dialog) return;
        // Stopped before act, so the dialog is handed over once, even if act runs events or leaves
        // it open.
        poll.stop();
        shown = true;
        act(dialog);
        // An ASSERT that fails inside act returns from the lambda alone, before its closing click.
        // Rejecting here ends the modal loop; otherwise open() would not return and the whole test
        // run would hang.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the settings dialog was left open";
            dialog->reject();
        }
    });
    // Must come before open(), which blocks until the dialog is closed. If open() returns without
    // showing one, the timer dies with this function and the result is false.
    poll.start();
    open();
    return shown;
}

// Through Settings > Open Settings.
bool with_settings_dialog(const WindowFixture& f, const std::function<void(QDialog*)>& act) {
    return with_dialog([&f] { f.run(QStringLiteral("settings_dialog")); }, act);
}

// findChild searches the whole tree below the dialog, so buttons on tabs that are not in front are
// found too.
QPushButton* button_in(QDialog* dialog, const QString& object_name) {
    return dialog->findChild<QPushButton*>(object_name);
}

// Sends a press and release instead of calling click(), so the button's own mouse handling decides
// whether it fires. A wrong name is recorded as a failure and the test goes on; if the dialog then
// stays open, with_dialog ends it.
void press_named(QDialog* dialog, const QString& object_name) {
    QPushButton* button = button_in(dialog, object_name);
    if (!button) {
        ADD_FAILURE() << "no button " << object_name.toStdString();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types into a number field as a user would: select everything, then the keys.
void type_into(QDialog* dialog, const char* field_name, const QString& text) {
    auto* field = dialog->findChild<QAbstractSpinBox*>(QString::fromLatin1(field_name));
    // Returns from this helper only; the calling lambda continues and can still close the dialog.
    ASSERT_NE(field, nullptr) << field_name;
    // The editable text of a spin box lives in an inner line edit, so the keys are sent there.
    QLineEdit* edit = field->findChild<QLineEdit*>();
    edit->selectAll();
    // Deleting separately matters when text is empty: keyClicks then sends nothing, and the old
    // number would stay in the field.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Gives the text as displayed, not a parsed value. The "<missing>" fallback makes an absent field
// appear by that word in the failed comparison.
QString field_text(QDialog* dialog, const char* field_name) {
    auto* field = dialog->findChild<QAbstractSpinBox*>(QString::fromLatin1(field_name));
    return field ? field->text() : QStringLiteral("<missing>");
}

// Reads the file anew at each call, so it shows what Save wrote and not what the workbench holds
// in memory.
Json stored_settings(WindowFixture& f) {
    return load_json_file(f.workbench().paths.ui_settings_file, Json::object());
}

// Taken from the palette's Base role, as a lower-case "#rrggbb" string.
QString console_background(WindowFixture& f) {
    return f.views().output_area->palette().color(QPalette::Base).name();
}

TEST(SettingsDialog, BothMenuEntriesOpenItOnGeneralWithTheStoredValues) {
    WindowFixture f;
    f.start();
    // Edited as JSON because the fraction and the word below can be put there as they would stand
    // in a file; from_json then has to cope with them.
    Json stored = f.workbench().settings.to_json();
    stored["auto_syntax_check_on_load"] = true;
    stored["tooltips_enabled"] = false;
    stored["run_timeout_seconds"] = 45.8; // a hand-edited fraction shows its whole part
    stored["tooltip_delay_ms"] = "soon";  // not a number: the default shows
    f.workbench().settings.set(SettingsValue::from_json(stored));

    const QList<QAction*> entries = f.window().commands().actions(QStringLiteral("settings_dialog"));
    QStringList entry_texts;
    for (QAction* entry : entries)
        entry_texts << entry->text();
    // Sorted so that the comparison does not depend on the order in which the actions are listed.
    entry_texts.sort();
    EXPECT_EQ(entry_texts, (QStringList{"Console Colours", "Open Settings"}));

    // Both entries must open the same dialog with General in front, even the one called Console
    // Colours. The second round also shows that the dialog can be opened again after a Cancel.
    for (QAction* entry : entries) {
        const bool shown = with_dialog(
            [entry] { entry->trigger(); },
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Settings");
                EXPECT_TRUE(dialog->isModal());
                auto* tabs = dialog->findChild<QTabWidget*>();
                ASSERT_NE(tabs, nullptr);
                QStringList tab_titles;
                for (int i = 0; i < tabs->count(); ++i)
                    tab_titles << tabs->tabText(i);
                EXPECT_EQ(tab_titles, (QStringList{"General", "Console Colours", "Build"}));
                EXPECT_EQ(tabs->currentIndex(), 0) << entry->text().toStdString();

                // Runs 2, 1, 0 for the three tabs, so each page is checked for fit and General is
                // in front again at the end.
                for (int i = tabs->count() - 1; i >= 0; --i) {
                    SCOPED_TRACE(tabs->tabText(i).toStdString());
                    tabs->setCurrentIndex(i);
                    expect_window_in_view(dialog);
                }
                EXPECT_TRUE(dialog->findChild<QCheckBox*>("auto_syntax_check_on_load")->isChecked());
                EXPECT_FALSE(dialog->findChild<QCheckBox*>("tooltips_enabled")->isChecked());
                // Not set by this test, so it shows its starting value.
                EXPECT_TRUE(dialog->findChild<QCheckBox*>("confirm_unsaved_changes")->isChecked());
                EXPECT_EQ(field_text(dialog, "run_timeout_seconds"), "45");
                EXPECT_EQ(field_text(dialog, "tooltip_delay_ms"), "700");

                // Save Settings at the right edge, Cancel to its left.
                const int save_x = button_in(dialog, "save_settings")->mapTo(dialog, QPoint()).x();
                // Both positions are mapped to the dialog, since x() alone is relative to each
                // button's own parent.
                const int cancel_x = button_in(dialog, "cancel_settings")->mapTo(dialog, QPoint()).x();
                EXPECT_LT(cancel_x, save_x);
                press_named(dialog, "cancel_settings");
            });
        EXPECT_TRUE(shown) << entry->text().toStdString();
    }
    EXPECT_FALSE(f.console_text().contains("Settings saved."));
}

// Follows typed text through Save into the file, the settings in memory and the console. The typed
// "-30", for example, has to arrive as 0 in both the file and run_timeout_seconds.
TEST(SettingsDialog, SaveTakesTheTypedNumbers) {
    const struct {
        const char* timeout;
        const char* delay;
        qint64 stored_timeout;
        qint64 stored_delay;
    } cases[] = {
        {"-30", "50", 0, 50},         // a negative time-out means no limit; the delay keeps its value
        {"12.9", "3500", 12, 3500},   // a fraction is cut; above the arrows' range is kept
        {" 7200 ", "200", 7200, 200}, // blanks around the number do not matter
    };
    for (const auto& c : cases) {
        // A fresh window for each case, so a value saved by the case before cannot satisfy this
        // one.
        WindowFixture f;
        f.start();
        EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
            type_into(dialog, "run_timeout_seconds", c.timeout);
            type_into(dialog, "tooltip_delay_ms", c.delay);
            press_named(dialog, "save_settings");
        }));
        EXPECT_EQ(shown_settings_window(), nullptr) << c.timeout;
        const Json stored = stored_settings(f);
        // The fallback is -1 because no case expects it, whereas 0 is a real result here; a key
        // missing from the file therefore fails.
        EXPECT_EQ(stored.value("run_timeout_seconds", qint64{-1}), c.stored_timeout) << c.timeout;
        EXPECT_EQ(stored.value("tooltip_delay_ms", qint64{-1}), c.stored_delay) << c.delay;
        EXPECT_EQ(f.workbench().settings.run_timeout_seconds, c.stored_timeout);
        EXPECT_TRUE(f.console_text().endsWith("Settings saved.\n"));
    }
}

// Each case has one field that cannot be read and one that can. The refused Save must leave no
// trace: no box, no console line, no file and no change in memory, not even from the readable
// field.
TEST(SettingsDialog, AFieldWithoutANumberStopsSaveSilently) {
    const struct {
        const char* timeout;
        const char* delay;
    } cases[] = {{"abc", "700"}, {"300", ""}, {"12abc", "700"}};
    for (const auto& c : cases) {
        WindowFixture f;
        f.start();
        const Json before = f.workbench().settings.to_json();
        const QString console_before = f.console_text();
        EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
            // Changed before the refused Save and looked up in the file at the end: a refusal must
            // not reset the other controls.
            dialog->findChild<QCheckBox*>("tooltips_enabled")->setChecked(false);
            type_into(dialog, "run_timeout_seconds", c.timeout);
            type_into(dialog, "tooltip_delay_ms", c.delay);
            press_named(dialog, "save_settings");
            EXPECT_TRUE(dialog->isVisible()) << c.timeout << "/" << c.delay;
            EXPECT_EQ(f.workbench().settings.to_json(), before);
            // Holds only because starting the window does not write the file; the first successful
            // Save creates it.
            EXPECT_FALSE(QFile::exists(f.workbench().paths.ui_settings_file));
            EXPECT_TRUE(f.dialogs.boxes.isEmpty());

            // Corrected, the same dialog saves.
            type_into(dialog, "run_timeout_seconds", "60");
            // Both fields are typed again, since either may be the unreadable one.
            type_into(dialog, "tooltip_delay_ms", "900");
            press_named(dialog, "save_settings");
        }));
        // Exact equality shows that the two presses of Save added one line between them.
        EXPECT_EQ(f.console_text(), console_before + "Settings saved.\n");
        EXPECT_EQ(stored_settings(f)["run_timeout_seconds"], 60);
        EXPECT_EQ(stored_settings(f)["tooltips_enabled"], false);
    }
}

TEST(SettingsDialog, CheckBoxesAndThemeAreStored) {
    WindowFixture f;
    f.start();
    f.button("Day / Night")->click(); // the theme shown is stored, whatever the file says
    // Makes memory say day while the window shows night. Save must store "night", which shows that
    // it asks the window and not this field.
    f.workbench().settings.theme = Theme::day;
    // These strings serve both as object names of the check boxes and as keys in the JSON.
    const char* keys[] = {"tooltips_enabled",        "expanded_tooltips",         "tooltip_status_details",
                          "auto_maximise",           "auto_syntax_check_on_load", "confirm_unsaved_changes",
                          "show_large_build_notice", "auto_expand_console"};
    // Taken after the theme was changed, and before any box is clicked, as the base for the
    // comparisons below.
    const Json before = f.workbench().settings.to_json();
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        for (const char* key : keys) {
            QCheckBox* check = dialog->findChild<QCheckBox*>(key);
            ASSERT_NE(check, nullptr) << key;
            // Toggles instead of setting a fixed state, so the expected value is the opposite of
            // before whatever the default is.
            check->click();
        }
        // On by default, and absent from the file until switched off.
        QCheckBox* brackets = dialog->findChild<QCheckBox*>("close_brackets");
        ASSERT_NE(brackets, nullptr);
        EXPECT_TRUE(brackets->isChecked());
        brackets->click();
        press_named(dialog, "save_settings");
    }));
    const Json stored = stored_settings(f);
    EXPECT_EQ(stored["close_brackets"], false);
    // Save also reaches the open editor, without a restart.
    EXPECT_FALSE(f.views().text_area->auto_pairing());
    for (const char* key : keys) {
        EXPECT_EQ(stored[key], !before[key].get<bool>()) << key;
        EXPECT_EQ(f.workbench().settings.to_json()[key], !before[key].get<bool>()) << key;
    }
    EXPECT_EQ(stored["theme"], "night");
    EXPECT_EQ(stored["remember_window"], true); // no control, kept as it was
}

TEST(SettingsDialog, CancelDiscardsEverythingIncludingChosenColours) {
    WindowFixture f;
    f.start();
    const Json before = f.workbench().settings.to_json();
    // Queued before the dialog opens, because the chooser asks for its answer while the lambda is
    // still inside the button press.
    f.dialogs.queue(QStringLiteral("#123456"));
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        press_named(dialog, "error_choose_background");
        // The preview follows the choice at once, although nothing is stored until Save.
        EXPECT_TRUE(dialog->findChild<QLabel*>("error_preview")->styleSheet().contains("#123456"));
        // Together with the colour and the number, this gives one pending change of each kind for
        // Cancel to drop.
        dialog->findChild<QCheckBox*>("auto_maximise")->setChecked(false);
        type_into(dialog, "run_timeout_seconds", "90");
        press_named(dialog, "cancel_settings");
    }));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "colour");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Choose Error background");
    EXPECT_EQ(f.workbench().settings.to_json(), before);
    EXPECT_FALSE(QFile::exists(f.workbench().paths.ui_settings_file));

    // Closing through the title bar is the same as Cancel.
    f.dialogs.queue(QStringLiteral("#654321"));
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        press_named(dialog, "normal_choose_background");
        dialog->close();
    }));
    EXPECT_EQ(f.workbench().settings.to_json(), before);
    // The background the console started with, so neither chosen colour reached it.
    EXPECT_EQ(console_background(f), "#111827");
}

TEST(SettingsDialog, NewNormalBackgroundShowsAtOnceOnSave) {
    WindowFixture f;
    f.start();
    f.workbench().settings.console_colours.set("custom_bg", "#abcdef"); // a key the defaults lack
    // Puts the console into its error state. Seeing the normal background after Save thus shows
    // that Save returns it to normal as well as changing the colour.
    f.app->controller().themes.set_console_state("error");
    // Answers are used in the order queued: the first press gets this invalid variant, which
    // stands for a cancelled chooser, and the second gets the colour.
    f.dialogs.queue(QVariant()); // the first chooser is cancelled
    f.dialogs.queue(QStringLiteral("#224466"));
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        QLabel* preview = dialog->findChild<QLabel*>("normal_preview");
        EXPECT_EQ(preview->text(), "  Preview text  ");
        press_named(dialog, "normal_choose_background");
        // Still the old background after the cancelled chooser.
        EXPECT_TRUE(preview->styleSheet().contains("#111827"));
        press_named(dialog, "normal_choose_background");
        EXPECT_TRUE(preview->styleSheet().contains("#224466"));
        EXPECT_TRUE(preview->styleSheet().contains("#d1d5db")); // the text colour stays
        press_named(dialog, "save_settings");
    }));
    EXPECT_EQ(console_background(f), "#224466");
    EXPECT_EQ(f.views().output_area->palette().color(QPalette::Text).name(), "#d1d5db");
    EXPECT_TRUE(f.console_text().endsWith("Settings saved.\n"));

    const Json colours = stored_settings(f)["console_colours"];
    EXPECT_EQ(colours["normal_bg"], "#224466");
    EXPECT_EQ(colours["normal_fg"], "#d1d5db");
    // Colours nobody touched are written too, not just the changed one.
    EXPECT_EQ(colours["error_bg"], "#fde2e4");
    EXPECT_EQ(colours["custom_bg"], "#abcdef");
    // The count includes custom_bg, so Save wrote twelve entries besides it.
    EXPECT_EQ(colours.size(), 13u);
}

TEST(SettingsDialog, FailedSaveKeepsTheDialogOpenWithoutTheLine) {
    WindowFixture f;
    f.start();
    // A folder where the temporary settings file must be written makes the save fail.
    QDir().mkpath(f.workbench().paths.ui_settings_file + ".tmp/x");
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        type_into(dialog, "run_timeout_seconds", "120");
        press_named(dialog, "save_settings");
        EXPECT_TRUE(dialog->isVisible());
        // Needed because a failed save does not close the dialog. As the next check shows, this
        // Cancel does not take back the 120 that the failed save had already applied.
        press_named(dialog, "cancel_settings");
    }));
    EXPECT_EQ(f.workbench().settings.run_timeout_seconds, 120); // already in memory
    EXPECT_FALSE(f.console_text().contains("Settings saved."));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Save Settings");
}

TEST(SettingsDialog, BuildHistoryOpensOverTheDialogAndStaysAfterIt) {
    WindowFixture f;
    f.start();
    // A QPointer turns null when its widget is destroyed, so the check after the dialog has ended
    // detects a history window that was deleted along with its parent.
    QPointer<QWidget> history;
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        press_named(dialog, "view_build_history");
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowTitle() == "Build History" && widget->isVisible()) history = widget;
        ASSERT_TRUE(history);
        EXPECT_TRUE(dialog->isVisible());
        // Owned by the modal dialog, it is not blocked by it.
        EXPECT_EQ(history->parentWidget(), dialog);
        press_named(dialog, "cancel_settings");
    }));
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->isVisible());
    // The window must have been given a new parent by now, since Qt deletes children together with
    // their parent.
    EXPECT_EQ(history->parentWidget(), &f.window());
    history->close();
}

TEST(SettingsDialog, ArrowsStepWithinTheRange) {
    WindowFixture f;
    f.start();
    EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
        // 50 lies below the range that the arrows keep to, yet typing it is allowed. One Up gives
        // 200, not 150, because the result is brought up to the minimum; the next adds a full step
        // of 100.
        type_into(dialog, "tooltip_delay_ms", "50");
        auto* field = dialog->findChild<QAbstractSpinBox*>("tooltip_delay_ms");
        QTest::keyClick(field->findChild<QLineEdit*>(), Qt::Key_Up);
        EXPECT_EQ(field->text(), "200");
        QTest::keyClick(field->findChild<QLineEdit*>(), Qt::Key_Up);
        EXPECT_EQ(field->text(), "300");
        press_named(dialog, "cancel_settings");
    }));
}

// The result is text + steps * step, held within minimum and maximum: 300 - 2 * 30 is 240, 7200 +
// 30 is cut to 7200, 50 + 100 is raised to 200 and 99999 - 100 falls to 3000. Text without a
// number gives the minimum itself, not one step above it. The largest 64-bit number must also end
// at 7200, so the addition may not overflow.
TEST(SettingsNumbers, StepsKeepToTheRange) {
    const struct {
        const char* text;
        int steps;
        qint64 minimum, maximum, step;
        const char* expected;
    } cases[] = {
        {"300", 1, 0, 7200, 30, "330"},
        {"300", -2, 0, 7200, 30, "240"},
        {"7200", 1, 0, 7200, 30, "7200"},
        {"0", -1, 0, 7200, 30, "0"},
        {"-30", -1, 0, 7200, 30, "0"},
        {"50", 1, 200, 3000, 100, "200"},
        {"50", -1, 200, 3000, 100, "200"},
        {"99999", -1, 200, 3000, 100, "3000"},
        {"abc", 1, 200, 3000, 100, "200"},
        {"", -1, 200, 3000, 100, "200"},
        {"9223372036854775807", 1, 0, 7200, 30, "7200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepped_number_text(c.text, c.steps, c.minimum, c.maximum, c.step), c.expected)
            << c.text << " " << c.steps;
}

// The whole text must be a number, apart from blanks around it, so "12abc" gives nothing instead
// of 12. Fractions are cut towards zero: -3.7 becomes -3, not -4. Exponents count, while "inf" and
// "nan" are refused although they are valid floating-point texts. Negative numbers come back
// unchanged; turning a negative time-out into 0 is not done here. An empty optional keeps "no
// number" apart from a typed 0.
TEST(SettingsNumbers, WholeNumberOfAField) {
    const struct {
        const char* text;
        std::optional<qint64> expected;
    } cases[] = {
        {"45", 45},
        {" 45 ", 45},
        {"-30", -30},
        {"12.9", 12},
        {"-3.7", -3},
        {"1e3", 1000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(whole_number_in(c.text), c.expected) << c.text;
}

} // namespace

// "Recreate Python Environment" asks first, then makes the environment anew from the Python 3 on PATH;
// declined, it leaves the environment as it is; without any Python 3 it says so.
TEST(SettingsDialog, RecreatePythonEnvironment) {
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "the stand-in wraps Debian's Python";
    const struct {
        const char* name;
        bool python_on_path;
        bool agree;
        QStringList titles;
        bool remade;
    } cases[] = {
        {"declined", true, false, {"Python Environment"}, false},
        {"agreed", true, true, {"Python Environment", "Python Environment"}, true},
        {"no Python", false, false, {"Python not found"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        // The search path and the marker are set up before start(), so the window finds them in
        // place.
        if (c.python_on_path) f.home.set_search_path(fixtures_dir() + "/toolchain/bin");
        // Worked out from the home folder, as the window with its own paths is started only
        // further down.
        const QString environment = python_environment_dir(AppPaths::from_home(f.home.path()).app_data_dir);
        // A file that only the old environment contains: it disappears if the folder is made anew
        // and survives if it is left alone. write_file takes a path relative to the home folder,
        // hence the conversion.
        const QString marker =
            f.home.write_file(QDir(f.home.path()).relativeFilePath(environment) + "/marker", "x");
        f.start();
        // Without Python no question is asked, so no answer is queued for it.
        if (c.python_on_path) f.dialogs.queue(c.agree);
        EXPECT_TRUE(with_settings_dialog(f, [&](QDialog* dialog) {
            press_named(dialog, "recreate_python_environment");
            // Cancel does not undo the new environment; the button acts at once and is not part of
            // what Save stores.
            press_named(dialog, "cancel_settings");
        }));
        QStringList titles;
        for (const auto& box : f.dialogs.boxes)
            titles << box.title;
        // Agreeing gives two boxes with the same title, the question and one after it; declining
        // gives the question alone.
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(QFileInfo::exists(marker), !c.remade);
        // The old folder held just the marker, so bin/python can exist only if an environment was
        // really created.
        EXPECT_EQ(QFileInfo::exists(environment + "/bin/python"), c.remade);
    }
}
