#include "ui/main_window_layout.h"
#include "ui/widget_factory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A click on the welcome watermark hides it and hands the keyboard to the editor.
class WatermarkClickFilter final : public QObject {
public:
    WatermarkClickFilter(QLabel* watermark, QPlainTextEdit* editor)
        : QObject(watermark), m_watermark(watermark), m_editor(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_watermark && event->type() == QEvent::MouseButtonPress) {
            m_watermark->hide();
            m_editor->setFocus();
            return true;
        }
        return false;
    }

private:
    QLabel* m_watermark;
    QPlainTextEdit* m_editor;
};

QPlainTextEdit* make_text_column(const QString& name, const QString& accessible_name) {
    auto* text = new QPlainTextEdit;
    text->setObjectName(name);
    text->setAccessibleName(accessible_name);
    text->setFrameShape(QFrame::NoFrame);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return text;
}

} // namespace

QWidget* build_editor_pane(MainWindowViews& views) {
    views.editor_frame = new QFrame;
    views.editor_frame->setObjectName(QStringLiteral("editor_frame"));
    views.editor_frame->setAutoFillBackground(true);
    views.editor_frame->setMinimumHeight(260);
    auto* column = new QVBoxLayout(views.editor_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    views.editor_inner_frame = new QFrame;
    views.editor_inner_frame->setObjectName(QStringLiteral("editor_inner_frame"));
    views.editor_inner_frame->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(views.editor_inner_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    views.line_numbers = make_text_column(QStringLiteral("line_numbers"), QStringLiteral("Line numbers"));
    views.line_numbers->setReadOnly(true);
    views.line_numbers->setFocusPolicy(Qt::NoFocus);
    views.line_numbers->setTextInteractionFlags(Qt::NoTextInteraction);
    views.line_numbers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    views.line_numbers->setFont(code_font(12));
    views.line_numbers->document()->setDocumentMargin(4);
    views.line_numbers->setFixedWidth(width_for_characters(views.line_numbers, 5, 8));

    views.text_area = make_text_column(QStringLiteral("text_area"), QStringLiteral("Code editor"));
    views.text_area->setFont(code_font(12));
    views.text_area->document()->setDocumentMargin(8);
    views.text_area->setUndoRedoEnabled(true);
    views.text_area->setTabChangesFocus(false);

    // One scroll bar at the right moves the editor and its line numbers together.
    auto* scroll_bar = new QScrollBar(Qt::Vertical);
    scroll_bar->setObjectName(QStringLiteral("editor_scroll_bar"));
    QScrollBar* editor_bar = views.text_area->verticalScrollBar();
    QObject::connect(editor_bar, &QScrollBar::rangeChanged, scroll_bar, &QScrollBar::setRange);
    QObject::connect(editor_bar, &QScrollBar::valueChanged, scroll_bar, &QScrollBar::setValue);
    QObject::connect(scroll_bar, &QScrollBar::valueChanged, editor_bar, &QScrollBar::setValue);
    QPlainTextEdit* line_numbers = views.line_numbers;
    QObject::connect(editor_bar, &QScrollBar::valueChanged, line_numbers,
                     [line_numbers](int value) { line_numbers->verticalScrollBar()->setValue(value); });

    row->addWidget(views.line_numbers);
    row->addWidget(views.text_area, 1);
    row->addWidget(scroll_bar);

    views.editor_watermark = new QLabel(views.text_area->viewport());
    views.editor_watermark->setObjectName(QStringLiteral("editor_watermark"));
    views.editor_watermark->setFont(ui_font(18, true));
    views.editor_watermark->setAlignment(Qt::AlignCenter);
    views.editor_watermark->setWordWrap(true);
    views.editor_watermark->setMaximumWidth(720);
    views.editor_watermark->setContentsMargins(24, 18, 24, 18);
    views.editor_watermark->hide();
    views.editor_watermark->installEventFilter(new WatermarkClickFilter(views.editor_watermark, views.text_area));

    views.editor_stats_label = new QLabel(
        QStringLiteral("Project: Unsaved project   |   Total lines: 0   |   Code lines: 0   |   Blank/comments: 0   |"
                       "   Estimated build: —"));
    views.editor_stats_label->setObjectName(QStringLiteral("editor_stats_var"));
    views.editor_stats_label->setFont(ui_font(9));
    views.editor_stats_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    views.editor_stats_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    column->addWidget(views.editor_inner_frame, 1);
    column->addWidget(views.editor_stats_label);
    return views.editor_frame;
}
