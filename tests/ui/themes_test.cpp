/*
 * Checks the day and night themes, the console colour choices and the console states against a
 * started main window. Buttons, menu actions and the theme controller change the state held by the
 * workbench, and the tests then compare that state with the settings file, the widgets' style
 * sheets and palettes, and in two tests the painted pixels. A test that needs its own settings
 * file writes it before `start()`.
 */
#include "ui/window_fixture.h"

#include "app/json_file_form.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"
#include "ui/themes.h"

#include <QImage>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Reads the file anew on each call, so a check sees what was written to disk and not what the
// workbench holds in memory.
Json saved_settings(WindowFixture& f) {
    return load_json_file(f.workbench().paths.ui_settings_file, Json::object());
}

QColor console_background_colour(WindowFixture& f) {
    return f.views().output_area->palette().color(QPalette::Base);
}
QColor console_text_colour(WindowFixture& f) {
    return f.views().output_area->palette().color(QPalette::Text);
}

} // namespace

// An unknown theme name yields the day palette. The keys are compared as sets, so a key missing
// from either palette fails, whatever the order.
TEST(Themes, PalettesHaveTheSameKeys) {
    const Palette& day = theme_palette("day");
    const Palette& night = theme_palette("night");
    EXPECT_EQ(day.size(), 21);
    EXPECT_EQ(QSet<QString>(day.keyBegin(), day.keyEnd()), QSet<QString>(night.keyBegin(), night.keyEnd()));
    EXPECT_EQ(theme_palette("purple"), day);
}

// Goes from day to night through the button and back through the menu action, so both routes must
// reach the same switch. The styles are captured first, because going back to day has to restore
// them exactly.
TEST(Themes, DayNightSwitchKeepsFixedColoursAndIsSaved) {
    WindowFixture f;
    f.start();
    QPushButton* fixed = f.button("Check Syntax");
    QPushButton* themed = f.button("Select All");
    ASSERT_TRUE(fixed && themed);
    const QString fixed_day = fixed->styleSheet();
    const QString themed_day = themed->styleSheet();
    const QString card_day = f.views().test_program_button->styleSheet();
    EXPECT_TRUE(themed_day.contains("#f8fafc"));

    f.button("Day / Night")->click();
    EXPECT_EQ(f.workbench().current_theme, "night");
    EXPECT_EQ(saved_settings(f)["theme"], "night");
    EXPECT_EQ(fixed->styleSheet(), fixed_day);
    EXPECT_EQ(f.views().test_program_button->styleSheet(), card_day);
    EXPECT_TRUE(themed->styleSheet().contains("#1f2937"));
    EXPECT_EQ(f.views().text_area->palette().color(QPalette::Base), QColor("#020617"));

    f.action("toggle_theme")->trigger();
    EXPECT_EQ(f.workbench().current_theme, "day");
    EXPECT_EQ(themed->styleSheet(), themed_day);
    EXPECT_EQ(saved_settings(f)["theme"], "day");
}

// One window goes through all four steps, so their order is the order of the cycle: each click
// starts from the colours the click before it left.
TEST(Themes, ConsoleColourCycle) {
    WindowFixture f;
    f.start();
    const struct {
        const char* shown;
        const char* bg;
        const char* fg;
    } steps[] = {{"Light", "#ffffff", "#111827"},
                 {"Blue", "#0b2942", "#d9f0ff"},
                 {"Green", "#102a1b", "#b7f7c8"},
                 {"Dark", "#111827", "#d1d5db"}};
    QPushButton* button = f.button("Console Colour");
    ASSERT_TRUE(button);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        button->click();
        EXPECT_TRUE(f.console_text().endsWith(QString("Console colour changed to: %1\n").arg(step.shown)));
        const Json saved = saved_settings(f);
        EXPECT_EQ(saved["console_colours"]["normal_bg"], step.bg);
        EXPECT_EQ(saved["console_colours"]["normal_fg"], step.fg);
        EXPECT_EQ(console_background_colour(f), QColor(step.bg));
        EXPECT_EQ(console_text_colour(f), QColor(step.fg));
    }
}

TEST(Themes, ConsoleStatesFallBackToNormalColours) {
    WindowFixture f;
    f.home.write_file("Documents/Brelvik/Tessellar/Settings/ui_settings.json",
                      R"({"console_colours": {"warning_fg": "#123456", "error_bg": "bogus"}})");
    // The settings file has to be in place before this call for its warning colour to take effect.
    f.start();
    // With no warning background left, the lookup falls back to the normal one, #111827, while the
    // warning text keeps its own #123456.
    f.workbench().settings.console_colours.remove("warning_bg");
    f.app->controller().themes.set_console_state("warning");
    EXPECT_EQ(console_background_colour(f), QColor("#111827"));
    EXPECT_EQ(console_text_colour(f), QColor("#123456"));

    // Puts a background on show that differs from the normal #111827, so the last check can tell a
    // console left alone from one that fell back to normal.
    f.app->controller().themes.set_console_state("running");
    EXPECT_EQ(console_background_colour(f), QColor("#d8f3dc"));
    // A colour the toolkit rejects leaves the console as it was.
    f.app->controller().themes.set_console_state("error");
    EXPECT_EQ(console_background_colour(f), QColor("#d8f3dc"));
}

TEST(Themes, ConsoleColourDuringAnOperationShowsTheNewNormalColours) {
    WindowFixture f;
    f.start();
    f.app->controller().themes.set_console_state("running");
    // The first click of the cycle picks the light colours, so white must replace the running
    // background.
    f.button("Console Colour")->click();
    EXPECT_EQ(console_background_colour(f), QColor("#ffffff"));
}

// The choice held in memory still moves on to "light" when the save fails, but the console keeps
// its colours and gets no message.
TEST(Themes, FailedSaveStopsTheCycleWithoutALine) {
    WindowFixture f;
    f.start();
    const QString before = f.console_text();
    // A folder where the temporary settings file must be written makes the save fail.
    QDir().mkpath(f.workbench().paths.ui_settings_file + ".tmp/x");
    f.button("Console Colour")->click();
    EXPECT_EQ(f.workbench().current_console_theme, "light");
    EXPECT_EQ(f.console_text(), before);
    EXPECT_EQ(console_background_colour(f), QColor("#111827"));

    // The blocking folder is still there, and the theme in memory changes all the same.
    f.button("Day / Night")->click();
    EXPECT_EQ(f.workbench().current_theme, "night");
}

// What the user sees, not what the palettes hold: the frames' style sheets must not paint over the theme.
TEST(Themes, NightIsWhatTheWindowPaints) {
    WindowFixture f;
    f.start();
    f.views().text_area->setPlainText(QStringLiteral("print('night')\n"));
    f.run(QStringLiteral("toggle_theme"));
    ASSERT_EQ(f.workbench().current_theme, QStringLiteral("night"));
    QWidget* editor = f.views().text_area->viewport();
    const QImage editor_pixels = editor->grab().toImage();
    // The sample lies 5 px in from the bottom right corner, clear of the one short line of text at
    // the top. `name()` gives lower-case #rrggbb, so the palette entry must be written the same
    // way.
    EXPECT_EQ(editor_pixels.pixelColor(editor->width() - 5, editor->height() - 5).name(),
              theme_palette("night")[QStringLiteral("editor_bg")]);
}

// The header's "Rename Project" keeps the toolkit's own colours in both themes, so its label never
// stands dark on the dark header.
TEST(Themes, RenameProjectInTheHeaderKeepsToolkitColours) {
    WindowFixture f;
    f.start();
    // The order matters: each pass ends by toggling the theme, which sets up the next pass.
    for (const char* theme : {"day", "night"}) {
        SCOPED_TRACE(theme);
        ASSERT_EQ(f.workbench().current_theme, theme);
        QPushButton* button = f.views().rename_header_button;
        // The button's geometry is relative to its parent, so this point fits the header's image
        // only while the button sits directly in the header frame.
        const QPoint corner = button->geometry().topLeft() + QPoint(2, 2);
        const QColor background = f.views().header_frame->grab().toImage().pixelColor(corner);
        EXPECT_NE(background.name(), theme_palette(theme)[QStringLiteral("header_bg")]);
        // Lightness runs from 0 to 255, so a gap above 100 keeps the label readable whether the
        // button is light or dark.
        EXPECT_GT(
            std::abs(background.lightness() - button->palette().color(QPalette::ButtonText).lightness()),
            100);
        f.run(QStringLiteral("toggle_theme"));
    }
}
