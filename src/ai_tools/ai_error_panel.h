#pragma once

#include <QString>

#include <functional>

class QWidget;

struct AiErrorPanelContent {
    QString title;
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    QString advice;
    QString provider; // the marked assistant when it has a web page, else empty (no "Open" button)
};

struct AiErrorPanelActions {
    std::function<void()> copy_project_and_error;
    std::function<void()> copy_error_only;
    std::function<void()> copy_selected_code_and_error;
    std::function<void()> go_to_error_line;
    std::function<void()> open_provider;
    std::function<void()> close_message;
};

// A way out of the error, shown under the summary: a sentence and, when there is one, the button
// that takes it, first in its row.
struct AiErrorPanelFix {
    QString text;
    QString button; // empty: no button
    std::function<void()> action;
};

// The pink "Code Error Assistance" window over the main window; not modal, deleted when closed.
QWidget* open_ai_error_panel(QWidget* main_window, const AiErrorPanelContent& content,
                             AiErrorPanelActions actions);
// Shows `fix` in an open panel in place of the one it showed.
void show_ai_error_panel_fix(QWidget* panel, const AiErrorPanelFix& fix);
