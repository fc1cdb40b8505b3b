#include "editor/find_replace.h"

#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_text.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>

namespace {

// Escape in the find box clears the search and then goes on to the box's own handling.
class EscapeClears final : public QObject {
  public:
    EscapeClears(QObject* parent, FindReplace& find) : QObject(parent), m_find(find) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_find.clear_find();
        return false;
    }

  private:
    FindReplace& m_find;
};

} // namespace

FindReplace::FindReplace(Workbench& workbench, MainWindow& window)
    : m_workbench(workbench), m_window(window), m_views(window.views()) {}

void FindReplace::wire() {
    m_window.connect_command(QStringLiteral("focus_find_box"), [this] { focus_find_box(); });
    m_window.connect_command(QStringLiteral("find_all"), [this] { find_all(); });
    m_window.connect_command(QStringLiteral("find_next"), [this] { find_next(); });
    m_window.connect_command(QStringLiteral("replace_next"), [this] { replace_next(); });
    m_window.connect_command(QStringLiteral("replace_all"), [this] { replace_all(); });
    m_window.connect_command(QStringLiteral("clear_find"), [this] { clear_find(); });

    connect(m_views.find_entry, &QLineEdit::returnPressed, this, &FindReplace::find_all);
    connect(m_views.replace_entry, &QLineEdit::returnPressed, this, &FindReplace::replace_next);
    m_views.find_entry->installEventFilter(new EscapeClears(m_views.find_entry, *this));
    // Ctrl+H in the editor opens the row with the focus in the replace box. Ctrl+F and F3 are the
    // Edit menu's shortcuts and work from the editor and both boxes alike.
    auto* replace_shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+H")), m_views.text_area);
    replace_shortcut->setContext(Qt::WidgetShortcut);
    connect(replace_shortcut, &QShortcut::activated, this, [this] {
        focus_find_box();
        m_views.replace_entry->setFocus();
    });
}

void FindReplace::focus_find_box() {
    if (!m_views.button_frame2->isVisible()) m_views.button_frame2->show();
    m_views.find_entry->setFocus();
    m_views.find_entry->selectAll();
}

void FindReplace::update_find_status(int total) {
    m_views.find_status_label->setText(total <= 0
                                           ? QStringLiteral("No matches")
                                           : QStringLiteral("%1 of %2").arg(m_find_index + 1).arg(total));
}

bool FindReplace::select_found_match(int index) {
    CodeEditor* editor = m_views.text_area;
    const auto matches = editor->found_ranges();
    if (matches.isEmpty()) {
        m_find_index = -1;
        update_find_status(0);
        return false;
    }
    const int count = static_cast<int>(matches.size());
    m_find_index = ((index % count) + count) % count;
    QTextCursor cursor(editor->document());
    cursor.setPosition(matches[m_find_index].second);
    cursor.setPosition(matches[m_find_index].first, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor); // the selection is the match, the insertion cursor at its start
    editor->set_current_found(m_find_index);
    editor->ensureCursorVisible();
    editor->setFocus();
    update_find_status(count);
    return true;
}

void FindReplace::find_all() {
    CodeEditor* editor = m_views.text_area;
    editor->clear_found();
    m_find_index = -1;
    const QString query = m_views.find_entry->text();
    if (query.isEmpty()) {
        m_views.find_status_label->clear();
        return;
    }
    editor->set_found_ranges(find_literal_matches(editor_plain_text(editor), query));
    if (!editor->found_ranges().isEmpty()) {
        select_found_match(0);
        return;
    }
    update_find_status(0);
    flash_find_box();
}

bool FindReplace::query_missing() {
    if (!m_views.find_entry->text().isEmpty()) return false;
    focus_find_box();
    return true;
}

void FindReplace::find_next() {
    if (query_missing()) return;
    if (m_views.text_area->found_ranges().isEmpty()) {
        find_all();
        if (m_views.text_area->found_ranges().isEmpty()) return;
    }
    // Next keeps the highlighted matches of the last search, even when the box has changed since.
    select_found_match(m_find_index + 1);
}

void FindReplace::replace_next() {
    if (query_missing()) return;
    CodeEditor* editor = m_views.text_area;
    const QString replacement = m_views.replace_entry->text();
    if (editor->found_ranges().isEmpty()) {
        find_all();
        if (editor->found_ranges().isEmpty()) {
            update_find_status(0);
            return;
        }
    }
    const auto matches = editor->found_ranges();
    const int count = static_cast<int>(matches.size());
    const int index = m_find_index < 0 ? 0 : m_find_index % count;
    QTextCursor cursor(editor->document());
    cursor.setPosition(matches[index].first);
    cursor.setPosition(matches[index].second, QTextCursor::KeepAnchor);
    cursor.insertText(replacement); // literally, backslashes and all
    refresh_line_numbers();
    find_all();
    const auto remaining = editor->found_ranges();
    if (!remaining.isEmpty())
        select_found_match(std::min(index, static_cast<int>(remaining.size()) - 1));
    else
        m_views.find_status_label->setText(QStringLiteral("Replaced last match. No matches remain."));
}

void FindReplace::replace_all() {
    if (query_missing()) return;
    CodeEditor* editor = m_views.text_area;
    const QString query = m_views.find_entry->text();
    const QString replacement = m_views.replace_entry->text();
    const QString text = editor_plain_text(editor);
    int count = 0;
    const QString replaced = replace_all_literal(text, query, replacement, &count);
    if (count == 0) {
        update_find_status(0);
        flash_find_box();
        return;
    }
    if (!m_workbench.dialogs.ask_yes_no(QStringLiteral("Replace All"),
                                        QStringLiteral("Replace all %1 occurrence(s) of \"%2\" with \"%3\"?")
                                            .arg(count)
                                            .arg(query, replacement)))
        return;
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(replaced); // one step that Undo takes back
    cursor.endEditBlock();
    refresh_line_numbers();
    editor->clear_found();
    m_find_index = -1;
    m_views.find_status_label->setText(QStringLiteral("Replaced %1 occurrence(s)").arg(count));
}

void FindReplace::clear_find() {
    CodeEditor* editor = m_views.text_area;
    editor->clear_found();
    QTextCursor cursor = editor->textCursor();
    cursor.clearSelection();
    editor->setTextCursor(cursor);
    m_find_index = -1;
    m_views.find_entry->clear();
    m_views.replace_entry->clear();
    m_views.find_status_label->clear();
}

void FindReplace::flash_find_box(const QString& colour) {
    QLineEdit* box = m_views.find_entry;
    const QString previous = box->property("unflashed_style").isValid()
                                 ? box->property("unflashed_style").toString()
                                 : box->styleSheet();
    box->setProperty("unflashed_style", previous);
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colour));
    QTimer::singleShot(FIND_FLASH_MS, box, [box] {
        box->setStyleSheet(box->property("unflashed_style").toString());
        box->setProperty("unflashed_style", QVariant());
    });
}

void FindReplace::refresh_line_numbers() {
    if (m_views.line_numbers) m_views.line_numbers->update();
}
