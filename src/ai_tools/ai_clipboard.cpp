/*
 * Moves code between the editor and the clipboard for use with a chat assistant, and opens the
 * assistants' pages. The copying methods read the selection or the whole script, refuse blank code
 * except in copy_prompt_with_script, and put plain code or a prompt on the clipboard. The pasting
 * methods all start with cleaned_clipboard and stop when it returns nothing, so the script is
 * touched only when there is text to put in. A finished action writes a line to the console, while
 * a refusal is shown in a dialog.
 */
#include "ai_tools/ai_clipboard.h"

#include "ai_tools/ai_requests.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_view.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <QTextCursor>
#include <QWidget>

namespace {

const QString message_title = QStringLiteral("AI Clipboard Tools");

} // namespace

AiClipboard::AiClipboard(Workbench& workbench, QWidget& window, ConsoleView& console,
                         EditorDocument& document, EditorView& editor)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_editor(editor) {}

// Ties each command to its method. The handlers hold a bare `this`, so this object has to live as
// long as the commands can be triggered.
void AiClipboard::register_commands(CommandRegistry& commands) {
    // One action with two labels: the second is the text for the copy_selection_for_ai id.
    commands.add(cmd::copy_selected_code_for_ai)
        .text(QStringLiteral("Copy Selected Code for AI"))
        .text_for(cmd::copy_selection_for_ai, QStringLiteral("Copy Selection for AI"))
        .on_triggered([this] { copy_selected_code_for_ai(); });
    commands.add(cmd::copy_current_script_for_ai)
        .text(QStringLiteral("Copy Current Script for AI"))
        .on_triggered([this] { copy_current_script_for_ai(); });
    commands.add(cmd::copy_ai_prompt_explain)
        .text(QStringLiteral("Copy Explain Prompt"))
        .on_triggered([this] { copy_ai_prompt(QStringLiteral("explain")); });
    commands.add(cmd::copy_ai_prompt_improve)
        .text(QStringLiteral("Copy Improve Prompt"))
        .on_triggered([this] { copy_ai_prompt(QStringLiteral("improve")); });
    commands.add(cmd::copy_ai_prompt_bugs).text(QStringLiteral("Copy Find Bugs Prompt")).on_triggered([this] {
        copy_ai_prompt(QStringLiteral("bugs"));
    });
    commands.add(cmd::copy_ai_prompt_comments)
        .text(QStringLiteral("Copy Add Comments Prompt"))
        .on_triggered([this] { copy_ai_prompt(QStringLiteral("comments")); });
    commands.add(cmd::insert_ai_clipboard_at_cursor)
        .text(QStringLiteral("Insert AI Clipboard at Cursor"))
        .on_triggered([this] { insert_ai_clipboard_at_cursor(); });
    commands.add(cmd::replace_selection_with_ai_clipboard)
        .text(QStringLiteral("Replace Selection with AI Clipboard"))
        .on_triggered([this] { replace_selection_with_ai_clipboard(); });
    commands.add(cmd::replace_whole_script_with_ai_clipboard)
        .text(QStringLiteral("Replace Whole Script with AI Clipboard"))
        .on_triggered([this] { replace_whole_script_with_ai_clipboard(); });
    // One command per provider in the table, told apart by the provider's name within the key. The
    // handler carries its own `name`, because the loop variable is gone by the time it is
    // triggered.
    for (const AiProvider& provider : AI_PROVIDER_URLS)
        commands.add(CommandKey(cmd::open_ai_provider, provider.name))
            .text(provider.name)
            .on_triggered([this, name = provider.name] { open_ai_provider(name); });
}

void AiClipboard::show_message(const QString& text) {
    m_workbench.dialogs.show_information(message_title, text);
}

void AiClipboard::report(const QString& line) {
    m_console.write(line + QLatin1Char('\n'));
}

void AiClipboard::copy_selected_code_for_ai() {
    const QString selected = m_editor.get_selected_editor_text();
    // Trimming serves only this test. What is copied below is the selection as it stands, so the
    // indentation of its first line survives.
    if (selected.trimmed().isEmpty()) {
        show_message(QStringLiteral("No code is selected. Select code first, then try again."));
        return;
    }
    m_editor.set_clipboard_text(selected);
    report(QStringLiteral("Selected code copied to clipboard for AI."));
}

void AiClipboard::copy_current_script_for_ai() {
    const QString code = m_document.text();
    if (code.trimmed().isEmpty()) {
        show_message(QStringLiteral("The editor is empty."));
        return;
    }
    m_editor.set_clipboard_text(code);
    report(QStringLiteral("Current script copied to clipboard for AI."));
}

// Puts the instruction for `action` and the code on the clipboard together. The code is the
// selection, or the whole script when nothing is selected.
void AiClipboard::copy_ai_prompt(const QString& action) {
    const std::optional<AiPrompt> prompt = ai_prompt(action);
    // An action without a prompt ends here silently, with the clipboard as it was.
    if (!prompt) return;
    const QString selected = m_editor.get_selected_editor_text();
    // A selection of white space counts as a selection: it is not replaced by the whole script.
    const QString code = selected.isEmpty() ? m_document.text() : selected;
    // Tested after the choice above, so it covers both sources: with three blanks selected in a
    // long script, `code` is those blanks and the message appears.
    if (code.trimmed().isEmpty()) {
        show_message(QStringLiteral("There is no code to send to AI."));
        return;
    }
    m_editor.set_clipboard_text(ai_prompt_text(prompt->instruction, code));
    report(QStringLiteral("AI prompt copied to clipboard: ") + prompt->instruction);
}

// Unlike copy_ai_prompt it takes the instruction itself, ignores the selection and does not test
// for an empty script.
void AiClipboard::copy_prompt_with_script(const QString& instruction) {
    m_editor.set_clipboard_text(ai_prompt_text(instruction, m_document.text()));
    report(QStringLiteral("AI prompt copied to clipboard: ") + instruction);
}

// The common first step of the three pasting methods. It shows the message itself, so a caller
// that gets nullopt just returns.
std::optional<QString> AiClipboard::cleaned_clipboard() {
    const QString cleaned = clean_ai_code_from_clipboard(m_editor.get_clipboard_text());
    // Tested after cleaning, so an answer that has nothing left once cleaned is treated like an
    // empty clipboard.
    if (cleaned.trimmed().isEmpty()) {
        show_message(QStringLiteral("Clipboard is empty. Copy the AI response first."));
        return std::nullopt;
    }
    return cleaned;
}

void AiClipboard::insert_ai_clipboard_at_cursor() {
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    // Comes before the cursor is taken, so that the position and the edit belong to the whole text
    // and not to a part still being loaded.
    m_document.finish_loading();
    QTextCursor cursor = m_document.cursor();
    // The text goes in at the cursor's moving end: for a selection dragged from 10 to 20 that is
    // 20, for one dragged from 20 to 10 it is 10.
    cursor.clearSelection(); // inserted beside a selection, never over it
    cursor.insertText(*cleaned);
    // `cursor` is a copy that now stands behind the inserted text; the editor's own cursor follows
    // only when it is handed back.
    m_document.set_cursor(cursor);
    m_editor.update_line_numbers();
    report(QStringLiteral("AI clipboard text inserted at cursor."));
}

void AiClipboard::replace_selection_with_ai_clipboard() {
    // The clipboard is tested before the selection, so when both are missing the user hears only
    // about the clipboard.
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    m_document.finish_loading();
    QTextCursor cursor = m_document.cursor();
    if (!cursor.hasSelection()) {
        show_message(QStringLiteral("No code is selected. Select code first, or use Insert at Cursor."));
        return;
    }
    cursor.insertText(*cleaned); // one edit: the selection goes and the answer takes its place
    m_document.set_cursor(cursor);
    m_editor.update_line_numbers();
    report(QStringLiteral("Selected code replaced with AI clipboard text."));
}

void AiClipboard::replace_whole_script_with_ai_clipboard() {
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    // Asked only once there is text to put in; on No the script stays as it was.
    if (!m_workbench.dialogs.ask_yes_no(
            QStringLiteral("Replace Whole Script"),
            QStringLiteral("Replace the entire editor with the current clipboard text "
                           "from AI?")))
        return;
    // Ends the script with one newline however the answer ended: "x = 1" followed by blank lines
    // becomes "x = 1" and a single newline.
    m_editor.replace_whole_text(without_trailing_white_space(*cleaned) + QLatin1Char('\n'));
    // Taken after the replacement, so it belongs to the new text; the user then sees the script
    // from its top.
    QTextCursor start = m_document.cursor();
    start.movePosition(QTextCursor::Start);
    m_document.set_cursor(start);
    m_editor.update_line_numbers();
    report(QStringLiteral("Whole script replaced with AI clipboard text."));
}

// The name is looked up again here, so a caller may pass any name; an unknown one gets a warning
// and no browser is started.
void AiClipboard::open_ai_provider(const QString& provider_name) {
    const std::optional<QString> url = ai_provider_url(provider_name);
    if (!url) {
        m_workbench.dialogs.show_warning(QStringLiteral("AI Provider"),
                                         QStringLiteral("No URL is configured for: ") + provider_name);
        return;
    }
    // An empty string means the page was opened; otherwise it holds the reason, which goes to both
    // the log and the warning.
    const QString failure = m_workbench.shell.open_url(*url);
    if (!failure.isEmpty()) {
        // Not reported as opened when the browser could not be started.
        m_workbench.log.log_event(QStringLiteral("Open AI website failed"), failure);
        m_workbench.dialogs.show_warning(QStringLiteral("AI Provider"),
                                         QStringLiteral("Could not open %1:\n%2").arg(*url, failure));
        return;
    }
    report(QStringLiteral("Opened %1: %2").arg(provider_name, *url));
}
