#include "support/text_document_window.h"

#include "ui/widget_factory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int window_width = 820;
constexpr int window_height = 620;
constexpr int minimum_width = 620;
constexpr int minimum_height = 420;
constexpr int text_padding = 12;
// The window manager's frame is known only once the window is shown; until then this much is kept
// free for a title bar and borders.
constexpr QMargins frame_allowance{8, 40, 8, 8};

// The shown window's own frame, or the allowance while the window manager has not told it yet.
QMargins frame_of(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return frame.isNull() ? frame_allowance : frame;
}

void fit_to_screen(QWidget* window, QWidget* main_window) {
    const QScreen* screen = main_window ? main_window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frame_of(window);
    const QRect owner = main_window ? main_window->frameGeometry() : QRect();
    const QRect inside =
        document_window_geometry(QSize(window_width, window_height), owner, available, frame);
    window->setMinimumSize(std::min(minimum_width, inside.width()),
                           std::min(minimum_height, inside.height()));
    window->setGeometry(inside);
}

} // namespace

QRect document_window_geometry(const QSize& wanted, const QRect& owner, const QRect& available,
                               const QMargins& frame) {
    const int frame_width = frame.left() + frame.right();
    const int frame_height = frame.top() + frame.bottom();
    const QSize inside(std::max(1, std::min(wanted.width(), available.width() - frame_width)),
                       std::max(1, std::min(wanted.height(), available.height() - frame_height)));
    QRect outer(QPoint(0, 0), inside + QSize(frame_width, frame_height));
    outer.moveCenter(owner.isEmpty() ? available.center() : owner.center());
    // Back inside the screen: the right and bottom edges first, so that the top-left corner (title bar
    // and the window's own controls) wins when the screen is smaller still.
    outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() - outer.width() + 1)));
    outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() - outer.height() + 1)));
    return outer.marginsRemoved(frame);
}

QWidget* show_text_document(QWidget* main_window, const QString& title, const QString& content) {
    auto* window = new QWidget(main_window, Qt::Window);
    window->setObjectName(QStringLiteral("text_document_window"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);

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

    fit_to_screen(window, main_window);
    window->show();
    // Once shown, the window manager's real frame replaces the allowance.
    QTimer::singleShot(0, window, [window, main_window = QPointer<QWidget>(main_window)] {
        fit_to_screen(window, main_window);
    });
    return window;
}
