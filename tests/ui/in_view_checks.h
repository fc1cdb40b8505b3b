#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The control's rectangle in its window's coordinates.
QRect in_window(const QWidget* control);

// A short description of a control for failure messages: its object name and text.
QString describe(const QWidget* control);

// Wholly inside its window and every frame around it, its text uncut, and the widget that a click at
// its middle reaches.
void expect_in_view(const QWidget* control);

// The same for every shown button, label, entry and text area of a window, and none overlapping
// another of the same parent.
void expect_window_in_view(const QWidget* window);
