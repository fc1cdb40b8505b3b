#pragma once

#include "support/scripted_dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// What the Schedule Job tests do with its windows, as a user would.

// Calls `act` with the window of that object name once it shows, inside its modal loop. A window
// that `act` leaves open is closed afterwards; `left_open` tells whether it was.
class WhenDialogShows final {
  public:
    bool shown = false;
    bool left_open = false;

    explicit WhenDialogShows(std::function<void(QDialog*)> act,
                             const QString& object_name = QStringLiteral("schedule_dialog"));

  private:
    QTimer m_poll;
    std::function<void(QDialog*)> m_act;
};

template <typename Widget> Widget* child_named(QDialog* dialog, const char* name) {
    auto* found = dialog->findChild<Widget*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no " << name << " in the dialog";
    return found;
}

QString text_of(QDialog* dialog, const char* label);
void set_time(QDialog* dialog, const QString& time);
void press_button(QDialog* dialog, const char* button);
// Each message box shown, as "kind | title | text".
QStringList boxes(const ScriptedDialogs& dialogs);
