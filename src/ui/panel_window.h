#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

// A plain top-level window of the main window with its own background colour, placed over it:
// centred across and a third of the way down, never closer than 20 pixels to its left edge and
// 40 to its top. Not modal; deleted when closed.
QWidget* make_panel_window(QWidget* main_window, const QString& object_name, const QString& title,
                           const QString& background, int width, int height);

// A plain-text label in the given colour over the panel's background.
QLabel* panel_label(const QString& text, const QFont& font, const QString& colour, QWidget* parent);
