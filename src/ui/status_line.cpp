/*
 * Shows a status text and a problem count in two labels, which themselves hold the texts; an empty
 * count hides its label.
 */
#include "ui/status_line.h"

#include <QLabel>

void StatusLine::show(const QString& text) {
    m_label->setText(text);
}

QString StatusLine::text() const {
    return m_label->text();
}

void StatusLine::show_problem_count(const QString& text) {
    m_problem_count->setText(text);
    m_problem_count->setVisible(!text.isEmpty());
}

QString StatusLine::problem_count() const {
    return m_problem_count->text();
}
