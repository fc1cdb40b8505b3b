#pragma once

#include <QString>

class QLabel;

// The status line under the window: one line of text that says what is going on.
class StatusLine final {
  public:
    StatusLine(QLabel* label, QLabel* problem_count) : m_label(label), m_problem_count(problem_count) {}

    void show(const QString& text);
    QString text() const;
    // "3 problems" at the right end, or nothing.
    void show_problem_count(const QString& text);
    QString problem_count() const;

  private:
    QLabel* m_label;
    QLabel* m_problem_count;
};
