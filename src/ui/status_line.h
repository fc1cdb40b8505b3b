#pragma once

#include <QString>

class QLabel;

// The status line under the window: one line of text that says what is going on.
class StatusLine final {
  public:
    explicit StatusLine(QLabel* label) : m_label(label) {}

    void show(const QString& text);
    QString text() const;

  private:
    QLabel* m_label;
};
