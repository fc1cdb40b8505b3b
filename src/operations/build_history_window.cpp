/*
 * Opens a new window with the given report on each call and returns at once, leaving the window to
 * the main window's ownership.
 */
#include "operations/build_history_window.h"

#include "ui/widget_factory.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

QWidget* show_build_history_window(QWidget* main_window, const QString& report_text) {
    auto* window = new QWidget(main_window, Qt::Window);
    // Closing deletes the window, so a caller that keeps the returned pointer must not use it
    // after that; a QPointer would notice.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Build History"));
    window->resize(760, 460);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("build_history_text"));
    text->setFont(code_font(10));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->document()->setDocumentMargin(10);
    text->setPlainText(report_text);
    text->setReadOnly(true);
    layout->addWidget(text);

    window->show();
    return window;
}
