// The code editor's brackets and quotes that close themselves (the rules are in bracket_pairing.h).
#include "ui/bracket_pairing.h"
#include "ui/code_editor.h"

#include <QTextBlock>

// Closers put in earlier count as ordinary text from here on.
void CodeEditor::set_auto_pairing(bool on) {
    m_auto_pairing = on;
    m_inserted_closers.clear();
}

bool CodeEditor::pair_key(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backspace) return modifiers == Qt::NoModifier && backspace_pair();
    // Shift is allowed because many brackets and quotes need it; with Ctrl, Alt or Meta the key is
    // left alone.
    return event->text().size() == 1 && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier &&
           type_with_pairing(event->text().at(0));
}

bool CodeEditor::next_is_inserted_closer() const {
    const int position = textCursor().position();
    // Each record has its anchor before the closer and its position after it, so both ends are
    // compared.
    for (const QTextCursor& closer : m_inserted_closers)
        if (closer.anchor() == position && closer.position() == position + 1) return true;
    return false;
}

void CodeEditor::forget_inserted_closers_elsewhere() {
    if (m_inserted_closers.isEmpty()) return;
    const QTextBlock line = textCursor().block();
    m_inserted_closers.removeIf([&](const QTextCursor& closer) {
        // Text typed inside the pair pushes the whole selection along and keeps its size at 1.
        // Deleting the closer empties it, and typing right after it makes it longer; either way
        // the record goes.
        return closer.block() != line || closer.selectedText().size() != 1;
    });
}

bool CodeEditor::type_with_pairing(QChar typed) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // A character that opens no pair replaces the selection as usual.
        if (closer_of(typed).isNull()) return false;
        // The selection goes inside the pair and stays selected.
        const QString selected = cursor.selectedText();
        // Read before the insertion, which moves the cursor. Wrapping "ab" at 4 in brackets gives
        // "(ab)", and 5 to 7 is selected again.
        const int start = cursor.selectionStart();
        cursor.insertText(wrap_in_pair(selected, typed));
        cursor.setPosition(start + 1);
        cursor.setPosition(start + 1 + static_cast<int>(selected.size()), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return true;
    }
    const PairEdit edit =
        pair_for_typed(cursor.block().text(), cursor.positionInBlock(), typed, next_is_inserted_closer());
    return apply_pair_edit(edit);
}

bool CodeEditor::backspace_pair() {
    const QTextCursor cursor = textCursor();
    // With a selection, Backspace is left to delete just that.
    if (cursor.hasSelection()) return false;
    return apply_pair_edit(pair_for_backspace(cursor.block().text(), cursor.positionInBlock()));
}

// The offsets in the edit count from `at`, the start of the removed text. With the cursor at 5 and
// one character removed on each side, `at` is 4 and 4 to 6 goes.
bool CodeEditor::apply_pair_edit(const PairEdit& edit) {
    if (!edit.handled) return false;
    QTextCursor cursor = textCursor();
    const int at = cursor.position() - edit.remove_before;
    // The removal and the insertion become one undo step.
    cursor.beginEditBlock();
    if (edit.remove_before + edit.remove_after > 0) {
        cursor.setPosition(at);
        cursor.setPosition(at + edit.remove_before + edit.remove_after, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.insertText(edit.insert);
    cursor.endEditBlock();
    cursor.setPosition(at + edit.cursor);
    setTextCursor(cursor);
    if (edit.closer_inserted) {
        // The closer (or the first of a closing three) is the character after the cursor.
        QTextCursor closer(document());
        // Anchor first, then position, as next_is_inserted_closer expects.
        closer.setPosition(at + edit.cursor);
        closer.setPosition(at + edit.cursor + 1, QTextCursor::KeepAnchor);
        m_inserted_closers.append(closer);
    }
    return true;
}
