#include "ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

QDialogButtonBox* make_button_row(QWidget* parent) {
    return new QDialogButtonBox(Qt::Horizontal, parent);
}

QPushButton* add_to_row(QDialogButtonBox* row, QPushButton* button, ButtonSide side) {
    // Reset buttons stand before the gap and action buttons after it in every layout but the Mac's,
    // and neither role is ever laid out in reverse; neither makes its button the default.
    button->setAutoDefault(false);
    row->addButton(button,
                   side == ButtonSide::leading ? QDialogButtonBox::ResetRole : QDialogButtonBox::ActionRole);
    return button;
}
