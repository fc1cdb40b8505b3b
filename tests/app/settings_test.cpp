/*
 * Covers how settings travel between the JSON file, a SettingsValue and the Settings object that
 * announces changes. Loading lays the stored values over the defaults, and saving writes them back
 * in the same key order with unknown keys after them. The typed fields are read leniently, so a
 * bad value gives a default in memory while the file keeps what was stored until that field is
 * changed. Most tests compare whole JSON texts, since order and number form matter as much as the
 * values.
 */
#include "app/settings.h"

#include "app/app_identity.h"
#include "support/test_home.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Relative to the test home, and must name the same file as ui_settings_file in the home's paths,
// through which the code under test reads and saves.
const QString SETTINGS_FILE = QStringLiteral("Documents/Brelvik/Tessellar/Settings/ui_settings.json");

Json parsed(const char* text) {
    return Json::parse(text);
}

// Built from the code under test, so tests that start from it check only differences from the
// defaults. The defaults themselves are fixed in KeysInTheirOrder.
Json defaults_json() {
    return SettingsValue().to_json();
}

// The file has to be written before loading; each call replaces what an earlier one wrote in the
// same home.
SettingsValue loaded_from_file(TestHome& home, const QByteArray& contents) {
    home.write_file(SETTINGS_FILE, contents);
    return load_settings(home.paths());
}

} // namespace

TEST(SettingsDefaults, KeysInTheirOrder) {
    const Json defaults = defaults_json();
    std::vector<std::string> keys;
    for (const auto& [key, value] : defaults.items())
        keys.push_back(key);
    // The comparison is of ordered lists, so moving a key fails as surely as losing one. Files
    // written by the program follow this order.
    const std::vector<std::string> expected{"tooltips_enabled",
                                            "tooltip_delay_ms",
                                            "auto_maximise",
                                            "auto_syntax_check_on_load",
                                            "run_timeout_seconds",
                                            "show_large_build_notice",
                                            "auto_expand_console",
                                            "remember_window",
                                            "confirm_unsaved_changes",
                                            "expanded_tooltips",
                                            "tooltip_status_details",
                                            "first_run_complete",
                                            "use_recommended_package_source",
                                            "package_index_url",
                                            "update_channel",
                                            "update_urls",
                                            "examples_url",
                                            "theme",
                                            "console_colours"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(defaults["run_timeout_seconds"], 300);
    EXPECT_EQ(defaults["tooltip_delay_ms"], 700);
    EXPECT_EQ(defaults["theme"], "day");
    EXPECT_EQ(defaults["update_channel"], "Stable");
    EXPECT_EQ(defaults["first_run_complete"], false);
    EXPECT_EQ(defaults["auto_syntax_check_on_load"], false);
    EXPECT_TRUE(QString::fromStdString(defaults["package_index_url"].get<std::string>()).endsWith("/simple"));
    std::vector<std::string> channels;
    for (const auto& [key, value] : defaults["update_urls"].items())
        channels.push_back(key);
    EXPECT_EQ(channels, (std::vector<std::string>{"Stable", "Professional", "Beta", "Custom"}));
    EXPECT_EQ(defaults["update_urls"]["Custom"], "");
    EXPECT_TRUE(QString::fromStdString(defaults["update_urls"]["Stable"].get<std::string>())
                    .endsWith("/Tessellar/updates/stable.json"));
    EXPECT_TRUE(QString::fromStdString(defaults["examples_url"].get<std::string>())
                    .endsWith("/Tessellar/examples.html"));
    EXPECT_EQ(defaults["console_colours"].size(), 12u);
    EXPECT_EQ(defaults["console_colours"]["normal_bg"], "#111827");
    EXPECT_EQ(defaults["console_colours"]["error_fg"], "#5b1018");
    // These two are written only once they have been set or stored. A fresh file lacks
    // close_brackets although the field itself is already true.
    EXPECT_FALSE(defaults.contains("console_pane_height"));
    EXPECT_FALSE(defaults.contains("close_brackets"));
    EXPECT_TRUE(SettingsValue().close_brackets);
}

// What a stored file writes back when nothing is changed: the defaults' keys in their order with the
// stored values over them, then the keys this program does not know, as they were stored.
TEST(SettingsFileForm, StoredFilesWriteBackOverTheDefaults) {
    struct Case {
        const char* name;
        // A null array means that no file is written, which differs from an empty file; the loop
        // tells them apart with isNull.
        QByteArray file;
        std::function<void(Json&)> expected_change; // applied to the defaults
    };
    // A file that cannot be parsed, is not UTF-8 or is not an object counts as no settings at all.
    // Console colours are merged entry by entry, so storing one leaves the other eleven defaults
    // in place, but update_urls is taken whole: a stored list with just Stable loses the other
    // three channels.
    const std::vector<Case> cases{
        {"no file at all", {}, [](Json&) {}},
        {"an empty object", "{}", [](Json&) {}},
        {"only one console colour", R"({"console_colours": {"error_bg": "#000000"}})",
         [](Json& e) { e["console_colours"]["error_bg"] = "#000000"; }},
        {"top level is a list", R"([1, 2, 3])", [](Json&) {}},
        {"not valid JSON", R"({"theme": "night",)", [](Json&) {}},
        {"not UTF-8", "{\"theme\": \"ni\xff\xfeght\"}", [](Json&) {}},
        {"console colours as text", R"({"console_colours": "blue"})", [](Json&) {}},
        {"update channels replaced whole", R"({"update_urls": {"Stable": "https://example.test/s.json"}})",
         [](Json& e) { e["update_urls"] = parsed(R"({"Stable": "https://example.test/s.json"})"); }},
        {"a value of the wrong type is kept as stored", R"({"run_timeout_seconds": "soon"})",
         [](Json& e) { e["run_timeout_seconds"] = "soon"; }},
        {"a theme this program lacks is kept as stored", R"({"theme": "purple"})",
         [](Json& e) { e["theme"] = "purple"; }},
        {"a whole number written with a point is kept as written", R"({"tooltip_delay_ms": 250.0})",
         [](Json& e) { e["tooltip_delay_ms"] = 250.0; }},
        {"a colour that is not text is kept",
         R"({"console_colours": {"warning_bg": 7, "custom_fg": "#010203"}})",
         [](Json& e) {
             // An existing colour keeps its place when given a new value, while custom_fg is a new
             // name and goes to the end of the colours.
             e["console_colours"]["warning_bg"] = 7;
             e["console_colours"]["custom_fg"] = "#010203";
         }},
        {"unknown keys kept after the defaults' keys, in their order",
         R"({"zeta": 1, "theme": "night", "alpha": {"a": [1, 2]}})",
         [](Json& e) {
             // Theme is one of the defaults' keys, so it stays in its old place although the file
             // names it between the two unknown ones. Zeta and alpha then follow in file order,
             // not alphabetically.
             e["theme"] = "night";
             e["zeta"] = 1;
             e["alpha"] = parsed(R"({"a": [1, 2]})");
         }},
        {"the pane's height keeps its place among the unknown keys",
         R"({"zeta": 1, "console_pane_height": 240, "alpha": 2})",
         [](Json& e) {
             // These three must be assigned in file order, because each new key is appended to the
             // expected object.
             e["zeta"] = 1;
             e["console_pane_height"] = 240;
             e["alpha"] = 2;
         }},
        {"a pane height it cannot read is kept", R"({"console_pane_height": "tall"})",
         [](Json& e) { e["console_pane_height"] = "tall"; }},
        {"closing brackets switched off is kept in its place", R"({"zeta": 1, "close_brackets": false})",
         [](Json& e) {
             // Although the program knows this key, it is placed among the unknown ones, after
             // zeta, as in the file.
             e["zeta"] = 1;
             e["close_brackets"] = false;
         }},
        {"closing brackets switched on again stays in the file", R"({"close_brackets": true})",
         [](Json& e) { e["close_brackets"] = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        // Made afresh for each case, since the change is applied in place and must not carry over
        // to the next.
        Json expected = defaults_json();
        c.expected_change(expected);
        if (!c.file.isNull()) home.write_file(SETTINGS_FILE, c.file);
        const SettingsValue settings = load_settings(home.paths());
        // Compared as text because key order and number form are part of the promise: 250 and
        // 250.0 are equal as JSON numbers but are written differently.
        EXPECT_EQ(settings.to_json().dump(), expected.dump());

        // Saved and loaded again, nothing moves.
        save_settings(home.paths(), settings, OsFamily::linux_other);
        // Compares the raw bytes on disk with the expected object, so a reordering that happened
        // only while saving would be caught here.
        EXPECT_EQ(TestHome::read_file(home.paths().ui_settings_file),
                  json_file_text(expected, OsFamily::linux_other));
        EXPECT_EQ(load_settings(home.paths()), settings);
    }
}

TEST(SettingsFileForm, AFileInTheStoredFormIsWrittenBackByteForByte) {
    // Starts from the defaults so that the keys are already in the order in which they are
    // written. The changed values stay in place, and the pane height and the unknown key are
    // appended after them.
    Json stored = defaults_json();
    stored["theme"] = "night";
    stored["tooltip_delay_ms"] = 1200;
    // A letter outside ASCII shows whether it is written in the same form in which it was read.
    stored["update_urls"]["Custom"] = "https://updates.example/\u00e9t\u00e9.json";
    stored["console_colours"]["custom_bg"] = "#abcdef";
    stored["console_pane_height"] = 312;
    // Mixed types and a null, none of which the program has a use for, must still come through
    // untouched.
    stored["my_own_key"] = Json::array({1, "two", nullptr});
    // The text form takes the system family as an argument, so the same family has to be used for
    // building the file and for saving it.
    for (const OsFamily os : {OsFamily::linux_other, OsFamily::windows}) {
        TestHome home;
        const QByteArray text = json_file_text(stored, os);
        const SettingsValue settings = loaded_from_file(home, text);
        save_settings(home.paths(), settings, os);
        EXPECT_EQ(TestHome::read_file(home.paths().ui_settings_file), text);
    }
}

// A field read from a value of the wrong type takes its default, and only that field.
TEST(SettingsFileForm, WrongTypesFallBackFieldByField) {
    // Nearly every field is given a type or value it cannot take: 0 is no boolean, "purple" is no
    // theme, and a list is no set of addresses. The delay of 250.0 is the exception, since a
    // number written with a point is still accepted.
    const SettingsValue settings = SettingsValue::from_json(parsed(R"({
        "run_timeout_seconds": "soon", "tooltips_enabled": 0, "tooltip_delay_ms": 250.0, "theme": "purple",
        "package_index_url": 5, "update_urls": ["x"], "examples_url": null, "update_channel": "Beta",
        "auto_maximise": false, "console_colours": {"warning_bg": 7, "error_bg": "#000000"}})"));
    const SettingsValue defaults;
    EXPECT_EQ(settings.run_timeout_seconds, 300);
    EXPECT_EQ(settings.tooltip_delay_ms, 250);
    EXPECT_TRUE(settings.tooltips_enabled);
    EXPECT_EQ(settings.theme, Theme::day);
    EXPECT_EQ(settings.package_index_url, PUBLIC_PACKAGE_INDEX_URL);
    // A list in place of an object brings back all the default addresses.
    EXPECT_EQ(settings.update_urls, default_update_urls());
    EXPECT_EQ(settings.examples_url, ONLINE_EXAMPLES_URL);
    // The fields stored with the right type keep their values beside the ones that fell back.
    EXPECT_EQ(settings.update_channel, "Beta");
    EXPECT_FALSE(settings.auto_maximise);
    EXPECT_EQ(settings.console_colours.value("error_bg"), QString("#000000"));
    // A colour stored with the wrong type yields no value at all, unlike one missing from the
    // file: warning_fg, checked below, gives its default.
    EXPECT_FALSE(settings.console_colours.value("warning_bg").has_value()); // shown as the normal colour
    EXPECT_FALSE(settings.console_colours.value("nonsense_fg").has_value());
    EXPECT_EQ(settings.console_colours.value("warning_fg"), defaults.console_colours.value("warning_fg"));
}

TEST(SettingsFileForm, NumbersAsTheFieldsShowThem) {
    // A fraction is cut off, not rounded, so 45.8 gives 45. Negative numbers pass through
    // unchanged. 1e300 and 18446744073709551615 do not fit in a qint64, and true and "45" are not
    // numbers, so these four give the default of 300.
    const struct {
        const char* stored;
        qint64 expected;
    } cases[] = {
        {"45", 45},    {"45.8", 45},    {"-30", -30}, {"1e300", 300}, {"18446744073709551615", 300},
        {"true", 300}, {"\"45\"", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The number is pasted in as text so that the parser sees it exactly as a file would hold
        // it.
        const std::string text = std::string(R"({"run_timeout_seconds": )") + c.stored + "}";
        EXPECT_EQ(SettingsValue::from_json(Json::parse(text)).run_timeout_seconds, c.expected);
    }
}

// A stored value of the wrong type is written back only while its field is left alone.
TEST(SettingsFileForm, AChangedFieldReplacesWhatWasStored) {
    SettingsValue settings = SettingsValue::from_json(
        parsed(R"({"tooltip_delay_ms": "soon", "theme": "purple", "console_colours": {"warning_bg": 7}})"));
    settings.tooltip_delay_ms = 900;
    settings.theme = Theme::night;
    // Changing one colour counts as changing the whole group, which is then written from the
    // field. The unreadable warning_bg is not held there, so it drops out of the result although
    // it was never touched itself.
    settings.console_colours.set("normal_bg", "#ffffff");
    const Json written = settings.to_json();
    EXPECT_EQ(written["tooltip_delay_ms"], 900);
    EXPECT_EQ(written["theme"], "night");
    EXPECT_EQ(written["console_colours"]["normal_bg"], "#ffffff");
    EXPECT_FALSE(written["console_colours"].contains("warning_bg"));
}

TEST(SettingsFileForm, ConsolePaneHeight) {
    // Only a positive whole number within a limit is taken, and anything else means that no height
    // is stored. This is stricter than for the tooltip delay: 240.0 is refused here while 250.0 is
    // accepted there. 99999999 would fit in an int but is refused as too large.
    const struct {
        const char* stored;
        std::optional<int> expected;
    } cases[] = {
        {R"({"console_pane_height": 240})", 240},
        {R"({"theme": "night"})", std::nullopt},
        {R"({"console_pane_height": 0})", std::nullopt},
        {R"({"console_pane_height": -40})", std::nullopt},
        {R"({"console_pane_height": 240.5})", std::nullopt},
        {R"({"console_pane_height": 240.0})", std::nullopt},
        {R"({"console_pane_height": "240"})", std::nullopt},
        {R"({"console_pane_height": 18446744073709551615})", std::nullopt},
        {R"({"console_pane_height": 99999999})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(SettingsValue::from_json(parsed(c.stored)).console_pane_height, c.expected);
    }

    // Stored for the first time, it goes after every other key.
    TestHome home;
    // The unknown key is already in the file, so the height has something besides the defaults to
    // be placed after.
    SettingsValue settings = loaded_from_file(home, R"({"my_own_key": true})");
    settings.console_pane_height = 312;
    save_settings(home.paths(), settings, OsFamily::linux_other);
    const SettingsValue loaded = load_settings(home.paths());
    EXPECT_EQ(loaded.console_pane_height, 312);
    const Json written = loaded.to_json();
    EXPECT_EQ(written["my_own_key"], true);
    // The two extra keys are my_own_key and console_pane_height. A larger count would mean that
    // saving had added some other optional key.
    EXPECT_EQ(written.size(), defaults_json().size() + 2);
    // Reads the last key in stored order, which relies on the JSON type keeping the order of
    // insertion.
    EXPECT_EQ(std::prev(written.end()).key(), "console_pane_height");
}

TEST(SettingsValues, ThemeNamesAndUpdateAddresses) {
    EXPECT_EQ(theme_named("night"), Theme::night);
    // Names must match exactly, case included; any other text gives the day theme instead of an
    // error.
    EXPECT_EQ(theme_named("Night"), Theme::day);
    EXPECT_EQ(theme_named(""), Theme::day);
    EXPECT_EQ(theme_name(Theme::night), "night");
    EXPECT_EQ(theme_name(Theme::day), "day");

    SettingsValue settings;
    EXPECT_EQ(settings.current_update_url(), MAKER_SITE + "/Tessellar/updates/stable.json");
    settings.update_channel = " ";
    // A channel of blanks counts as none chosen and falls back to Stable, while the field itself
    // still holds the blank.
    EXPECT_EQ(settings.current_update_channel(), "Stable");
    settings.update_channel = "Nightly"; // typed into the file by hand
    EXPECT_EQ(settings.current_update_channel(), "Nightly");
    // An unknown channel keeps its name but has no address, and does not borrow the one for
    // Stable.
    EXPECT_EQ(settings.current_update_url(), "");
    settings.update_urls.set("Nightly", "  https://n.example/n.json\n");
    // Blanks and line ends around the stored address are trimmed when it is read.
    EXPECT_EQ(settings.current_update_url(), "https://n.example/n.json");
    // A new channel is added at the end, so the existing ones keep their places when the file is
    // written.
    EXPECT_EQ(settings.update_urls.entries().back().first, "Nightly");
}

TEST(Settings, ChangedIsAnnouncedOnlyForADifferentValue) {
    Settings settings;
    int announced = 0;
    // The counter is captured by reference and the signal is delivered directly within one thread,
    // so it is up to date as soon as set() returns.
    QObject::connect(&settings, &Settings::changed, [&announced] { ++announced; });

    settings.set(SettingsValue());
    // A new Settings already holds the defaults, so setting them again is no change.
    EXPECT_EQ(announced, 0);

    // Takes a copy of the value alone. Editing it does not affect the settings until it is passed
    // to set().
    SettingsValue next = settings;
    next.run_timeout_seconds = 60;
    settings.set(next);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(settings.run_timeout_seconds, 60);
    settings.set(next);
    // The same value given a second time is compared with what is held and stays silent.
    EXPECT_EQ(announced, 1);

    next.console_colours.set("custom_bg", "#abcdef"); // a change deep inside a field counts too
    settings.set(next);
    EXPECT_EQ(announced, 2);

    // Loading a file that differs from what is held is a change as well.
    settings.set(SettingsValue::from_json(parsed(R"({"my_own_key": 1})")));
    // The loaded value differs in more than its unknown key: the timeout is back at 300 and
    // custom_bg is gone. All of that together is announced once.
    EXPECT_EQ(announced, 3);
}
