#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTextCursor>

#include "ui/completion_popup.h"
#include "ui/editor_problems.h"

class CodeEditor;

// The script in the editor as the features see it: its text, the cursor and selection, edits that
// Undo takes back, the marks on it, and the loading of a large text. The widget stays the window's.
class EditorDocument final : public QObject {
    Q_OBJECT
  public:
    explicit EditorDocument(CodeEditor* editor);

    // The text exactly as typed, lines joined by "\n" (no-break spaces stay what they are). A large
    // text still arriving is put in place first.
    QString text() const;
    // The same, but a line the editor wraps by a soft line break (U+2028) keeps it: a script run from
    // the text has one line there for the editor's two.
    QString text_keeping_soft_breaks() const;
    // What the text will be once a load in progress is in, without waiting for it: for readers that
    // must not stop the window.
    QString text_without_waiting() const;
    // Replaces the whole text as a fresh document: no undo history, not modified. A large text arrives
    // in steps; meanwhile the editor is read-only and keys typed are applied once it is whole.
    void load(const QString& text);
    bool loading() const;
    bool keys_typed_while_loading() const;
    void finish_loading();

    // The cursor with its selection; an edit made through it is one step of Undo.
    QTextCursor cursor() const;
    void set_cursor(const QTextCursor& cursor);
    QString selected_text() const;
    // Selects line `line` (from 1) with the cursor at its start; a line past the end is the last one.
    void select_line(int line);
    // Scrolls the cursor into view.
    void reveal_cursor();

    // The line (from 1) an error names, marked until its text changes; 0 clears the mark.
    void set_error_line(int line);
    int error_line() const;

    // Counts the edits of the text: the same number means the same text.
    int revision() const;

    // The problems the last check found, marked in place of the ones before.
    void set_problems(const QList<EditorProblem>& problems);
    int problem_count() const;
    // Moves the cursor to the next (or previous) problem and returns its text; empty when none.
    QString go_to_problem(bool forward);

    // Help as you type, shown by the editor and filled by whoever answers its requests below: the
    // completions of the word from `word_start` (a character position) to the cursor, the chosen one's
    // detail, the call tip of the call the cursor is in, a note beside the cursor.
    void show_completions(const QList<CompletionEntry>& entries, int word_start);
    void show_completion_detail(int index, const QString& signature, const QString& doc);
    void show_call_tip(const QString& name, const QStringList& params, int current);
    void hide_call_tip();
    void show_note_at_cursor(const QString& text);

    // Find highlights as ranges [start, end) that follow later edits; -1: no current match.
    void set_found_ranges(const QList<QPair<int, int>>& ranges);
    QList<QPair<int, int>> found_ranges() const;
    void set_current_found(int index);
    void clear_found();

    // The flag that says an edit was made since it was last cleared.
    bool modified() const;
    void set_modified(bool modified);

    // Brackets and quotes close themselves as they are typed.
    void set_auto_pairing(bool on);

    void undo();
    void redo();
    void toggle_comment();
    void take_focus();

  Q_SIGNALS:
    void text_changed();
    void modification_changed(bool modified);
    void loading_progress(int percent);
    void loading_finished();
    void problems_changed(int count);
    void key_typed(); // a key released in the editor
    void completion_wanted();
    void completion_detail_wanted(int index);
    void call_tip_wanted();
    void definition_wanted();

  private:
    CodeEditor* m_editor;
};
