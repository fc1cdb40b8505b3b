/*
 * Writes ready-made text straight into two labels and a window title; the widgets are borrowed and
 * must outlive this object.
 */
#include "ui/project_header.h"

#include <QLabel>
#include <QWidget>

void ProjectHeader::show_project(const QString& line) {
    m_project->setText(line);
}

void ProjectHeader::show_window_title(const QString& title) {
    m_window->setWindowTitle(title);
}

void ProjectHeader::show_ai_source(const QString& source) {
    m_ai_source->setText(QStringLiteral("AI Source: ") + source);
}
