/*
 * Finds plain text in the script, steps through the matches and replaces one or all of them. The
 * match ranges live in the document, while m_find_index tells which one is current, with -1 for
 * none. find_all() is the only place that fills the ranges, and select_found_match() moves the
 * selection, highlight and status together. Ranges are positions in the text as it was searched,
 * so the replace commands search again or clear them after editing.
 */
#include "editor/find_replace.h"

#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/editor_document.h"
#include "ui/editor_pane_view.h"
#include "ui/find_bar.h"

#include <QTextCursor>
#include <QWidget>

FindReplace::FindReplace(Workbench& workbench, QWidget& window, FindBar& bar, EditorDocument& document,
                         EditorPaneView& pane)
    : m_workbench(workbench), m_window(window), m_bar(bar), m_document(document), m_pane(pane) {}

void FindReplace::register_commands(CommandRegistry& commands) {
    commands.add(cmd::focus_find_box)
        .text(QStringLiteral("Find / Replace"))
        .shortcuts(QStringLiteral("Ctrl+F"))
        .on_triggered([this] { focus_find_box(); });
    commands.add(cmd::find_all).on_triggered([this] { find_all(); });
    commands.add(cmd::find_next)
        .text(QStringLiteral("Find Next"))
        .shortcuts(QStringLiteral("F3"))
        .on_triggered([this] { find_next(); });
    commands.add(cmd::replace_next).on_triggered([this] { replace_next(); });
    commands.add(cmd::replace_all).on_triggered([this] { replace_all(); });
    commands.add(cmd::clear_find).on_triggered([this] { clear_find(); });
}

// The bar only reports what the user asked for; these connections lead to the same methods as the
// registered commands.
void FindReplace::wire() {
    connect(&m_bar, &FindBar::find_requested, this, &FindReplace::find_all);
    connect(&m_bar, &FindBar::replace_requested, this, &FindReplace::replace_next);
    connect(&m_bar, &FindBar::clear_requested, this, &FindReplace::clear_find);
}

void FindReplace::focus_find_box() {
    m_bar.open();
}

// Reads m_find_index, so set that first. It counts from 0 and the display from 1: index 0 with
// five matches shows "1 of 5".
void FindReplace::update_find_status(int total) {
    m_bar.show_status(total <= 0 ? QStringLiteral("No matches")
                                 : QStringLiteral("%1 of %2").arg(m_find_index + 1).arg(total));
}

// Accepts any index and wraps it round the matches, so callers can add 1 without checking for the
// end. Returns false, with the index reset to -1, when there are no matches.
bool FindReplace::select_found_match(int index) {
    const auto matches = m_document.found_ranges();
    if (matches.isEmpty()) {
        m_find_index = -1;
        update_find_status(0);
        return false;
    }
    const int count = static_cast<int>(matches.size());
    // C++ keeps the sign of a remainder, hence the second step. With three matches, 3 wraps to 0,
    // and -1 gives -1 + 3 = 2, the last one.
    m_find_index = ((index % count) + count) % count;
    QTextCursor cursor = m_document.cursor();
    cursor.setPosition(matches[m_find_index].second);
    cursor.setPosition(matches[m_find_index].first, QTextCursor::KeepAnchor);
    m_document.set_cursor(cursor); // the selection is the match, the insertion cursor at its start
    m_document.set_current_found(m_find_index);
    m_document.reveal_cursor();
    m_document.take_focus();
    update_find_status(count);
    return true;
}

// Old matches are cleared before the query is looked at, so an empty box removes the highlights
// and blanks the status. Otherwise the first match is selected, or the box flashes if there is
// none.
void FindReplace::find_all() {
    m_document.clear_found();
    m_find_index = -1;
    const QString query = m_bar.query();
    if (query.isEmpty()) {
        m_bar.show_status(QString());
        return;
    }
    m_document.set_found_ranges(find_literal_matches(m_document.text(), query));
    if (!m_document.found_ranges().isEmpty()) {
        select_found_match(0);
        return;
    }
    update_find_status(0);
    flash_find_box();
}

// Guards the commands that need a query. When the box is empty it also opens the bar, so the
// caller just returns and the user can type one.
bool FindReplace::query_missing() {
    if (!m_bar.query().isEmpty()) return false;
    focus_find_box();
    return true;
}

void FindReplace::find_next() {
    if (query_missing()) return;
    // Without stored matches a search runs first. If that finds nothing, find_all() has already
    // shown the status and flashed the box.
    if (m_document.found_ranges().isEmpty()) {
        find_all();
        if (m_document.found_ranges().isEmpty()) return;
    }
    // Next keeps the highlighted matches of the last search, even when the box has changed since.
    select_found_match(m_find_index + 1);
}

// Replaces the current match, searches again and selects a match at the same index. A new search
// is needed because a replacement of another length shifts the later ranges: "a" replaced by "bb"
// moves them on by one.
void FindReplace::replace_next() {
    if (query_missing()) return;
    const QString replacement = m_bar.replacement();
    if (m_document.found_ranges().isEmpty()) {
        find_all();
        if (m_document.found_ranges().isEmpty()) {
            update_find_status(0);
            return;
        }
    }
    const auto matches = m_document.found_ranges();
    const int count = static_cast<int>(matches.size());
    // Kept in a local variable because find_all() below resets m_find_index. No current match
    // means the first one, and the remainder keeps the index within the list.
    const int index = m_find_index < 0 ? 0 : m_find_index % count;
    QTextCursor cursor = m_document.cursor();
    cursor.setPosition(matches[index].first);
    cursor.setPosition(matches[index].second, QTextCursor::KeepAnchor);
    cursor.insertText(replacement); // literally, backslashes and all
    refresh_line_numbers();
    find_all();
    // After the last of three matches is replaced, index 2 is past the two that remain, so the
    // smaller value, 1, is selected.
    const auto remaining = m_document.found_ranges();
    if (!remaining.isEmpty())
        select_found_match(std::min(index, static_cast<int>(remaining.size()) - 1));
    else
        m_bar.show_status(QStringLiteral("Replaced last match. No matches remain."));
}

// The new text is worked out before anything is changed, which gives the count for the question.
// Answering no leaves the script, the highlights and the current match as they were.
void FindReplace::replace_all() {
    if (query_missing()) return;
    const QString query = m_bar.query();
    const QString replacement = m_bar.replacement();
    const QString text = m_document.text();
    int count = 0;
    const QString replaced = replace_all_literal(text, query, replacement, &count);
    if (count == 0) {
        update_find_status(0);
        flash_find_box();
        return;
    }
    // The query and replacement go into one arg() call, so a "%3" typed in the query is shown as
    // typed and not taken for a place to fill in.
    if (!m_workbench.dialogs.ask_yes_no(QStringLiteral("Replace All"),
                                        QStringLiteral("Replace all %1 occurrence(s) of \"%2\" with \"%3\"?")
                                            .arg(count)
                                            .arg(query, replacement)))
        return;
    QTextCursor cursor = m_document.cursor();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(replaced); // one step that Undo takes back
    cursor.endEditBlock();
    refresh_line_numbers();
    // The old ranges point into the text that was just replaced. With them gone and the index at
    // -1, the next Find Next searches afresh.
    m_document.clear_found();
    m_find_index = -1;
    m_bar.show_status(QStringLiteral("Replaced %1 occurrence(s)").arg(count));
}

// Removes the highlights and the selection but leaves the insertion cursor where it is. The cursor
// is a copy, so it must be set back to take effect.
void FindReplace::clear_find() {
    m_document.clear_found();
    QTextCursor cursor = m_document.cursor();
    cursor.clearSelection();
    m_document.set_cursor(cursor);
    m_find_index = -1;
    m_bar.clear();
}

void FindReplace::flash_find_box(const QString& colour) {
    m_bar.flash(colour, FIND_FLASH_MS);
}

void FindReplace::refresh_line_numbers() {
    m_pane.refresh_line_numbers();
}
