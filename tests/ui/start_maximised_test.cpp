#include "ui/window_fixture.h"

#include "ui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

// "Automatically maximise on startup" decides on every system: ticked, as it is by default, the
// window opens maximised; unticked, at the size computed from the screen.
TEST(StartMaximised, FollowsTheStoredSettingOnEverySystem) {
    const struct {
        const char* name;
        OsFamily os;
        const char* stored; // the settings file, none when null
        bool maximised;
    } cases[] = {
        {"Linux, no settings file yet", OsFamily::linux_other, nullptr, true},
        {"Linux, ticked", OsFamily::linux_other, R"({"auto_maximise": true})", true},
        {"Linux, unticked", OsFamily::linux_other, R"({"auto_maximise": false})", false},
        {"Linux, not a true or false", OsFamily::linux_other, R"({"auto_maximise": "no"})", true},
        {"Windows, no settings file yet", OsFamily::windows, nullptr, true},
        {"Windows, unticked", OsFamily::windows, R"({"auto_maximise": false})", false},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.maximise_as_stored = true;
        f.home.set_os_family(c.os);
        if (c.stored) f.home.write_file("Documents/Brelvik/Tessellar/Settings/ui_settings.json", c.stored);
        f.start();
        EXPECT_EQ(f.window().isMaximized(), c.maximised) << c.name;
        if (!c.maximised) {
            const QSize screen = QGuiApplication::primaryScreen()->size();
            EXPECT_EQ(f.window().size(), initial_window_geometry(screen).size()) << c.name;
        }
    }
}
