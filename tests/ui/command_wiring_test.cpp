#include "ui/window_fixture.h"

#include "ui/main_window.h"
#include "ui/main_window_layout.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// How many slots listen to a signal; Qt keeps the question protected, so it is asked through a pointer
// to the member, named by a derived class.
struct SignalListeners : QObject {
    static int count(const QObject* sender, const char* signal) {
        return (sender->*(&SignalListeners::receivers))(signal);
    }
};

// Submenus open by themselves and headings are greyed out; every other entry must reach a function. Each menu
// holding an entry listens to it too, so only listeners beyond those count.
bool reaches_a_function(const QAction* action) {
    if (action->isSeparator() || action->menu() || !action->isEnabled()) return true;
    qsizetype menus = 0;
    for (const QObject* holder : action->associatedObjects())
        menus += qobject_cast<const QMenu*>(holder) ? 1 : 0;
    return SignalListeners::count(action, SIGNAL(triggered(bool))) > menus;
}

void collect_unwired(const QMenu* menu, const QString& path, QStringList& unwired) {
    for (QAction* action : menu->actions()) {
        const QString here = path + QStringLiteral(" > ") + action->text();
        if (action->menu())
            collect_unwired(action->menu(), here, unwired);
        else if (!reaches_a_function(action))
            unwired << here;
    }
}

} // namespace

TEST(CommandWiring, EveryMenuEntryAndButtonReachesAFunction) {
    WindowFixture fixture;
    fixture.start();
    QStringList unwired;
    for (QAction* top : fixture.window().menuBar()->actions())
        collect_unwired(top->menu(), top->text(), unwired);
    // The drop-down buttons of the toolbar and the console carry their own menus.
    for (QPushButton* button : fixture.window().findChildren<QPushButton*>()) {
        if (button->menu()) {
            collect_unwired(button->menu(), button->text(), unwired);
            continue;
        }
        if (button->window() == &fixture.window() &&
            SignalListeners::count(button, SIGNAL(clicked(bool))) == 0)
            unwired << button->objectName() + QStringLiteral(" (") + button->text() + QLatin1Char(')');
    }
    EXPECT_TRUE(unwired.isEmpty()) << unwired.join(QLatin1Char('\n')).toStdString();
}
