/*
 * Checks that commands and the controls placed for them are joined by name. One test starts the
 * whole application window once for each system and asks its registry for faults. The others build
 * a small registry over an empty widget, place menu entries or buttons, register commands with add
 * and its chained setters, then compare texts, shortcuts, handler calls and faults. Placing and
 * registering may come in either order, so the faults are read after both are done.
 */
#include "ui/window_fixture.h"

#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/main_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// The real window with every feature: each command its menus, rows and cards place has an owner that
// registered it, and every menu entry has its text, on each system the window speaks of.
TEST(CommandRegistration, EveryPlacedCommandIsRegisteredOnEverySystem) {
    for (const OsFamily os : {OsFamily::windows, OsFamily::macos, OsFamily::linux_other}) {
        WindowFixture f;
        // The system has to be set before start, which builds the window and its commands. Each
        // round has a new fixture, so nothing registered for one system can hide a gap on the
        // next.
        f.home.set_os_family(os);
        f.start();
        const CommandRegistry& commands = f.window().commands();
        EXPECT_TRUE(commands.faults().isEmpty()) << "system " << static_cast<int>(os) << ":\n"
                                                 << commands.faults().join(QLatin1Char('\n')).toStdString();
        // A registry in which nothing was placed would have no faults either, so one known name
        // has to be there. A family member is named by its family, a colon and its own part.
        EXPECT_TRUE(commands.placed_names().contains(QStringLiteral("open_ai_provider:Claude")));
    }
}

namespace {

constexpr CommandId first{"first_command"};
// The same command in another wording: it shares the name and the handler with the one above and
// differs in its menu text.
constexpr CommandId first_again{"first_command", "again"};
constexpr CommandFamily family{"family"};

// The window is declared first and so destroyed last. The menu has left it by then, and the window
// does not try to delete a child that is a member here.
struct Registry {
    QWidget window;
    QMenu menu{&window};
    CommandRegistry commands{&window};
};

} // namespace

// A control placed before or after its command is registered ends up the same: the command's name,
// its text as written, its shortcuts and its handler.
TEST(CommandRegistration, PlacingBeforeOrAfterRegisteringGivesTheSameControls) {
    for (const bool place_first : {true, false}) {
        Registry r;
        int calls = 0;
        QAction* entry = nullptr;
        QAction* again = nullptr;
        QPushButton button;
        const auto place = [&] {
            entry = r.commands.place(&r.menu, first);
            again = r.commands.place(&r.menu, first_again);
            r.commands.place(&button, first);
        };
        if (place_first) place();
        r.commands.add(first)
            .text(QStringLiteral("Copy Project & Error Report"))
            .text_for(first_again, QStringLiteral("Another Wording"))
            .shortcuts(QStringLiteral("Ctrl+Y; Ctrl+Shift+Z"))
            .on_triggered([&calls] { ++calls; });
        if (!place_first) place();

        EXPECT_EQ(entry->objectName(), "first_command");
        EXPECT_EQ(again->objectName(), "first_command");
        EXPECT_EQ(entry->text(), "Copy Project && Error Report"); // "&" is no mnemonic
        EXPECT_EQ(again->text(), "Another Wording");
        EXPECT_EQ(entry->shortcuts(), QKeySequence::listFromString(QStringLiteral("Ctrl+Y; Ctrl+Shift+Z")));
        entry->trigger();
        again->trigger();
        button.click();
        // Two entries and a button, each used once, make 3. A control placed early that missed its
        // handler would leave the count lower.
        EXPECT_EQ(calls, 3) << (place_first ? "placed first" : "registered first");
        EXPECT_EQ(r.commands.actions(QStringLiteral("first_command")), (QList<QAction*>{entry, again}));
        EXPECT_TRUE(r.commands.faults().isEmpty());
    }
}

TEST(CommandRegistration, FaultsNameTheCommand) {
    struct Case {
        const char* what;
        std::function<void(Registry&)> make;
        // The complete list expected; an empty one means the case is allowed.
        QStringList faults;
    };
    const Case cases[] = {
        {"placed, never registered",
         [](Registry& r) { r.commands.place(&r.menu, first); },
         {"first_command: placed, never registered"}},
        {"a family member nobody registered",
         [](Registry& r) {
             r.commands.add(CommandKey(family, QStringLiteral("a")))
                 .text(QStringLiteral("a"))
                 .on_triggered([] {});
             r.commands.place(&r.menu, CommandKey(family, QStringLiteral("a")));
             r.commands.place(&r.menu, CommandKey(family, QStringLiteral("b")));
         },
         {"family:b: placed, never registered"}},
        {"a second wording without its text",
         [](Registry& r) {
             r.commands.add(first).text(QStringLiteral("First")).on_triggered([] {});
             r.commands.place(&r.menu, first_again);
         },
         {"first_command/again: a menu entry without a text"}},
        {"registered twice",
         [](Registry& r) {
             // Neither call gives a text, yet only the double registration is reported: a text is
             // missed once a menu entry needs it.
             r.commands.add(first).on_triggered([] {});
             r.commands.add(first).on_triggered([] {});
         },
         {"first_command: registered twice"}},
        {"registered, placed nowhere", [](Registry& r) { r.commands.add(first).on_triggered([] {}); }, {}},
    };
    for (const Case& c : cases) {
        Registry r;
        c.make(r);
        EXPECT_EQ(r.commands.faults(), c.faults) << c.what;
    }
}

// A command no menu entry carries, such as Stop, answers its shortcut in the whole window.
TEST(CommandRegistration, AShortcutWithoutAMenuEntryBelongsToTheWindow) {
    Registry r;
    QPushButton button(&r.window);
    r.commands.place(&button, first);
    int calls = 0;
    r.commands.add(first).shortcuts(QStringLiteral("Ctrl+F2")).on_triggered([&calls] { ++calls; });
    const QList<QShortcut*> shortcuts = r.window.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts[0]->key(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    // The signal is emitted by hand because the window is not shown, and a key press would not
    // reach the shortcut.
    Q_EMIT shortcuts[0]->activated();
    EXPECT_EQ(calls, 1);
}
