#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QList>
#include <QPair>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <climits>

#include "ui/completion_popup.h"
#include "ui/editor_problems.h"

#include <memory>
#include <vector>

class LineNumberArea;
class QLabel;
class QPainter;
class PythonHighlighter;

// The colours the editor draws with, taken from the dashboard theme.
struct EditorColours {
    QColor background;
    QColor text;
    QColor insert; // the insertion cursor
    QColor line_background;
    QColor line_text;
    QColor current_line; // the subtle mark of the line holding the cursor
    QColor found_background;
    QColor found_text;
    QColor current_found_background;
    QColor current_found_text;
    bool night = false; // syntax colours for a dark background
};

// The code editor: plain text that never wraps, with a painted line-number column beside it,
// Python syntax colours, the current line marked, Tab as four spaces, Tab and Shift+Tab shifting the
// selected lines, and Enter indenting the new line by the line above. Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z
// are the editor's own, so its undo stays one stack whatever the window binds them to.
// Highlighting and marks never change the text, the modified flag or the undo history.
class CodeEditor final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    // The column of line numbers (objectName "line_numbers"); the caller places it left of the editor.
    QWidget* line_number_area() const;
    // The number of lines the column shows: the line of the last character.
    int line_count() const;

    // Replaces the whole text as a fresh document: no undo history, not modified. A large text arrives
    // in steps on the event loop so the window never freezes; meanwhile the editor is read-only, and
    // the keys typed are kept and applied, at the cursor, once the text is whole.
    void load_text(const QString& text);
    bool loading() const { return !m_pending_text.isEmpty(); }
    // How much of the text being loaded is in, from 0 to 100.
    int loading_percent() const;
    bool keys_typed_while_loading() const { return !m_keys_typed_while_loading.empty(); }
    // The whole text a load still in progress puts in place; empty when none.
    const QString& text_being_loaded() const { return m_pending_text; }
    // Puts the rest of a text still arriving in place at once (anything that reads or edits the whole
    // text calls it first).
    void finish_loading();

    void set_editor_font(const QFont& font); // the editor and its line numbers
    void set_colours(const EditorColours& colours);

    // Find highlights: ranges of character positions [start, end) that follow later edits of the text.
    // Touching ranges stay separate matches.
    void set_found_ranges(const QList<QPair<int, int>>& ranges);
    QList<QPair<int, int>> found_ranges() const;
    void set_current_found(int index); // -1: none
    void clear_found();

    // The line (from 1) where the last check or run found an error, marked red until its text
    // changes; 0 clears the mark.
    void set_error_line(int line);
    int error_line() const;

    // The problems the last check found, underlined and marked beside their line numbers, with their
    // texts on hover; they replace the ones marked before.
    void set_problems(const QList<EditorProblem>& problems);
    int problem_count() const { return m_problems.count(); }
    // Counts the changes of the text (never its colours): the same count means the same text.
    int edit_count() const { return m_edit_count; }
    // Moves the cursor to the start of the next (or previous) problem, round the end, and returns its
    // text; empty when there is none.
    QString go_to_problem(bool forward);

    // Completions offered for the word that starts at `word_start` (a character position) and runs to
    // the cursor; nothing is shown when the cursor has left that word or no entry fits what is typed.
    // Up, Down, Page Up and Page Down choose, Enter or Tab puts the choice in place of the word, Escape
    // closes; typing narrows the list.
    void show_completions(const QList<CompletionEntry>& entries, int word_start);
    void show_completion_detail(int index, const QString& signature, const QString& doc);
    void hide_completions();
    CompletionPopup* completion_popup() const { return m_completions; }
    // The signature of the call the cursor is in, with the argument at `current` (from 0) in bold.
    void show_call_tip(const QString& name, const QStringList& params, int current);
    void hide_call_tip();
    bool call_tip_shown() const;
    QString call_tip_text() const; // as plain text, for tests and screen readers
    // A note beside the cursor, such as what a name from a module is.
    void show_note_at_cursor(const QString& text);

    // Folding: the lines under a line that opens a region (code_folding.h) hidden and shown again by a
    // click on the marker beside it. A fold follows the text typed above, below or in it.
    void toggle_fold(int block_number);
    bool is_folded(int block_number) const;

    // Brackets and quotes that close themselves as they are typed (on from the start).
    void set_auto_pairing(bool on);
    bool auto_pairing() const { return m_auto_pairing; }

    // Comments out the selected lines, or the cursor's line, or uncomments them when every non-blank one
    // is a comment already: one undo step.
    void toggle_comment();

  Q_SIGNALS:
    void key_released();
    void mouse_released();
    void pasted();
    void focus_gained();
    void loading_progress(int percent);
    void loading_finished();
    void problems_changed(int count);
    // Help the editor asks of whoever can give it: completions after "." or Ctrl+Space, the chosen
    // completion's detail, the call tip after "(" or "," (again after each change while one shows),
    // and the definition of the name clicked with Ctrl held.
    void completion_wanted();
    void completion_detail_wanted(int index);
    void call_tip_wanted();
    void definition_wanted();

  protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class LineNumberArea;
    void paint_line_numbers(QPaintEvent* event);
    // The problems of the line at a height of the number column, for its tooltip.
    QString problems_at_height(int y) const;
    QTextBlock block_at_gutter_height(int y) const;
    void gutter_clicked(const QPoint& at);
    void apply_folds();
    void unfold_around_cursor();
    int fold_lane_width() const;
    void paint_fold_marker(QPainter& painter, const QRectF& lane, bool folded) const;
    int mark_lane_width() const;
    void update_line_number_area(const QRect& rect, int dy);
    void update_line_number_width();
    int line_number_offset() const;
    void report_visible_blocks();
    QPair<int, int> visible_blocks() const;
    void refresh_extra_selections();
    void load_next_pieces();
    void append_piece(qsizetype length);
    void apply_keys_typed_while_loading();
    void refresh_current_line();
    void refresh_selection_colours();
    void apply_palette();
    void restart_cursor_blink();
    QRect insertion_cursor_rect() const;
    void insert_newline_with_indent();
    // The pairing of brackets and quotes; false when the key is left to type as usual.
    bool pair_key(const QKeyEvent* event);
    bool type_with_pairing(QChar typed);
    bool backspace_pair();
    bool apply_pair_edit(const struct PairEdit& edit);
    bool next_is_inserted_closer() const;
    // The keys the completion list takes while it shows; false for the others.
    bool completion_key(const QKeyEvent* event);
    // After a key has typed: narrows the list, asks for completions or a call tip.
    void after_key(const QKeyEvent* event);
    // The editing keys: pairs, indentation, Enter; false for the keys left to the text area.
    bool edit_key(QKeyEvent* event);
    void accept_completion();
    QString completion_prefix() const; // from the word's start to the cursor; null when the cursor left it
    void place_popups();
    void forget_inserted_closers_elsewhere();
    void shift_lines(bool indent);
    // The lines an edit of the selection touches: a selection that ends at the start of a line leaves
    // that line out. Whole while it spans several lines or covers all of its one line.
    struct SelectedLines {
        QTextBlock first;
        QTextBlock last;
        bool whole = false;
        bool ends_at_line_start = false;
    };
    SelectedLines selected_lines() const;
    // After an edit of whole lines, the selection covers them again, in its old direction.
    void select_lines(const SelectedLines& lines, bool forward);

    LineNumberArea* m_line_numbers;
    PythonHighlighter* m_highlighter;
    EditorColours m_colours;
    EditorProblems m_problems;
    int m_edit_count = 0;
    bool m_auto_pairing = true;
    // Each selects a closer a pair put in, until the cursor leaves its line.
    QList<QTextCursor> m_inserted_closers;
    CompletionPopup* m_completions = nullptr;
    QTextCursor m_completion_start; // at the start of the word being completed
    QLabel* m_call_tip = nullptr;
    bool m_call_tip_wanted = false; // from a "(" or "," until an answer finds no call
    QList<QTextCursor> m_folds;     // at the lines whose regions are folded
    int m_hidden_from = INT_MAX;    // the block numbers the hidden lines lie between
    int m_hidden_to = -1;
    QList<QTextCursor> m_found;
    int m_current_found = -1;
    QString m_pending_text;       // the part of a large text not yet in the document
    qsizetype m_pending_from = 0; // where the next piece starts in it
    std::vector<std::unique_ptr<QKeyEvent>> m_keys_typed_while_loading;
    bool m_found_in_order = true; // starts and ends ascending, which edits keep
    // Qt lays out the block of every extra selection and checks all of them for every painted block,
    // so only the matches in a window around the visible blocks go to setExtraSelections.
    QList<QTextEdit::ExtraSelection> m_selections; // as last handed to setExtraSelections
    int m_window_first = 0;                        // block numbers
    int m_window_last = -1;
    bool m_window_stale = true;
    QTextCursor m_error_line;  // at the marked line; null when none
    QString m_error_line_text; // its text when marked
    QPalette m_base_palette;   // without the current-match selection colours
    bool m_selection_is_current_found = false;
    bool m_applying_palette = false;
    QTimer m_blink;
    bool m_cursor_shown = true;
    QRect m_painted_cursor;
};
