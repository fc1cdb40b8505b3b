/*
 * Carries out the editor's and console's commands and keeps the statistics bar, watermark and line
 * numbers in step with the text. The constructor prepares the timer and bracket setting; wire()
 * then connects the pane and document and fills the bar for the first time. Edits reach the
 * statistics through the document's text_changed signal and a restartable timer, so a burst of
 * changes leads to one count. Commands that rewrite the whole script do it through a document
 * cursor, which keeps Undo working. Font size and project name come from the shared workbench.
 */
#include "editor/editor_view.h"

#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/editor_pane_view.h"
#include "ui/widget_factory.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTimer>

namespace {

// Serves both as the quiet time before a recount and as the wait after a paste.
constexpr int STATISTICS_DELAY_MS = 120;
constexpr int PASTE_REFRESH_MS = 100;
// The lower limit for both fonts that apply_font() sets.
constexpr int MINIMUM_FONT_SIZE = 8;

} // namespace

EditorView::EditorView(Workbench& workbench, EditorDocument& document, EditorPaneView& pane,
                       ConsoleView& console)
    : m_workbench(workbench), m_document(document), m_pane(pane), m_console(console),
      m_statistics_timer(new QTimer(this)) {
    // Single shot together with restarting makes a debounce: the count runs once, 120 ms after the
    // last change, instead of on every key.
    m_statistics_timer->setSingleShot(true);
    m_statistics_timer->setInterval(STATISTICS_DELAY_MS);
    connect(m_statistics_timer, &QTimer::timeout, this, &EditorView::update_editor_statistics);
    // Set once here for the present value; the connection below only covers later changes.
    m_document.set_auto_pairing(m_workbench.settings.close_brackets);
    connect(&m_workbench.settings, &Settings::changed, this,
            [this] { m_document.set_auto_pairing(m_workbench.settings.close_brackets); });
}

void EditorView::register_commands(CommandRegistry& commands) {
    commands.add(cmd::undo)
        .text(QStringLiteral("Undo"))
        .shortcuts(QStringLiteral("Ctrl+Z"))
        .on_triggered([this] { undo(); });
    commands.add(cmd::redo)
        .text(QStringLiteral("Redo"))
        .shortcuts(QStringLiteral("Ctrl+Y; Ctrl+Shift+Z"))
        .on_triggered([this] { redo(); });
    commands.add(cmd::toggle_comment)
        .text(QStringLiteral("Toggle Comment"))
        .shortcuts(QStringLiteral("Ctrl+/"))
        .on_triggered([this] { toggle_comment(); });
    commands.add(cmd::clear_all).on_triggered([this] { clear_all(); });
    commands.add(cmd::select_all).text(QStringLiteral("Select All")).on_triggered([this] { select_all(); });
    commands.add(cmd::copy_all).text(QStringLiteral("Copy All Script")).on_triggered([this] { copy_all(); });
    commands.add(cmd::paste_from_ai).on_triggered([this] { paste_from_ai(); });
    commands.add(cmd::increase_font).text(QStringLiteral("Increase Font")).on_triggered([this] {
        increase_font();
    });
    commands.add(cmd::decrease_font).text(QStringLiteral("Decrease Font")).on_triggered([this] {
        decrease_font();
    });
    commands.add(cmd::clear_output).text(QStringLiteral("Clear Output")).on_triggered([this] {
        clear_output();
    });
    commands.add(cmd::copy_output).text(QStringLiteral("Copy Output / Console")).on_triggered([this] {
        copy_output();
    });
    commands.add(cmd::fix_smart_quotes_in_editor)
        .text(QStringLiteral("Fix Smart Quotes"))
        .on_triggered([this] { fix_smart_quotes_in_editor(); });
    commands.add(cmd::fix_blank_lines_and_spaces)
        .text(QStringLiteral("Fix Blank Lines / Spaces"))
        .on_triggered([this] { fix_blank_lines_and_spaces(); });
}

// Call after construction, once the pane and document are ready, as it ends by setting fonts and
// statistics at once. Calling it twice would double the connections made with lambdas.
void EditorView::wire() {
    // Line numbers follow the key at once, while the costlier count waits for the timer.
    connect(&m_pane, &EditorPaneView::key_released, this, [this] {
        update_line_numbers();
        schedule_editor_statistics();
    });
    connect(&m_pane, &EditorPaneView::mouse_released, this, &EditorView::update_line_numbers);
    // This wait has its own one-shot, so typing straight after a paste does not put the refresh
    // off as it would with m_statistics_timer.
    connect(&m_pane, &EditorPaneView::pasted, this, [this] {
        QTimer::singleShot(STATISTICS_DELAY_MS, this, [this] {
            update_line_numbers();
            update_editor_statistics();
        });
    });
    connect(&m_pane, &EditorPaneView::focus_gained, this, &EditorView::hide_editor_watermark);
    // update_editor_statistics() skips counting while a text is loading, so this is where a large
    // text gets its first count.
    connect(&m_document, &EditorDocument::loading_finished, this, [this] {
        update_line_numbers();
        update_editor_statistics();
    });
    // Text replaced by a command rather than typed refreshes the bar on the same debounce.
    connect(&m_document, &EditorDocument::text_changed, this, &EditorView::schedule_editor_statistics);

    apply_font();
    update_editor_statistics();
}

// The newline is added after the trim, so the result ends in exactly one: "x = 1" followed by
// spaces and two line ends becomes "x = 1\n". An empty editor gives "\n", not an empty string, so
// callers cannot test for a missing script with isEmpty().
QString EditorView::get_editor_code() const {
    return replace_smart_quotes(without_trailing_white_space(m_document.text()) + QLatin1Char('\n'));
}

QString EditorView::get_clipboard_text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void EditorView::set_clipboard_text(const QString& data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(data);
    // Other pending events also run inside this call, so slots may have changed the editor or the
    // workbench by the time it returns.
    QCoreApplication::processEvents(); // the clipboard owns the text at once
}

QString EditorView::get_selected_editor_text() const {
    return m_document.selected_text();
}

// Only the line numbers are refreshed here; a changed text brings the statistics up to date
// through text_changed.
void EditorView::undo() {
    m_document.undo();
    update_line_numbers();
}

void EditorView::redo() {
    m_document.redo();
    update_line_numbers();
}

void EditorView::toggle_comment() {
    // The command must act on the complete text, not on the part that has arrived so far.
    m_document.finish_loading();
    m_document.toggle_comment();
}

// Loading is finished first so that no late part of a text lands in the emptied editor. The signal
// goes out after the removal, so its listeners find the script already empty.
void EditorView::clear_all() {
    m_document.finish_loading();
    QTextCursor cursor = m_document.cursor();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText(); // one step that Undo brings back
    Q_EMIT editor_cleared();
    update_line_numbers();
    m_console.write(QStringLiteral("Main editor cleared.\n"));
}

void EditorView::select_all() {
    m_pane.select_all();
}

void EditorView::copy_all() {
    m_pane.copy_all();
}

void EditorView::paste_from_ai() {
    m_pane.paste();
    QTimer::singleShot(PASTE_REFRESH_MS, this, &EditorView::update_line_numbers);
}

// Steps of 2 with no upper limit. The size is kept in the workbench, and apply_font() passes it to
// the pane.
void EditorView::increase_font() {
    m_workbench.editor_font_size += 2;
    apply_font();
}

void EditorView::decrease_font() {
    // The limit also catches odd sizes: 9 becomes 8, not 7.
    m_workbench.editor_font_size = std::max(MINIMUM_FONT_SIZE, m_workbench.editor_font_size - 2);
    apply_font();
}

// The second font is one size smaller, within the same limit: 12 gives 12 and 11, while 8 gives 8
// for both.
void EditorView::apply_font() {
    m_pane.set_fonts(code_font(m_workbench.editor_font_size),
                     code_font(std::max(MINIMUM_FONT_SIZE, m_workbench.editor_font_size - 1)));
}

void EditorView::clear_output() {
    // Sent before the console is emptied, so directly connected listeners still find the old
    // output there.
    Q_EMIT output_cleared();
    m_console.clear();
}

// Output of nothing but white space counts as empty and leaves the clipboard alone. The text is
// read before the confirmation is written, so the confirmation is not part of the copy.
void EditorView::copy_output() {
    const QString text = without_trailing_white_space(m_console.text());
    if (text.isEmpty()) {
        m_workbench.dialogs.show_information(QStringLiteral("Copy Output"),
                                             QStringLiteral("Output / Console is empty."));
        return;
    }
    set_clipboard_text(text);
    m_console.write(QStringLiteral("\n[Output / Console copied to clipboard]\n"));
}

void EditorView::replace_whole_text(const QString& text) {
    QTextCursor cursor = m_document.cursor();
    // Inserting over a selection both removes and adds text; the edit block makes them one Undo
    // step. The cursor is a copy, so the editor's own selection is not set to the whole document.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void EditorView::fix_smart_quotes_in_editor() {
    const QString current = m_document.text();
    const QString fixed = replace_smart_quotes(current);
    // An unchanged text is not written back, so a run that finds nothing adds no Undo step and
    // does not mark a change.
    if (fixed != current) {
        replace_whole_text(fixed);
        m_console.write(QStringLiteral("Smart quotes and odd punctuation replaced.\n"));
    } else {
        m_console.write(QStringLiteral("No smart quotes found.\n"));
    }
    update_line_numbers();
}

void EditorView::fix_blank_lines_and_spaces() {
    const CleanupResult result = fix_blank_lines_and_spaces_text(m_document.text());
    replace_whole_text(result.text); // always, so the project counts as modified
    // The changed flag only chooses the message; it has no say in whether the text is replaced.
    m_console.write(result.changed ? QStringLiteral("Blank lines and trailing spaces cleaned.\n")
                                   : QStringLiteral("No blank line / trailing space problems found.\n"));
    update_line_numbers();
}

// Gathers the counts, project name and build estimate into one line, then settles the watermark
// for the same text. For a comment, an empty line and "x = 1", the bar shows 3 total, 1 code and 2
// blank or comment lines.
void EditorView::update_editor_statistics() {
    if (m_document.loading()) {
        hide_editor_watermark(); // a text is arriving: nothing to welcome the user to
        return;                  // counted once the whole text is in
    }
    const QString code = m_document.text();
    const CodeCounts counts = analyse_editor_code(code);
    const QString project = m_workbench.current_file.isEmpty()
                                ? QStringLiteral("Unsaved project")
                                : QFileInfo(m_workbench.current_file).fileName();
    std::optional<double> estimate;
    // estimate_build_seconds is filled from outside. Calling it while still empty throws
    // std::bad_function_call, which is caught here too, so the bar works before the shell has set
    // it.
    try {
        estimate = estimate_build_seconds();
    } catch (const std::exception&) {
        estimate.reset(); // the fallback formula stands in
    }
    m_pane.show_statistics(
        QStringLiteral(
            "Project: %1   |   Total lines: %2   |   Code lines: %3   |   Blank/comments: %4   |   "
            "Estimated build: %5")
            .arg(project)
            .arg(counts.total)
            .arg(counts.code_lines)
            .arg(counts.blank_or_comment)
            .arg(estimated_build_text(code, estimate)));
    update_editor_watermark();
}

void EditorView::schedule_editor_statistics() {
    m_statistics_timer->start(); // restarting replaces a pending refresh
}

// Trimmed text decides, so a script of only spaces and line ends still shows the watermark. The
// last argument is true for every theme except "night".
void EditorView::update_editor_watermark() {
    if (!m_document.text().trimmed().isEmpty()) {
        m_pane.hide_watermark();
        return;
    }
    m_pane.show_watermark(worded(wording::editor_watermark, m_workbench.host.os_family),
                          m_workbench.current_theme != QLatin1String("night"));
}

// Hides it whatever the script holds, as on gaining focus. It can return at the next
// update_editor_watermark() if the script is still blank.
void EditorView::hide_editor_watermark() {
    m_pane.hide_watermark();
}

bool EditorView::editor_watermark_shown() const {
    return m_pane.watermark_shown();
}

void EditorView::update_line_numbers() {
    m_pane.refresh_line_numbers();
}
