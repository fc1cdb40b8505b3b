/*
 * Checks how user settings are built and kept: fixed defaults, a stored JSON file merged over
 * them, readers that turn single keys into typed values, and a save that writes the result back.
 * The merge can keep a stored value of the wrong type, so it falls to the readers to replace such
 * a value with a default or with no value. Several comparisons go through dump(), which makes the
 * order of the keys part of what is tested. Tests that use the disk write the file into a TestHome
 * first and then load it through that home's paths.
 */
#include "app/ui_settings.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

Json parsed(const char* text) {
    return Json::parse(text);
}

// Loads through the real file, so the bytes pass both the JSON parser and the merge. The relative
// path must agree with the one home.paths() yields: if the two drifted apart, the file would be
// missed and the cases that expect plain defaults could still pass.
Json merged_from_file(TestHome& home, const QByteArray& contents) {
    home.write_file(QStringLiteral("Documents/Brelvik/Tessellar/Settings/ui_settings.json"), contents);
    return load_ui_settings(home.paths());
}

} // namespace

TEST(UiSettingsDefaults, KeysInTheirOrder) {
    const Json defaults = default_ui_settings();
    std::vector<std::string> keys;
    // The walk follows the object's own order, and the expected list is not alphabetical, so Json
    // has to be a type that keeps insertion order. A new default needs its right place in the list
    // below.
    for (const auto& [key, value] : defaults.items())
        keys.push_back(key);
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
}

TEST(UiSettingsMerge, StoredFilesOverTheDefaults) {
    struct Case {
        const char* name;
        QByteArray file;
        std::function<void(Json&)> expected_change; // applied to the defaults
    };
    // Nested objects are not all merged alike. A stored console_colours object is merged key by
    // key, so one colour leaves the others at their defaults, while a stored update_urls replaces
    // the whole object and its missing channels are not filled in. A file that does not parse, or
    // that holds a list, leaves the defaults untouched.
    const std::vector<Case> cases{
        {"only one console colour", R"({"console_colours": {"error_bg": "#000000"}})",
         [](Json& e) { e["console_colours"]["error_bg"] = "#000000"; }},
        {"top level is a list", R"([1, 2, 3])", [](Json&) {}},
        {"not valid JSON", R"({"theme": "night",)", [](Json&) {}},
        {"console colours as text", R"({"console_colours": "blue"})", [](Json&) {}},
        {"update channels replaced whole", R"({"update_urls": {"Stable": "https://example.test/s.json"}})",
         [](Json& e) { e["update_urls"] = parsed(R"({"Stable": "https://example.test/s.json"})"); }},
        {"a value of the wrong type is kept as stored", R"({"run_timeout_seconds": "soon"})",
         [](Json& e) { e["run_timeout_seconds"] = "soon"; }},
        {"unknown key kept after the defaults' keys", R"({"zeta": 1, "theme": "night"})",
         [](Json& e) {
             // theme is already among the defaults, so it keeps its place and only its value
             // changes, while zeta is appended at the end. The stored file has them the other way
             // round, which must not show in the result.
             e["theme"] = "night";
             e["zeta"] = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        Json expected = default_ui_settings();
        c.expected_change(expected);
        EXPECT_EQ(merged_from_file(home, c.file).dump(), expected.dump());
    }
}

TEST(UiSettingsMerge, UnknownKeyIsWrittenBackAfterTheDefaults) {
    TestHome home;
    Json settings = merged_from_file(home, R"({"my_own_key": [1, 2], "theme": "night"})");
    save_ui_settings(home.paths(), settings, OsFamily::linux_other);
    const QString saved = QString::fromUtf8(TestHome::read_file(home.paths().ui_settings_file));
    // console_colours is the last default key, so anything after it follows the whole set. indexOf
    // gives -1 for absent text, so a lost my_own_key fails here too.
    EXPECT_GT(saved.indexOf("\"my_own_key\""), saved.indexOf("\"console_colours\""));
    EXPECT_TRUE(saved.endsWith("}"));
    // A second load must give the same text, so a round trip neither reorders the keys nor drops
    // the unknown one.
    EXPECT_EQ(load_ui_settings(home.paths()).dump(), settings.dump());
}

TEST(UiSettingsReaders, WrongTypesFallBackToTheDefaults) {
    // Number types are judged by value for integers but not for booleans: 250.0 is whole and reads
    // as 250, while 0 is not taken as false and the default comes back.
    const Json settings = parsed(R"({"run_timeout_seconds": "soon", "tooltips_enabled": 0,
        "tooltip_delay_ms": 250.0, "theme": "purple", "package_index_url": 5})");
    EXPECT_EQ(setting_int(settings, "run_timeout_seconds"), 300);
    EXPECT_EQ(setting_int(settings, "tooltip_delay_ms"), 250);
    EXPECT_TRUE(setting_bool(settings, "tooltips_enabled"));
    EXPECT_EQ(setting_theme(settings), "day");
    EXPECT_EQ(setting_theme(parsed(R"({"theme": "night"})")), "night");
    EXPECT_TRUE(setting_text(settings, "package_index_url").endsWith("/simple"));
    // 1e300 is a valid JSON number far beyond the range of int. It must be turned down before any
    // conversion, because casting such a double to int is undefined in C++.
    EXPECT_EQ(setting_int(parsed(R"({"run_timeout_seconds": 1e300})"), "run_timeout_seconds"), 300);
}

TEST(UiSettingsReaders, ConsoleColourLookup) {
    const Json settings = merge_ui_settings(parsed(R"({"console_colours": {"warning_bg": 7}})"));
    EXPECT_EQ(stored_console_colour(settings, "normal_bg"), QString("#111827"));
    // The stored 7 displaces the default colour, and the lookup then reports no value instead of
    // going back to that default.
    EXPECT_FALSE(stored_console_colour(settings, "warning_bg").has_value());
    EXPECT_FALSE(stored_console_colour(settings, "nonsense_fg").has_value());
    // With no console_colours object at all, the lookup does fall back to the default colour,
    // unlike the wrongly typed entry above.
    EXPECT_EQ(stored_console_colour(parsed("{}"), "error_fg"), QString("#5b1018"));
}

// The console's height as the user left it: only a positive whole number of pixels counts, and a file
// that never held one loads as before.
TEST(UiSettingsReaders, ConsolePaneHeight) {
    // Nothing is converted or rounded to fit: 240.5 and the text "240" both count as absent.
    // 18446744073709551615 is the largest unsigned 64-bit number and would turn into -1 if read as
    // signed. 99999999 does fit an int, so its rejection shows that the height has an upper limit
    // too.
    const struct {
        const char* stored;
        std::optional<int> expected;
    } cases[] = {
        {R"({"console_pane_height": 240})", 240},
        {R"({"theme": "night"})", std::nullopt},
        {R"({"console_pane_height": 0})", std::nullopt},
        {R"({"console_pane_height": -40})", std::nullopt},
        {R"({"console_pane_height": 240.5})", std::nullopt},
        {R"({"console_pane_height": "240"})", std::nullopt},
        {R"({"console_pane_height": 18446744073709551615})", std::nullopt},
        {R"({"console_pane_height": 99999999})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(stored_console_pane_height(merge_ui_settings(parsed(c.stored))), c.expected);
    }

    TestHome home;
    Json settings = merged_from_file(home, R"({"my_own_key": true})");
    // The height is not one of the default keys, so it has to survive saving and loading in the
    // same way as the user's own key beside it.
    store_console_pane_height(settings, 312);
    save_ui_settings(home.paths(), settings, OsFamily::linux_other);
    const Json loaded = load_ui_settings(home.paths());
    EXPECT_EQ(stored_console_pane_height(loaded), 312);
    EXPECT_EQ(loaded["my_own_key"], true);
}
