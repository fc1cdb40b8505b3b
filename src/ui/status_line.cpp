#include "ui/status_line.h"

#include <QLabel>

void StatusLine::show(const QString& text) {
    m_label->setText(text);
}

QString StatusLine::text() const {
    return m_label->text();
}
