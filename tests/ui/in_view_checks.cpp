/*
 * Checks that the controls of a window are laid out so that a user can see, read and click them,
 * and reports each problem as a gtest expectation. The window check collects the visible controls,
 * passes each one to the single-control check, then compares siblings in pairs for overlap.
 * Containment is measured in window coordinates, overlap in the parent's coordinates. EXPECT is
 * used throughout, so one badly placed control does not hide the problems of the next.
 */
#include "ui/in_view_checks.h"

#include "ui/eliding_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

bool is_control(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget);
}

// Inside a scroll area or a combined widget, parts are placed by their owner, and may scroll.
bool inside_compound(const QWidget* widget, const QWidget* window) {
    for (const QWidget* outer = widget->parentWidget(); outer && outer != window;
         outer = outer->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(outer) || qobject_cast<const QComboBox*>(outer) ||
            qobject_cast<const QLineEdit*>(outer))
            return true;
    return false;
}

} // namespace

QRect in_window(const QWidget* control) {
    return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

QString describe(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const auto* label = qobject_cast<const QLabel*>(control);
    // Controls that are neither buttons nor labels get an empty text and are told apart by object
    // name alone.
    const QString text = button ? button->text() : label ? label->text() : QString();
    return control->objectName() + " \"" + text.left(60) + "\"";
}

void expect_in_view(const QWidget* control) {
    SCOPED_TRACE(describe(control).toStdString());
    const QRect rect = in_window(control);
    for (const QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget())
        EXPECT_TRUE(in_window(outer).contains(rect))
            << "reaches past " << outer->objectName().toStdString() << ": " << rect.x() << "," << rect.y()
            << " " << rect.width() << "x" << rect.height();
    const QWidget* hit = control->window()->childAt(rect.center());
    // A hit on a child counts as a hit on the control, as with the viewport that fills a scroll
    // area. A null hit fails.
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
        << "a click reaches " << (hit ? describe(hit).toStdString() : "nothing");
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        // Eight pixels of the width are kept free, so a button 100 wide may hold text up to 92.
        // The flag leaves a mnemonic's "&" out of the measurement.
        EXPECT_LE(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width(),
                  button->width() - 8);
    } else if (const auto* label = qobject_cast<const QLabel*>(control);
               label && !qobject_cast<const ElidingLabel*>(control)) {
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            const QRect room = label->contentsRect();
            // The height check cannot notice a single word too long to wrap. The rectangle is made
            // extremely tall so that only the width limits the layout, and such a word makes the
            // result wider than the room.
            const QRect used = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                                 Qt::TextWordWrap, label->text());
            EXPECT_LE(used.width(), room.width()) << "a word runs past the label's edge";
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width());
            EXPECT_LE(label->sizeHint().height(), label->height());
        }
    }
}

void expect_window_in_view(const QWidget* window) {
    QList<const QWidget*> controls;
    for (const QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && is_control(widget) && !widget->isWindow() &&
            !inside_compound(widget, window))
            controls.append(widget);
    for (const QWidget* control : controls)
        expect_in_view(control);
    // Starting j after i compares each pair once. Geometry is relative to the parent, so only
    // siblings can be compared this way.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[i]->parentWidget() == controls[j]->parentWidget()) {
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << describe(controls[i]).toStdString() << " overlaps "
                    << describe(controls[j]).toStdString();
            }
}
