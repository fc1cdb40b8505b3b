#pragma once

#include <QString>

#include <array>

class QLabel;
class QPushButton;

// The Project Workflow's three step cards, left to right.
enum class WorkflowCard { test_program, build_program, zip_it_up };

// The cards and the line under them, as the workflow sees them.
class WorkflowCards final {
  public:
    WorkflowCards(std::array<QPushButton*, 3> cards, QLabel* status_line);

    void set_enabled(WorkflowCard card, bool enabled);
    // The longer help shown when the pointer rests on the card.
    void set_hover_text(WorkflowCard card, const QString& text);
    // Puts `line` under the card's title in place of its usual second line, for a screen reader too;
    // an empty `line` brings the usual one back.
    void show_second_line(WorkflowCard card, const QString& line);
    void show_status_line(const QString& text);

  private:
    struct UsualText {
        QString text;
        QString description;
        bool replaced = false;
    };
    QPushButton* card_button(WorkflowCard card) const;

    std::array<QPushButton*, 3> m_cards;
    std::array<UsualText, 3> m_usual;
    QLabel* m_status_line;
};
