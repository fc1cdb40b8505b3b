/*
 * Builds the editor's part of the window and stores its widgets in the views for other code to
 * use. A column holds an inner frame above the statistics bar, and the inner frame holds a row of
 * line numbers and editor. The watermark belongs to no layout: it floats on the editor's viewport,
 * hidden at first, and a filter takes the clicks on it. The returned frame has no parent yet, so
 * the caller must put it in one.
 */
#include "ui/code_editor.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"
#include "ui/widget_factory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A click on the welcome watermark hides it and hands the keyboard to the editor.
class WatermarkClickFilter final : public QObject {
  public:
    // The watermark is the filter's parent, so the filter lives just as long as the label it
    // watches.
    WatermarkClickFilter(QLabel* watermark, QWidget* editor)
        : QObject(watermark), m_watermark(watermark), m_editor(editor) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_watermark && event->type() == QEvent::MouseButtonPress) {
            m_watermark->hide();
            m_editor->setFocus();
            // The press ends here; other events go on to the label as usual.
            return true;
        }
        return false;
    }

  private:
    QLabel* m_watermark;
    QWidget* m_editor;
};

} // namespace

QWidget* build_editor_pane(MainWindowViews& views) {
    views.editor_frame = new QFrame;
    views.editor_frame->setObjectName(QStringLiteral("editor_frame"));
    views.editor_frame->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(views.editor_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    views.editor_inner_frame = new QFrame;
    views.editor_inner_frame->setObjectName(QStringLiteral("editor_inner_frame"));
    views.editor_inner_frame->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(views.editor_inner_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    views.text_area = new CodeEditor;
    views.text_area->setObjectName(QStringLiteral("text_area"));
    views.text_area->setAccessibleName(QStringLiteral("Code editor"));
    views.text_area->setFrameShape(QFrame::NoFrame);
    views.text_area->document()->setDocumentMargin(8);
    views.text_area->set_editor_font(code_font(12));
    // Setting the margin counts as an edit: start with a clean, unmodified document.
    views.text_area->document()->clearUndoRedoStacks();
    views.text_area->document()->setModified(false);
    // The line number area is obtained from the editor, but adding it to the row makes it a child
    // of the inner frame, beside the text.
    views.line_numbers = views.text_area->line_number_area();

    row->addWidget(views.line_numbers);
    // The stretch of 1 gives the editor the spare width, while the line numbers keep to the width
    // they ask for.
    row->addWidget(views.text_area, 1);

    // As a child of the viewport it covers the text alone and is placed in the viewport's
    // coordinates. With no layout to size it, EditorPaneView::place_watermark() has to.
    views.editor_watermark = new QLabel(views.text_area->viewport());
    views.editor_watermark->setObjectName(QStringLiteral("editor_watermark"));
    views.editor_watermark->setFont(ui_font(18, true));
    views.editor_watermark->setAlignment(Qt::AlignCenter);
    views.editor_watermark->setWordWrap(true);
    // place_watermark() uses the same 720 and then fixes the size, which replaces this limit;
    // change both together.
    views.editor_watermark->setMaximumWidth(720);
    views.editor_watermark->setContentsMargins(24, 18, 24, 18);
    // Without an explicit hide, the label would appear together with its parent when the window is
    // first shown.
    views.editor_watermark->hide();
    views.editor_watermark->installEventFilter(
        new WatermarkClickFilter(views.editor_watermark, views.text_area));

    views.editor_stats_label = new QLabel(QStringLiteral(
        "Project: Unsaved project   |   Total lines: 0   |   Code lines: 0   |   Blank/comments: 0   |"
        "   Estimated build: —"));
    // Style sheets and findChild() match this name, which is not the field's name.
    views.editor_stats_label->setObjectName(QStringLiteral("editor_stats_var"));
    views.editor_stats_label->setFont(ui_font(9));
    views.editor_stats_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    views.editor_stats_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    column->addWidget(views.editor_inner_frame, 1);
    column->addWidget(views.editor_stats_label);
    return views.editor_frame;
}
