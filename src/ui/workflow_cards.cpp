/*
 * Changes the text, help and state of three card buttons, and the line that goes with them. A
 * card's usual text is saved when its second line is first replaced, and an empty line puts it
 * back.
 */
#include "ui/workflow_cards.h"

#include "ui/tooltips.h"

#include <QLabel>
#include <QPushButton>

WorkflowCards::WorkflowCards(std::array<QPushButton*, 3> cards, QLabel* status_line)
    : m_cards(cards), m_status_line(status_line) {}

QPushButton* WorkflowCards::card_button(WorkflowCard card) const {
    return m_cards.at(static_cast<std::size_t>(card));
}

void WorkflowCards::set_enabled(WorkflowCard card, bool enabled) {
    card_button(card)->setEnabled(enabled);
}

void WorkflowCards::set_hover_text(WorkflowCard card, const QString& text) {
    QPushButton* button = card_button(card);
    // Sets both the longer and the short text, so the card shows this help whichever of the two
    // the settings choose.
    button->setProperty(EXPANDED_TOOLTIP_PROPERTY, text);
    if (ControlTooltip* tooltip = Tooltips::tooltip_of(button)) tooltip->update_text(text);
}

void WorkflowCards::show_second_line(WorkflowCard card, const QString& line) {
    QPushButton* button = card_button(card);
    UsualText& usual = m_usual.at(static_cast<std::size_t>(card));
    if (line.isEmpty()) {
        if (!usual.replaced) return;
        button->setText(usual.text);
        button->setAccessibleDescription(usual.description);
        usual.replaced = false;
        return;
    }
    // Saved only on the first replacement; a later call would otherwise store the replaced text as
    // the usual one.
    if (!usual.replaced) {
        usual = {button->text(), button->accessibleDescription(), true};
    }
    // Keeps the title line only: "Title\nUsual" with "Done" becomes "Title\nDone".
    button->setText(usual.text.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') + line);
    button->setAccessibleDescription(line);
}

void WorkflowCards::show_status_line(const QString& text) {
    m_status_line->setText(text);
}
