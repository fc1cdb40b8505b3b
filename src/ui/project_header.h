#pragma once

#include <QString>

class QLabel;
class QWidget;

// The header bar's lines about the open project, and the window's title.
class ProjectHeader final {
  public:
    ProjectHeader(QLabel* project, QLabel* ai_source, QWidget* window)
        : m_project(project), m_ai_source(ai_source), m_window(window) {}

    // "Project: {name}    |    Location: {folder}", with the unsaved mark in front.
    void show_project(const QString& line);
    void show_window_title(const QString& title);
    // "AI Source: {source}".
    void show_ai_source(const QString& source);

  private:
    QLabel* m_project;
    QLabel* m_ai_source;
    QWidget* m_window;
};
