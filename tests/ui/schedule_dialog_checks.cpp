/*
 * Catches a dialog from inside the modal loop that the test has entered, and hands it to the
 * test's action, which reads labels, types a time and clicks buttons through the helpers here.
 */
#include "ui/schedule_dialog_checks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

WhenDialogShows::WhenDialogShows(std::function<void(QDialog*)> act, const QString& object_name)
    : m_act(std::move(act)) {
    m_poll.setInterval(20);
    QObject::connect(&m_poll, &QTimer::timeout, [this, object_name] {
        QDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == object_name && widget->isVisible())
                dialog = qobject_cast<QDialog*>(widget);
        if (!dialog) return;
        // Stopped before the action runs, since an event loop entered there would let the timer
        // fire again and run the action twice.
        m_poll.stop();
        shown = true;
        m_act(dialog);
        left_open = dialog->isVisible();
        // A dialog left open would keep its modal loop running, and the test would not get control
        // back.
        if (left_open) dialog->reject();
    });
    m_poll.start();
}

QString text_of(QDialog* dialog, const char* label) {
    QLabel* found = child_named<QLabel>(dialog, label);
    return found ? found->text() : QString();
}

void set_time(QDialog* dialog, const QString& time) {
    child_named<QLineEdit>(dialog, "schedule_time_entry")->setText(time);
}

void press_button(QDialog* dialog, const char* button) {
    QTest::mouseClick(child_named<QPushButton>(dialog, button), Qt::LeftButton);
}

QStringList boxes(const ScriptedDialogs& dialogs) {
    QStringList list;
    for (const ScriptedDialogs::Box& box : dialogs.boxes)
        list << box.kind + " | " + box.title + " | " + box.text;
    return list;
}
