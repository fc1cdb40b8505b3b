/*
 * Passes the features' calls on to one CodeEditor and sends its signals back to them, keeping no
 * state but the pointer to it. Text is read from the raw document, whose own separators become
 * "\n" on the way out. text(), text_keeping_soft_breaks() and select_line() first complete a load
 * in progress, so they can hold up the window; text_without_waiting() takes the pending text from
 * the editor instead.
 */
#include "ui/editor_document.h"

#include "ui/code_editor.h"

#include <QTextBlock>
#include <QTextDocument>

// Being a child of the editor, it is deleted along with it and needs no owner of its own.
EditorDocument::EditorDocument(CodeEditor* editor) : QObject(editor), m_editor(editor) {
    connect(editor, &QPlainTextEdit::textChanged, this, &EditorDocument::text_changed);
    // This signal comes from the document and not the widget, so giving the editor another
    // document would leave the connection on the old one.
    connect(editor->document(), &QTextDocument::modificationChanged, this,
            &EditorDocument::modification_changed);
    // From here on each signal is joined straight to one of ours, which passes its arguments on
    // unchanged.
    connect(editor, &CodeEditor::loading_progress, this, &EditorDocument::loading_progress);
    connect(editor, &CodeEditor::loading_finished, this, &EditorDocument::loading_finished);
    connect(editor, &CodeEditor::problems_changed, this, &EditorDocument::problems_changed);
    connect(editor, &CodeEditor::key_released, this, &EditorDocument::key_typed);
    connect(editor, &CodeEditor::completion_wanted, this, &EditorDocument::completion_wanted);
    connect(editor, &CodeEditor::completion_detail_wanted, this, &EditorDocument::completion_detail_wanted);
    connect(editor, &CodeEditor::call_tip_wanted, this, &EditorDocument::call_tip_wanted);
    connect(editor, &CodeEditor::definition_wanted, this, &EditorDocument::definition_wanted);
}

// Each separator is replaced by exactly one character, so an index into the result is also a
// cursor position in the document: with the lines "a" and "b" it is "a\nb", and "b" is at 2 in
// both.
QString EditorDocument::text() const {
    m_editor->finish_loading();
    // toPlainText() would turn no-break spaces into plain ones, which changes what a script means.
    QString text = m_editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString EditorDocument::text_keeping_soft_breaks() const {
    m_editor->finish_loading();
    QString text = m_editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// During a load the document may hold just a part of the text, so the editor is asked for the
// pending whole. Otherwise text() has nothing to wait for.
QString EditorDocument::text_without_waiting() const {
    return m_editor->loading() ? m_editor->text_being_loaded() : text();
}

void EditorDocument::load(const QString& text) {
    m_editor->load_text(text);
}

bool EditorDocument::loading() const {
    return m_editor->loading();
}

bool EditorDocument::keys_typed_while_loading() const {
    return m_editor->keys_typed_while_loading();
}

void EditorDocument::finish_loading() {
    m_editor->finish_loading();
}

// This is a copy: moving it leaves the visible cursor alone until set_cursor() gets it back,
// whereas an edit made through it changes the document at once.
QTextCursor EditorDocument::cursor() const {
    return m_editor->textCursor();
}

void EditorDocument::set_cursor(const QTextCursor& cursor) {
    m_editor->setTextCursor(cursor);
}

// Qt separates the lines of a selection with U+2029, not "\n"; both separators are replaced as in
// text(), so the two can be compared.
QString EditorDocument::selected_text() const {
    QString text = m_editor->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void EditorDocument::select_line(int line) {
    // The line may not have arrived yet, and the test below would then settle for the last one
    // loaded.
    m_editor->finish_loading();
    QTextDocument* document = m_editor->document();
    const QTextBlock block =
        line <= document->blockCount() ? document->findBlockByNumber(line - 1) : document->lastBlock();
    // The anchor goes to the line's end and the position back to its start, so scrolling to the
    // cursor shows the beginning of a long line. A block at 20 with 5 characters gets anchor 25
    // and position 20, its line break left out.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
}

void EditorDocument::reveal_cursor() {
    m_editor->ensureCursorVisible();
}

void EditorDocument::set_error_line(int line) {
    m_editor->set_error_line(line);
}

int EditorDocument::error_line() const {
    return m_editor->error_line();
}

void EditorDocument::set_found_ranges(const QList<QPair<int, int>>& ranges) {
    m_editor->set_found_ranges(ranges);
}

QList<QPair<int, int>> EditorDocument::found_ranges() const {
    return m_editor->found_ranges();
}

void EditorDocument::set_current_found(int index) {
    m_editor->set_current_found(index);
}

void EditorDocument::clear_found() {
    m_editor->clear_found();
}

bool EditorDocument::modified() const {
    return m_editor->document()->isModified();
}

// Passing false makes the present state the clean one, so undoing back to it later clears the flag
// again. A change of the flag also reaches modification_changed.
void EditorDocument::set_modified(bool modified) {
    m_editor->document()->setModified(modified);
}

void EditorDocument::undo() {
    m_editor->undo();
}

void EditorDocument::redo() {
    m_editor->redo();
}

void EditorDocument::toggle_comment() {
    m_editor->toggle_comment();
}

void EditorDocument::take_focus() {
    m_editor->setFocus();
}

int EditorDocument::revision() const {
    return m_editor->edit_count();
}

void EditorDocument::set_problems(const QList<EditorProblem>& problems) {
    m_editor->set_problems(problems);
}

int EditorDocument::problem_count() const {
    return m_editor->problem_count();
}

QString EditorDocument::go_to_problem(bool forward) {
    return m_editor->go_to_problem(forward);
}

void EditorDocument::set_auto_pairing(bool on) {
    m_editor->set_auto_pairing(on);
}

void EditorDocument::show_completions(const QList<CompletionEntry>& entries, int word_start) {
    m_editor->show_completions(entries, word_start);
}

void EditorDocument::show_completion_detail(int index, const QString& signature, const QString& doc) {
    m_editor->show_completion_detail(index, signature, doc);
}

void EditorDocument::show_call_tip(const QString& name, const QStringList& params, int current) {
    m_editor->show_call_tip(name, params, current);
}

void EditorDocument::hide_call_tip() {
    m_editor->hide_call_tip();
}

void EditorDocument::show_note_at_cursor(const QString& text) {
    m_editor->show_note_at_cursor(text);
}
