/*
 * Drives the widgets around the text: it fills the statistics bar, places and colours the
 * watermark, and passes fonts and clipboard commands to the editor. The editor's key, mouse, paste
 * and focus signals are sent on as its own. The watermark has no layout, so its place is worked
 * out each time it is shown and again whenever the viewport changes size under it.
 */
#include "ui/editor_pane_view.h"

#include "ui/code_editor.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>

#include <algorithm>

EditorPaneView::EditorPaneView(CodeEditor* editor, QLabel* statistics, QLabel* watermark,
                               QPlainTextEdit* console)
    : QObject(editor), m_editor(editor), m_statistics(statistics), m_watermark(watermark),
      m_console(console) {
    connect(editor, &CodeEditor::key_released, this, &EditorPaneView::key_released);
    connect(editor, &CodeEditor::mouse_released, this, &EditorPaneView::mouse_released);
    connect(editor, &CodeEditor::pasted, this, &EditorPaneView::pasted);
    connect(editor, &CodeEditor::focus_gained, this, &EditorPaneView::focus_gained);
    // The viewport is watched rather than the editor, since the watermark is placed within it and
    // a scroll bar can change its size alone.
    editor->viewport()->installEventFilter(this);
}

void EditorPaneView::show_statistics(const QString& line) {
    m_statistics->setText(line);
}

void EditorPaneView::show_watermark(const QString& text, bool day) {
    m_watermark->setText(text);
    // The background is read from the palette now and fixed in the style sheet, so after a change
    // of theme the watermark must be shown again to match.
    m_watermark->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                   .arg(m_editor->palette().color(QPalette::Base).name(),
                                        day ? QStringLiteral("#64748b") : QStringLiteral("#94a3b8")));
    // The text and style must be set first, because the label's height depends on them.
    place_watermark();
    m_watermark->show();
    m_watermark->raise();
}

void EditorPaneView::hide_watermark() {
    m_watermark->hide();
}

// This is also false while the window itself is not on screen, even if the watermark has been
// asked to show.
bool EditorPaneView::watermark_shown() const {
    return m_watermark->isVisible();
}

void EditorPaneView::place_watermark() {
    // Centred across, with its middle at 42 % of the editor's height, but never past the editor's edges.
    const QWidget* viewport = m_editor->viewport();
    // At least 8 pixels stay free on each side: a viewport 400 wide gives a width of 384 and a
    // left edge of 8, one 1000 wide gives 720 and 140.
    const int width = std::min(720, std::max(0, viewport->width() - 16));
    m_watermark->setFixedSize(width, m_watermark->heightForWidth(width));
    // With a viewport 600 high and a label of 100, the top is 252 - 50 = 202. A label taller than
    // the viewport starts at 0, so its beginning stays readable.
    const int top = static_cast<int>(viewport->height() * 0.42) - m_watermark->height() / 2;
    m_watermark->move(viewport->width() / 2 - width / 2,
                      std::max(0, std::min(top, viewport->height() - m_watermark->height())));
}

bool EditorPaneView::eventFilter(QObject* watched, QEvent* event) {
    // isHidden() asks about the label's own state, so a watermark already shown in a window not
    // yet visible is still placed.
    if (event->type() == QEvent::Resize && watched == m_editor->viewport() && !m_watermark->isHidden())
        place_watermark();
    return false;
}

void EditorPaneView::refresh_line_numbers() {
    m_editor->line_number_area()->update();
}

void EditorPaneView::set_fonts(const QFont& editor, const QFont& console) {
    m_editor->set_editor_font(editor);
    m_console->setFont(console);
    refresh_line_numbers();
}

void EditorPaneView::select_all() {
    m_editor->selectAll();
    m_editor->setFocus();
}

// The whole text stays selected afterwards and the editor has the focus, because copy() works on
// the selection.
void EditorPaneView::copy_all() {
    select_all();
    m_editor->copy();
}

void EditorPaneView::paste() {
    m_editor->paste();
}
