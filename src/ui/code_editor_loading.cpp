// How the code editor takes a whole new text: a large one in pieces on the event loop, so the window
// keeps painting, with the keys typed meanwhile kept for the moment the text is whole.
#include "ui/code_editor.h"

#include "ui/python_highlighter.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The first piece fills the screen at once; later rounds append pieces until their time is up, so
// each round stays well inside a frame.
constexpr qsizetype LOAD_PIECE = 32 * 1024;
constexpr qint64 ROUND_NS = 12'000'000;

// The length of the next piece: up to the line break at or after `size`, or the rest.
qsizetype piece_length(const QString& text, qsizetype from, qsizetype size) {
    if (text.size() - from <= size) return text.size() - from;
    const qsizetype line_end = text.indexOf(QLatin1Char('\n'), from + size);
    return line_end < 0 ? text.size() - from : line_end + 1 - from;
}

} // namespace

void CodeEditor::load_text(const QString& text) {
    set_error_line(0);
    if (loading()) { // a load still under way gives way to this one
        m_highlighter->set_held(false);
        setReadOnly(false);
    }
    // Keys typed for the text this one replaces belong to no document any more.
    m_keys_typed_while_loading.clear();
    m_pending_text.clear();
    m_pending_from = 0;
    const qsizetype first = piece_length(text, 0, LOAD_PIECE);
    document()->setUndoRedoEnabled(false);
    setPlainText(text.left(first));
    if (first < text.size()) {
        m_pending_text = text;
        m_pending_from = first;
        setReadOnly(true);
        // The screen is coloured already; the rest waits for the whole text.
        m_highlighter->set_held(true);
        Q_EMIT loading_progress(loading_percent());
        QTimer::singleShot(0, this, &CodeEditor::load_next_pieces);
        return;
    }
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    Q_EMIT loading_finished();
}

int CodeEditor::loading_percent() const {
    if (!loading()) return 100;
    return static_cast<int>(m_pending_from * 100 / m_pending_text.size());
}

void CodeEditor::append_piece(qsizetype length) {
    const int percent_before = loading_percent();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(m_pending_text.mid(m_pending_from, length));
    m_pending_from += length;
    if (m_pending_from < m_pending_text.size()) {
        if (loading_percent() != percent_before) Q_EMIT loading_progress(loading_percent());
        return;
    }
    m_pending_text.clear();
    m_pending_from = 0;
    m_highlighter->set_held(false);
    setReadOnly(false);
    document()->setUndoRedoEnabled(true); // also leaves the history empty
    document()->setModified(false);
    Q_EMIT loading_finished();
    apply_keys_typed_while_loading();
}

void CodeEditor::load_next_pieces() {
    QElapsedTimer round;
    round.start();
    while (loading() && round.nsecsElapsed() < ROUND_NS)
        append_piece(piece_length(m_pending_text, m_pending_from, LOAD_PIECE));
    if (loading()) QTimer::singleShot(0, this, &CodeEditor::load_next_pieces);
}

void CodeEditor::finish_loading() {
    if (loading()) append_piece(m_pending_text.size() - m_pending_from);
}

// As if typed now, where the cursor is: edits the user can undo, which mark the project changed.
void CodeEditor::apply_keys_typed_while_loading() {
    const std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(m_keys_typed_while_loading);
    m_keys_typed_while_loading.clear();
    for (const std::unique_ptr<QKeyEvent>& key : keys)
        keyPressEvent(key.get());
    if (!keys.empty()) ensureCursorVisible();
}
