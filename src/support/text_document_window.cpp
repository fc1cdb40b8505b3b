#include "support/text_document_window.h"

#include "ui/widget_factory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int window_width = 820;
constexpr int window_height = 620;
constexpr int minimum_width = 620;
constexpr int minimum_height = 420;
constexpr int text_padding = 12;

} // namespace

QWidget* show_text_document(QWidget* main_window, const QString& title, const QString& content) {
    auto* window = new QWidget(main_window, Qt::Window);
    window->setObjectName(QStringLiteral("text_document_window"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(window_width, window_height);
    window->setMinimumSize(minimum_width, minimum_height);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);

    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("text_document_text"));
    text->setFont(ui_font(10));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->document()->setDocumentMargin(text_padding);
    text->setPlainText(content);
    text->setReadOnly(true);
    layout->addWidget(text, 1);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Copy"), window);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    for (QPushButton* button : {copy, close})
        button->setAutoDefault(false);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The document as given, even when only a piece of it is selected.
    QObject::connect(copy, &QPushButton::clicked, window, [content] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(content);
    });
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);

    window->show();
    return window;
}
