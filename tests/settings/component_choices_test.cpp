/*
 * Checks the round trip between the stored settings and the values a window edits.
 * stored_component_choices turns settings into choices, a case changes a copy of them, and
 * with_component_choices lays the result over the settings it started from. Settings the window
 * does not hold must therefore come through a save untouched.
 */
#include "settings/component_choices.h"

#include "app/app_identity.h"
#include "app/settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starts from default settings, so a test names just the fields it depends on and can keep the
// result const.
SettingsValue stored(const std::function<void(SettingsValue&)>& change) {
    SettingsValue settings;
    change(settings);
    return settings;
}

} // namespace

// What the window shows for what is stored, and what Save stores for what the window holds.
TEST(ComponentChoices, LoadedFromAndAppliedToTheSettings) {
    const SettingsValue base = stored([](SettingsValue& s) {
        s.use_recommended_package_source = false;
        s.package_index_url = QStringLiteral("https://mirror.example/simple");
        s.update_channel = QStringLiteral("Beta");
        // The space and line break around the address are deliberate: loading has to trim them,
        // and the save further down has to store the trimmed form.
        s.update_urls.set(QStringLiteral("Beta"), QStringLiteral(" https://b.example/beta.json\n"));
        s.examples_url = QStringLiteral("https://e.example/examples.html");
    });
    const ComponentChoices shown = stored_component_choices(base);
    EXPECT_FALSE(shown.use_recommended_source);
    EXPECT_EQ(shown.package_source, "https://mirror.example/simple");
    EXPECT_EQ(shown.update_channel, "Beta");
    EXPECT_EQ(shown.update_url, "https://b.example/beta.json");
    // No address was stored for Stable, so its entry comes from the built-in default.
    EXPECT_EQ(shown.channel_urls.value("Stable"), MAKER_SITE + "/Tessellar/updates/stable.json");
    // The current channel, Beta, is already in the built-in list and must not be added a second
    // time.
    EXPECT_EQ(shown.channels(), UPDATE_CHANNELS);
    // Saved unchanged, nothing but the trimmed address differs.
    SettingsValue trimmed = base;
    trimmed.update_urls.set(QStringLiteral("Beta"), QStringLiteral("https://b.example/beta.json"));
    // Compares whole settings values, so a save that altered some other compared field would fail
    // here too.
    EXPECT_EQ(with_component_choices(base, shown), trimmed);

    const struct {
        const char* name;
        std::function<void(ComponentChoices&)> edit;
        std::function<void(const SettingsValue&)> check;
    } cases[] = {
        {"the recommended source replaces typed text",
         [](ComponentChoices& c) { c.use_recommended_source = true; },
         [](const SettingsValue& s) {
             // The flag wins over the text: package_source still holds the mirror's address in
             // this case, yet the public index is what gets stored.
             EXPECT_TRUE(s.use_recommended_package_source);
             EXPECT_EQ(s.package_index_url, PUBLIC_PACKAGE_INDEX_URL);
         }},
        {"a typed source is kept trimmed",
         [](ComponentChoices& c) { c.package_source = QStringLiteral("  /srv/wheels \t"); },
         [](const SettingsValue& s) {
             EXPECT_FALSE(s.use_recommended_package_source);
             EXPECT_EQ(s.package_index_url, "/srv/wheels");
         }},
        {"the address goes to the chosen channel only",
         [](ComponentChoices& c) {
             c.update_channel = QStringLiteral("Custom");
             c.update_url = QStringLiteral(" https://c.example/u.json ");
         },
         [](const SettingsValue& s) {
             // The typed address is filed under the channel chosen at the time of saving. Beta was
             // the channel when the choices were loaded, and it keeps its own address.
             EXPECT_EQ(s.update_channel, "Custom");
             EXPECT_EQ(s.update_url(QStringLiteral("Custom")), "https://c.example/u.json");
             EXPECT_EQ(s.update_url(QStringLiteral("Beta")), "https://b.example/beta.json");
         }},
        {"an empty examples page reads as the built-in one",
         [](ComponentChoices& c) { c.examples_url = QStringLiteral("   "); },
         [](const SettingsValue& s) { EXPECT_EQ(s.examples_url, ONLINE_EXAMPLES_URL); }},
    };
    for (const auto& c : cases) {
        // The expectations sit in lambdas, so without this trace a failure would not say which
        // case it belongs to.
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one edit from leaking into the next.
        ComponentChoices edited = shown;
        c.edit(edited);
        const SettingsValue saved = with_component_choices(base, edited);
        c.check(saved);
        // Theme and console colours stand for the settings that this window does not edit.
        EXPECT_EQ(saved.theme, base.theme);
        EXPECT_EQ(saved.console_colours, base.console_colours);
    }
}

// A channel written into the file by hand is offered after the others and kept on Save.
TEST(ComponentChoices, HandWrittenChannelIsKept) {
    const SettingsValue base = stored([](SettingsValue& s) {
        s.update_channel = QStringLiteral("Nightly");
        s.update_urls.set(QStringLiteral("Nightly"), QStringLiteral("https://n.example/n.json"));
    });
    const ComponentChoices shown = stored_component_choices(base);
    // The extra channel goes at the end; the comparison also fixes the order of the built-in ones
    // before it.
    EXPECT_EQ(shown.channels(), UPDATE_CHANNELS + QStringList{"Nightly"});
    EXPECT_EQ(shown.update_url, "https://n.example/n.json");
    const SettingsValue saved = with_component_choices(base, shown);
    EXPECT_EQ(saved.update_channel, "Nightly");
    EXPECT_EQ(saved.update_url(QStringLiteral("Nightly")), "https://n.example/n.json");
}
