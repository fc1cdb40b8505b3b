/*
 * Drives the Component Manager window inside the running application and checks what it shows,
 * saves, discards and reports. The window is modal, so ComponentFixture::open sets up a
 * WhenWindowsShow watcher before it triggers the menu command. The watcher's timer then runs the
 * test's steps while that call is still waiting, and the steps must end with the window closed for
 * open to return. They find widgets by object name and use them with simulated clicks and keys.
 * Afterwards the test reads the stored settings, the settings file, the recorded message boxes and
 * the count of saves.
 */
#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/app_identity.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "settings/component_manager.h"
#include "shell/workbench_controller.h"
#include "support/local_http_server.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString saved_text = QStringLiteral("Component and update settings saved.");
const QString not_installed =
    QStringLiteral("Not installed. Build Installer will remain unavailable until it is installed.");

using WindowAction = std::function<void(QDialog*)>;

// The first visible top-level window with that object name that no watcher has handled yet.
QDialog* fresh_window(const QString& object_name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The mark is needed because a window can still be visible after its action has run.
        // Without it the next tick would hand the same window to the following action.
        if (widget->objectName() == object_name && widget->isVisible() &&
            !widget->property("handled").toBool())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

// Runs the actions, one per window, on each new window with the object name as it shows; the
// windows are modal, so the calls that open them return only once they are closed.
class WhenWindowsShow final {
  public:
    WhenWindowsShow(QString object_name, std::vector<WindowAction> actions)
        : m_name(std::move(object_name)), m_actions(std::move(actions)) {
        m_poll.setInterval(20);
        // Timer events are still delivered in the event loop a modal window runs, which is how an
        // action reaches the window. The timer is a member, so the captured this cannot outlive
        // the watcher.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QDialog* window = fresh_window(m_name);
            if (!window) return;
            // Marked before the action runs, since the action may close the window; nothing here
            // touches the window after its action.
            window->setProperty("handled", true);
            if (m_next < m_actions.size()) {
                // The index moves on before the action is called, so it already counts this window
                // while the action is running.
                m_actions[m_next++](window);
            } else {
                // A surplus window is closed as well as reported. Left open, it would keep the
                // modal call waiting and the test would hang instead of failing.
                ADD_FAILURE() << "one window too many: " << m_name.toStdString();
                window->close();
            }
        });
        m_poll.start();
    }
    // Catches the opposite case, a window that did not come: with two actions and one window
    // shown, m_next is 1 and the sizes differ. The watcher must therefore leave its scope after
    // the call that opens the windows.
    ~WhenWindowsShow() { EXPECT_EQ(m_next, m_actions.size()) << "windows shown: " << m_name.toStdString(); }

  private:
    QString m_name;
    std::vector<WindowAction> m_actions;
    std::size_t m_next = 0;
    QTimer m_poll;
};

// Searches at any depth by both type and name, so a widget with the right name but another type
// counts as missing. The failure recorded for it does not stop the test, and null is returned.
template <typename Widget> Widget* part(QDialog* window, const char* name) {
    auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no " << name;
    return found;
}

QLineEdit* entry(QDialog* window, const char* name) {
    return part<QLineEdit>(window, name);
}

// Brings the tab that holds `widget` to the front, as a user would before using it.
void show_tab_of(QDialog* window, QWidget* widget) {
    auto* notebook = part<QTabWidget>(window, "component_manager_tabs");
    for (int index = 0; index < notebook->count(); ++index) {
        // The widget may sit deep inside a page, so ancestry is asked and not the direct parent. A
        // widget that is on no page leaves the front tab as it was.
        if (notebook->widget(index)->isAncestorOf(widget)) notebook->setCurrentIndex(index);
    }
}

void press(QDialog* window, const char* button_name) {
    auto* button = part<QPushButton>(window, button_name);
    show_tab_of(window, button);
    // Slots connected directly to the button run within the click, so callers can check the
    // outcome as soon as press returns. If such a slot opens a modal window, press waits until
    // that window is closed.
    QTest::mouseClick(button, Qt::LeftButton);
}

void type_into_entry(QDialog* window, const char* entry_name, const QString& text) {
    QLineEdit* field = entry(window, entry_name);
    show_tab_of(window, field);
    // Keys are inserted at the cursor, so the old text has to go first or the two would be joined.
    // With an empty text this line does the whole work.
    field->clear();
    QTest::keyClicks(field, text);
}

void set_recommended(QDialog* window, bool ticked) {
    auto* check = part<QCheckBox>(window, "recommended_source_check");
    show_tab_of(window, check);
    // A click toggles, so it is sent only when the state differs; asking for the present state
    // does nothing. It lands 4 pixels from the left edge, on the box itself, because the middle of
    // a stretched check box can lie beyond its text, where a click has no effect.
    if (check->isChecked() != ticked)
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
}

void choose_channel(QDialog* window, const QString& channel) {
    auto* choice = part<QComboBox>(window, "update_channel_choice");
    show_tab_of(window, choice);
    // Setting the text picks the matching item, which also tells the window that the channel
    // changed. In a combo box that is not editable, a text missing from the list would leave the
    // choice as it was.
    choice->setCurrentText(channel);
}

QString label_text(QDialog* window, const char* name) {
    return part<QLabel>(window, name)->text();
}

// Restores an environment variable on leaving the scope.
class EnvironmentOverride final {
  public:
    // Whether the variable existed is kept apart from its value, since qgetenv gives an empty
    // array both for an unset variable and for an empty one. Both are read before the new value is
    // set. The name is kept as a pointer, so it must outlive the object, as a string literal does.
    EnvironmentOverride(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentOverride() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

  private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The real window; the saves the workflow cards hear of are counted.
struct ComponentFixture : WindowFixture {
    int refreshes = 0;

    // Tests call this and not start alone. The controller is there only after start, so the
    // counter is connected then, and refreshes counts the saves from this point on.
    void begin() {
        start();
        QObject::connect(&app->controller().components, &ComponentManager::choices_saved,
                         [this] { ++refreshes; });
    }
    // The settings in their stored form, and changes made there, as a hand-edited file would.
    Json settings() { return workbench().settings.to_json(); }
    // The settings go out to JSON, are changed and are read back whole, so keys can be removed or
    // given odd values. This alters the settings in memory only: the file is not written and no
    // save is counted, which the tests of Cancel rely on.
    void edit_settings(const std::function<void(Json&)>& change) {
        Json stored = settings();
        change(stored);
        workbench().settings.set(SettingsValue::from_json(stored));
    }
    void set_setting(const char* key, Json value) {
        edit_settings([&](Json& stored) { stored[key] = std::move(value); });
    }
    // Empty until something has been saved, which is how tests tell that the window wrote nothing.
    QByteArray settings_file() const { return TestHome::read_file(app->workbench().paths.ui_settings_file); }
    // Opens the window through its menu entry; returns when the last window has closed.
    void open(std::vector<WindowAction> actions) {
        // The watcher has to exist before the command runs, because run does not return while the
        // window is open. It is destroyed when open ends, and then checks that each action had its
        // window.
        const WhenWindowsShow watch(QStringLiteral("component_manager_window"), std::move(actions));
        run(QStringLiteral("component_manager_dialog"));
    }
};

// JSON strings and test messages take std::string, not QString.
std::string text(const QString& value) {
    return value.toStdString();
}

TEST(ComponentManager, WindowShowsTheStoredSettings) {
    ComponentFixture f;
    f.begin();
    // The recommended source stays ticked by default, so this address is stored but not in use.
    // The window is expected to show it in a disabled entry.
    f.set_setting("package_index_url", "https://mirror.example/simple");
    f.set_setting("update_channel", "Beta");
    f.open({[&](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), "Component Manager");
        EXPECT_EQ(window->size(), QSize(820, 650));
        EXPECT_TRUE(window->isModal());
        EXPECT_EQ(window->parentWidget(), &f.window());
        auto* notebook = part<QTabWidget>(window, "component_manager_tabs");
        QStringList tabs;
        for (int index = 0; index < notebook->count(); ++index)
            tabs << notebook->tabText(index);
        // Linux has no use for the Windows installer's compiler, so its tab is not there.
        EXPECT_EQ(tabs, (QStringList{"Python Components", "Product Updates", "Examples"}));
        EXPECT_EQ(window->findChild<QWidget*>("installer_builder_tab"), nullptr);
        // Each page is brought to the front before it is checked, as the pages behind it are
        // hidden. Counting down leaves the first tab in front at the end.
        for (int index = notebook->count() - 1; index >= 0; --index) {
            SCOPED_TRACE(tabs[index].toStdString());
            notebook->setCurrentIndex(index);
            expect_window_in_view(window);
        }
        const struct {
            const char* name;
            const char* text;
        } headings[] = {{"python_components_tab_heading", "Python Components"},
                        {"product_updates_tab_heading", "Product Update Channel"},
                        {"examples_tab_heading", "Examples Source"}};
        for (const auto& heading : headings) {
            auto* label = part<QLabel>(window, heading.name);
            EXPECT_EQ(label->text(), heading.text);
            EXPECT_TRUE(label->font().bold()) << heading.name;
            EXPECT_EQ(label->font().pointSize(), 15) << heading.name;
        }
        // Save at the far right, Cancel to its left.
        auto* save = part<QPushButton>(window, "save_button");
        auto* cancel = part<QPushButton>(window, "cancel_button");
        EXPECT_EQ(save->text(), "Save");
        EXPECT_EQ(cancel->text(), "Cancel");
        // Both positions are mapped to the window, because a widget's own x counts from its parent
        // and the two might not share one.
        EXPECT_LT(cancel->mapTo(window, QPoint()).x(), save->mapTo(window, QPoint()).x());

        EXPECT_TRUE(part<QCheckBox>(window, "recommended_source_check")->isChecked());
        EXPECT_EQ(entry(window, "package_source_entry")->text(), "https://mirror.example/simple");
        EXPECT_FALSE(entry(window, "package_source_entry")->isEnabled());
        auto* choice = part<QComboBox>(window, "update_channel_choice");
        QStringList channels;
        for (int index = 0; index < choice->count(); ++index)
            channels << choice->itemText(index);
        // The whole list is compared, so the order of the channels matters as well as their names.
        EXPECT_EQ(channels, UPDATE_CHANNELS);
        EXPECT_EQ(choice->currentText(), "Beta");
        // The address follows from the channel: Beta is stored, so its default address is shown.
        // The entry is disabled, as it can be edited for Custom alone.
        EXPECT_EQ(entry(window, "update_url_entry")->text(), MAKER_SITE + "/Tessellar/updates/beta.json");
        EXPECT_FALSE(entry(window, "update_url_entry")->isEnabled());
        EXPECT_EQ(entry(window, "examples_url_entry")->text(), ONLINE_EXAMPLES_URL);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (qobject_cast<QPushButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QCheckBox*>(widget) || qobject_cast<QComboBox*>(widget)) {
                // These are the controls a user operates. Screen readers announce them by this
                // name, and an entry or a combo box has no caption of its own to fall back on.
                EXPECT_FALSE(widget->accessibleName().isEmpty()) << text(widget->objectName());
            }
        }
        window->close();
    }});
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// Each case runs in a new application: stored prepares the settings, edit works in the open
// window, Save is pressed, and check reads what was stored. An empty stored means the case starts
// from the defaults.
TEST(ComponentManager, SaveStoresTheFieldsByItsRules) {
    const struct {
        const char* name;
        std::function<void(Json&)> stored;
        WindowAction edit;
        std::function<void(const Json&)> check;
    } cases[] = {
        {"the recommended source replaces typed text",
         {},
         [](QDialog* window) {
             set_recommended(window, false);
             EXPECT_TRUE(entry(window, "package_source_entry")->isEnabled());
             type_into_entry(window, "package_source_entry", "https://mirror.example/simple");
             // Ticking the box again disables the entry and gives up the typed mirror: the save
             // stores the default index in its place.
             set_recommended(window, true);
             EXPECT_FALSE(entry(window, "package_source_entry")->isEnabled());
         },
         [](const Json& settings) {
             EXPECT_EQ(settings["use_recommended_package_source"], true);
             EXPECT_EQ(settings["package_index_url"], "https://pypi.org/simple");
         }},
        {"an unticked source is saved trimmed",
         {},
         [](QDialog* window) {
             set_recommended(window, false);
             type_into_entry(window, "package_source_entry", "  https://mirror.example/simple  ");
         },
         [](const Json& settings) {
             EXPECT_EQ(settings["use_recommended_package_source"], false);
             EXPECT_EQ(settings["package_index_url"], "https://mirror.example/simple");
         }},
        {"an unticked empty source stays empty",
         {},
         [](QDialog* window) {
             set_recommended(window, false);
             type_into_entry(window, "package_source_entry", "   ");
         },
         [](const Json& settings) {
             // Empty is a choice of its own, not a missing value. The flag stays false and no
             // default is filled in, which leaves the source to pip.
             EXPECT_EQ(settings["use_recommended_package_source"], false);
             EXPECT_EQ(settings["package_index_url"], "");
         }},
        {"a custom channel keeps the others",
         [](Json& settings) { settings["update_urls"]["Beta"] = "https://beta.example/b.json"; },
         [](QDialog* window) {
             choose_channel(window, "Custom");
             EXPECT_TRUE(entry(window, "update_url_entry")->isEnabled());
             type_into_entry(window, "update_url_entry", " https://updates.example/custom.json ");
         },
         [](const Json& settings) {
             EXPECT_EQ(settings["update_channel"], "Custom");
             EXPECT_EQ(settings["update_urls"]["Custom"], "https://updates.example/custom.json");
             // Saving Custom writes one address into the table. Beta keeps the address prepared
             // for this case, and Stable keeps its default.
             EXPECT_EQ(settings["update_urls"]["Beta"], "https://beta.example/b.json");
             EXPECT_EQ(settings["update_urls"]["Stable"],
                       text(MAKER_SITE + "/Tessellar/updates/stable.json"));
         }},
        {"a missing channel table is made from the defaults",
         [](Json& settings) { settings.erase("update_urls"); },
         [](QDialog* window) {
             // With the table gone the window already shows the default address for Stable, before
             // anything is saved.
             EXPECT_EQ(entry(window, "update_url_entry")->text(),
                       MAKER_SITE + "/Tessellar/updates/stable.json");
             choose_channel(window, "Professional");
         },
         [](const Json& settings) {
             EXPECT_EQ(settings["update_channel"], "Professional");
             // Compared as a whole with fresh defaults, so the save has to write the complete
             // table and not just the chosen channel.
             EXPECT_EQ(settings["update_urls"], SettingsValue().to_json()["update_urls"]);
         }},
        {"an empty examples address stores the default page",
         [](Json& settings) { settings["examples_url"] = "https://examples.example/page.html"; },
         [](QDialog* window) {
             EXPECT_EQ(entry(window, "examples_url_entry")->text(), "https://examples.example/page.html");
             // Spaces alone count as empty. Unlike the package source, an empty examples address
             // is replaced by its default when saved.
             type_into_entry(window, "examples_url_entry", "  ");
         },
         [](const Json& settings) { EXPECT_EQ(settings["examples_url"], text(ONLINE_EXAMPLES_URL)); }},
        {"a typed examples address is trimmed",
         {},
         [](QDialog* window) {
             type_into_entry(window, "examples_url_entry", " https://examples.example/x.html ");
         },
         [](const Json& settings) {
             EXPECT_EQ(settings["examples_url"], "https://examples.example/x.html");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentFixture f;
        f.begin();
        // Several cases leave stored empty, and calling an empty std::function would throw.
        if (c.stored) f.edit_settings(c.stored);
        f.open({[&](QDialog* window) {
            c.edit(window);
            press(window, "save_button");
        }});
        c.check(f.settings());
        // The file must hold exactly the text made from the settings in memory, so the two cannot
        // drift apart in a save.
        EXPECT_EQ(f.settings_file(), json_file_text(f.settings(), f.workbench().host.os_family));
        // Asserted and not merely expected, because the next lines index the first box.
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
        EXPECT_EQ(f.dialogs.boxes[0].title, "Component Manager");
        EXPECT_EQ(f.dialogs.boxes[0].text, saved_text);
        // One save is announced once: 0 would leave the workflow cards stale, and 2 would refresh
        // them twice.
        EXPECT_EQ(f.refreshes, 1);
    }
}

TEST(ComponentManager, ChannelChoiceRefillsTheEntryAndCancelDiscards) {
    for (const bool by_title_bar : {false, true}) {
        SCOPED_TRACE(by_title_bar ? "closed through the title bar" : "Cancel");
        ComponentFixture f;
        f.begin();
        // The table holds two channels on purpose. Stable has spaces around its address, to show
        // that they are removed on display, and Beta is left out, to show what a gap looks like.
        Json channels = Json::object();
        channels["Stable"] = "  https://stable.example/s.json ";
        channels["Custom"] = "https://custom.example/c.json";
        f.set_setting("update_urls", channels);
        f.set_setting("update_channel", "Custom");
        // Taken after the preparation above, so the comparison at the end covers only what the
        // window did.
        const Json before = f.settings();
        f.open({[&](QDialog* window) {
            QLineEdit* address = entry(window, "update_url_entry");
            EXPECT_EQ(address->text(), "https://custom.example/c.json");
            EXPECT_TRUE(address->isEnabled());
            type_into_entry(window, "update_url_entry", "https://typed.example/t.json");
            choose_channel(window, "Stable");
            EXPECT_EQ(address->text(), "https://stable.example/s.json");
            EXPECT_FALSE(address->isEnabled());
            // The stored address comes back, not the one typed before.
            choose_channel(window, "Custom");
            EXPECT_EQ(address->text(), "https://custom.example/c.json");
            EXPECT_TRUE(address->isEnabled());
            choose_channel(window, "Beta");
            // This table has no address for Beta, so the entry is empty, and it is disabled
            // because the channel is not Custom.
            EXPECT_EQ(address->text(), "");
            EXPECT_FALSE(address->isEnabled());
            // Fields on other tabs are changed too, so the check that nothing is stored covers
            // more than the channel.
            set_recommended(window, false);
            type_into_entry(window, "examples_url_entry", "https://examples.example/x.html");
            if (by_title_bar)
                window->close();
            else
                press(window, "cancel_button");
        }});
        EXPECT_EQ(f.settings(), before);
        EXPECT_TRUE(f.settings_file().isEmpty());
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
        EXPECT_EQ(f.refreshes, 0);
    }
}

TEST(ComponentManager, CurrentUpdateUrl) {
    // Starts from the default settings and applies one change, so each case differs from the
    // defaults only in what it names.
    const auto with = [](std::function<void(Json&)> change) {
        Json settings = SettingsValue().to_json();
        change(settings);
        return settings;
    };
    const struct {
        const char* name;
        Json settings;
        QString url;
    } cases[] = {
        {"defaults", SettingsValue().to_json(), MAKER_SITE + "/Tessellar/updates/stable.json"},
        {"no channel stored reads Stable", with([](Json& s) {
             // Stable gets an address unlike the default, so the result proves two things: that
             // Stable was picked and that the stored table was read.
             s.erase("update_channel");
             s["update_urls"]["Stable"] = "https://s.example/s.json";
         }),
         "https://s.example/s.json"},
        {"no table stored reads the defaults", with([](Json& s) {
             s.erase("update_urls");
             s["update_channel"] = "Beta";
         }),
         MAKER_SITE + "/Tessellar/updates/beta.json"},
        {"white space removed",
         with([](Json& s) { s["update_urls"]["Stable"] = " \thttps://s.example/s.json \n"; }),
         "https://s.example/s.json"},
        {"custom without an address", with([](Json& s) { s["update_channel"] = "Custom"; }), ""},
        {"a channel the table lacks", with([](Json& s) {
             // A table that is present is taken as it stands. The defaults replace a table that is
             // missing altogether, as two cases above, but do not fill a gap in one, so Beta gives
             // an empty address here.
             s["update_urls"] = Json::object({{"Stable", "https://s.example/s.json"}});
             s["update_channel"] = "Beta";
         }),
         ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsValue::from_json(c.settings).current_update_url(), c.url) << c.name;

    ComponentFixture f;
    f.begin();
    // Changed after the application has started: the component manager must answer from the
    // present settings, not from those it began with.
    f.set_setting("update_channel", "Professional");
    EXPECT_EQ(f.app->controller().components.current_update_url(),
              MAKER_SITE + "/Tessellar/updates/professional.json");
}

TEST(ComponentManager, InstallerBuilderStatusAndRecheck) {
    ComponentFixture f;
    // Set before begin, since the tabs depend on the system the application was started for.
    f.home.set_os_family(OsFamily::windows); // the installer's tab is there on Windows only
    const QString program_files = f.home.path() + "/programfiles";
    // The folder exists but holds no compiler yet, so the first window has to report it as not
    // installed: the folder alone is not enough.
    QDir().mkpath(program_files + "/Inno Setup 6");
    {
        // The window reads the program folders from the environment the workbench started with.
        const EnvironmentOverride x86("ProgramFiles(x86)", {});
        // The x86 variable is emptied beside this one, so a program folder of the machine running
        // the test does not come in. Both are restored at the end of the block, after begin has
        // taken them over.
        const EnvironmentOverride main("ProgramFiles", program_files.toUtf8());
        f.begin();
    }
    const QString compiler = program_files + "/Inno Setup 6/ISCC.exe";
    // Two actions, because Recheck brings up a second window. The first action does not press
    // Cancel; the second does, and open returns after it.
    f.open({[&](QDialog* window) {
                EXPECT_EQ(label_text(window, "installer_builder_status"), not_installed);
                press(window, "open_download_page_button");
                type_into_entry(window, "examples_url_entry", "https://examples.example/x.html");
                ASSERT_TRUE(
                    QFile::copy(fixtures_dir() + "/toolchain/programfiles/Inno Setup 6/ISCC.exe", compiler));
                // The compiler was copied in while the window was open, so this click is what
                // makes the application look for it again.
                press(window, "recheck_button");
            },
            [&](QDialog* window) {
                EXPECT_EQ(label_text(window, "installer_builder_status"),
                          "Installed: " + QDir::toNativeSeparators(compiler));
                // A new window starts again from the stored settings.
                EXPECT_EQ(entry(window, "examples_url_entry")->text(), ONLINE_EXAMPLES_URL);
                press(window, "cancel_button");
            }});
    // The address is recorded by the fixture's shell, and the list must hold just this one:
    // Recheck opens no page.
    EXPECT_EQ(f.shell.opened_urls, QStringList{"https://jrsoftware.org/isdl.php"});
    // The address typed into the first window was not saved by Recheck, neither in memory nor, as
    // the next check shows, in the file.
    EXPECT_EQ(f.settings()["examples_url"], text(ONLINE_EXAMPLES_URL));
    EXPECT_TRUE(f.settings_file().isEmpty());
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(ComponentManager, TestButtonsReportInTheConnectionTestBox) {
    // The error answer comes late enough for the busy indicator to be seen.
    const LocalHttpServer server([](QTcpSocket* socket, const QByteArray&, const QString& path) {
        if (path == QLatin1String("/missing")) {
            // The socket is the timer's context, so the answer is dropped if the connection has
            // gone before the 300 milliseconds are over.
            QTimer::singleShot(300, socket, [socket] {
                LocalHttpServer::send(socket, "404 Not Found", {}, "no such page");
            });
        } else {
            LocalHttpServer::send(socket, "200 OK", {}, "fine");
        }
    });
    // A package source on disk, as pip takes it: the simple index laid out in folders.
    const TestHome packages;
    // Each project has a folder of its own in the index. The two written here, greetkit and
    // tablekit, are the 2 packages expected in the report.
    packages.write_file("simple/greetkit/index.html", "<a href=\"greetkit-1.0-py3-none-any.whl\">x</a>");
    packages.write_file("simple/tablekit/index.html", "<a href=\"tablekit-2.0.tar.gz\">x</a>");
    const QString folder = packages.path() + "/simple";
    const struct {
        const char* name;
        WindowAction fill;
        const char* button;
        QString text;
        // Set for the delayed answer alone. The others may be over between two looks at the
        // indicator, so nothing is asked of them.
        bool slow = false; // long enough for the busy indicator to be seen
    } cases[] = {
        {"a local folder's file address",
         [&](QDialog* window) {
             set_recommended(window, false);
             type_into_entry(window, "package_source_entry", "file://" + folder + "/");
         },
         "test_package_source_button", "Local package folder: 2 packages."},
        {"a local folder's path",
         [&](QDialog* window) {
             set_recommended(window, false);
             type_into_entry(window, "package_source_entry", folder);
         },
         "test_package_source_button", "Local package folder: 2 packages."},
        {"a missing local folder",
         [&](QDialog* window) {
             set_recommended(window, false);
             // The report names the folder as a plain path, without the file scheme that was
             // typed.
             type_into_entry(window, "package_source_entry", "file://" + folder + "-gone");
         },
         "test_package_source_button", "The package folder does not exist:\n" + folder + "-gone"},
        {"a file address where only web addresses serve",
         [&](QDialog* window) { type_into_entry(window, "examples_url_entry", "file://" + folder); },
         "test_examples_page_button", "Only http and https addresses can be fetched: file://" + folder},
        {"an error status",
         [&](QDialog* window) {
             set_recommended(window, false);
             type_into_entry(window, "package_source_entry", server.url("/missing"));
         },
         "test_package_source_button", "HTTP Error 404: Not Found", true},
        {"a success",
         [&](QDialog* window) { type_into_entry(window, "examples_url_entry", server.url("/page.html")); },
         "test_examples_page_button", "Connected successfully (HTTP 200)."},
        {"a channel without an address", [](QDialog* window) { choose_channel(window, "Custom"); },
         "test_update_location_button", "No address was given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentFixture f;
        f.begin();
        const Json before = f.settings();
        bool busy_seen = false;
        f.open({[&](QDialog* window) {
            // The fields are filled but not saved, so the test button has to work with what stands
            // in the window and not with the stored settings.
            c.fill(window);
            QTimer look;
            // press does not return until the connection test is over, so the indicator has to be
            // looked for meanwhile. This timer does so every 5 milliseconds, and busy_seen stays
            // true once it was visible, even if the indicator is gone by the end.
            look.setInterval(5);
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto* busy = window->findChild<QDialog*>("busy_indicator");
                busy_seen = busy_seen || (busy && busy->isVisible());
            });
            look.start();
            press(window, c.button);
            look.stop();
            // The window stays open after a test.
            EXPECT_TRUE(window->isVisible());
            press(window, "cancel_button");
        }});
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
        EXPECT_EQ(f.dialogs.boxes[0].title, "Connection Test");
        EXPECT_EQ(f.dialogs.boxes[0].text, c.text);
        // Testing an address does not store it, and Cancel then drops it.
        EXPECT_EQ(f.settings(), before);
        if (c.slow) {
            EXPECT_TRUE(busy_seen);
        }
    }
}

TEST(ComponentManager, ButtonsLeadToTheirCommands) {
    ComponentFixture f;
    f.begin();
    // Get More Examples asks a closed port: refused at once.
    f.workbench().settings.examples_url = QStringLiteral("http://127.0.0.1:9/examples/");
    // A module that is not installed gives the analysis something to report and the install button
    // something to ask about.
    f.views().text_area->setPlainText("import tessellar_component_test_missing\n");
    f.dialogs.queue(false); // no installation
    QString readiness_text;
    QString analysis_text; // the console after the analysis, which the examples' page check replaces
    // A second watcher with its own window name, as the readiness window opens while the action on
    // the Component Manager is still running. It lives until the end of the test, so it covers the
    // whole of open.
    const WhenWindowsShow readiness(QStringLiteral("build_readiness_window"), {[&](QDialog* window) {
                                        if (auto* area = window->findChild<QPlainTextEdit*>())
                                            readiness_text = area->toPlainText();
                                        window->close();
                                    }});
    f.open({[&](QDialog* window) {
        // Returns once the watcher above has read and closed the readiness window; only then can
        // the next button be pressed.
        press(window, "check_current_project_button");
        press(window, "install_missing_components_button");
        analysis_text = f.console_text();
        press(window, "get_more_examples_button");
        press(window, "cancel_button");
    }});
    // The build kind: its report checks PyInstaller.
    EXPECT_TRUE(readiness_text.contains("] PyInstaller\n")) << text(readiness_text);
    EXPECT_TRUE(f.console_text().contains("Checking for more examples:\nhttp://127.0.0.1:9/examples/\n"))
        << text(f.console_text());
    // The one box is the question whether to install. It was answered no, so no box about an
    // installation follows.
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "yes_no");
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("tessellar_component_test_missing"));
    EXPECT_TRUE(analysis_text.contains("tessellar_component_test_missing")) << text(analysis_text);
}

TEST(ComponentManager, EmptySavedSourceMeansPipsDefault) {
    ComponentFixture f;
    f.begin();
    f.views().text_area->setPlainText("import tessellar_component_test_missing\n");
    f.dialogs.queue(false);
    // The first window saves the empty source and closes. The second is filled from the stored
    // settings, so it shows whether the empty value survived the save.
    f.open({[&](QDialog* window) {
        set_recommended(window, false);
        type_into_entry(window, "package_source_entry", "");
        press(window, "save_button");
    }});
    f.open({[&](QDialog* window) {
        EXPECT_EQ(entry(window, "package_source_entry")->text(), "");
        // The question lists the source that would be used. For an empty one it has to name pip's
        // default in words, as a blank line would tell the user nothing.
        press(window, "install_missing_components_button");
        press(window, "cancel_button");
    }});
    // The boxes are kept in the order shown: first the report of the save, then the question about
    // the installation.
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[0].text, saved_text);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "yes_no");
    EXPECT_TRUE(f.dialogs.boxes[1].text.contains("\nSource:\nPython default package source\n"))
        << text(f.dialogs.boxes[1].text);
}

TEST(ComponentManager, FailedSaveKeepsTheWindowAndTheSettings) {
    ComponentFixture f;
    f.begin();
    // A folder where the settings file belongs: the new file cannot replace it.
    ASSERT_TRUE(QDir().mkpath(f.workbench().paths.ui_settings_file));
    const Json before = f.settings();
    f.open({[&](QDialog* window) {
        type_into_entry(window, "examples_url_entry", "https://examples.example/x.html");
        press(window, "save_button");
        // After a failed save the window must stay open, so the typed values are not lost and the
        // user can try again. The test therefore has to close it with Cancel.
        EXPECT_TRUE(window->isVisible());
        press(window, "cancel_button");
    }});
    // The settings in memory must not run ahead of the file: since the new address could not be
    // written, the old one still holds, and the cards are not told of a save.
    EXPECT_EQ(f.settings(), before);
    EXPECT_EQ(f.refreshes, 0);
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Component Manager");
    // Only the beginning is compared, because the reason that follows may differ between systems.
    EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith("Could not save the settings:\n\n"))
        << text(f.dialogs.boxes[0].text);
    // The log is kept by date, so the file for today is the one to read.
    const QString log =
        QString::fromUtf8(TestHome::read_file(f.workbench().log.log_file_for(QDate::currentDate())));
    EXPECT_TRUE(log.contains("] Component Manager save failed\n")) << text(log);
}

} // namespace
