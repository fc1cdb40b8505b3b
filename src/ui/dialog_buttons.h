#pragma once

class QDialogButtonBox;
class QPushButton;
class QWidget;

// Where a button sits in a dialog's button row: before the row's gap or after it.
enum class ButtonSide { leading, trailing };

// A dialog's row of buttons. A button box sorts its buttons by role in each platform's own order
// (Windows puts Save before Cancel, GNOME after it); these windows were drawn with one order on
// every platform, so each button takes a role for its side alone, which every Windows and Linux
// layout keeps in the order the buttons were added. No button becomes the default: Return in an
// entry presses nothing the user did not choose.
QDialogButtonBox* make_button_row(QWidget* parent);
// Adds `button` to the row on that side, after the buttons already there; returns it.
QPushButton* add_to_row(QDialogButtonBox* row, QPushButton* button, ButtonSide side = ButtonSide::trailing);
