#include "ai_tools/ai_clipboard.h"

#include "ai_tools/ai_requests.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_text.h"
#include "editor/editor_view.h"
#include "ui/code_editor.h"
#include "ui/console_output.h"
#include "ui/main_window.h"

#include <QTextCursor>

namespace {

const QString message_title = QStringLiteral("AI Clipboard Tools");

} // namespace

AiClipboard::AiClipboard(Workbench& workbench, MainWindow& window, EditorView& editor)
    : m_workbench(workbench), m_window(window), m_editor(editor) {}

void AiClipboard::wire() {
    MainWindow& w = m_window;
    w.connect_command(QStringLiteral("copy_selected_code_for_ai"), [this] { copy_selected_code_for_ai(); });
    w.connect_command(QStringLiteral("copy_current_script_for_ai"), [this] { copy_current_script_for_ai(); });
    for (const AiPrompt& prompt : AI_PROMPTS)
        w.connect_command(QStringLiteral("copy_ai_prompt:") + prompt.key,
                          [this, key = prompt.key] { copy_ai_prompt(key); });
    w.connect_command(QStringLiteral("insert_ai_clipboard_at_cursor"),
                      [this] { insert_ai_clipboard_at_cursor(); });
    w.connect_command(QStringLiteral("replace_selection_with_ai_clipboard"),
                      [this] { replace_selection_with_ai_clipboard(); });
    w.connect_command(QStringLiteral("replace_whole_script_with_ai_clipboard"),
                      [this] { replace_whole_script_with_ai_clipboard(); });
    for (const AiProvider& provider : AI_PROVIDER_URLS)
        w.connect_command(QStringLiteral("open_ai_provider:") + provider.name,
                          [this, name = provider.name] { open_ai_provider(name); });
}

void AiClipboard::show_message(const QString& text) {
    m_workbench.dialogs.show_information(message_title, text);
}

void AiClipboard::report(const QString& line) {
    console_write(m_window.views().output_area, line + QLatin1Char('\n'));
}

void AiClipboard::copy_selected_code_for_ai() {
    const QString selected = m_editor.get_selected_editor_text();
    if (selected.trimmed().isEmpty()) {
        show_message(QStringLiteral("No code is selected. Select code first, then try again."));
        return;
    }
    m_editor.set_clipboard_text(selected);
    report(QStringLiteral("Selected code copied to clipboard for AI."));
}

void AiClipboard::copy_current_script_for_ai() {
    const QString code = editor_plain_text(m_window.views().text_area);
    if (code.trimmed().isEmpty()) {
        show_message(QStringLiteral("The editor is empty."));
        return;
    }
    m_editor.set_clipboard_text(code);
    report(QStringLiteral("Current script copied to clipboard for AI."));
}

void AiClipboard::copy_ai_prompt(const QString& action) {
    const std::optional<AiPrompt> prompt = ai_prompt(action);
    if (!prompt) return;
    const QString selected = m_editor.get_selected_editor_text();
    // A selection of white space counts as a selection: it is not replaced by the whole script.
    const QString code = selected.isEmpty() ? editor_plain_text(m_window.views().text_area) : selected;
    if (code.trimmed().isEmpty()) {
        show_message(QStringLiteral("There is no code to send to AI."));
        return;
    }
    m_editor.set_clipboard_text(ai_prompt_text(prompt->instruction, code));
    report(QStringLiteral("AI prompt copied to clipboard: ") + prompt->instruction);
}

std::optional<QString> AiClipboard::cleaned_clipboard() {
    const QString cleaned = clean_ai_code_from_clipboard(m_editor.get_clipboard_text());
    if (cleaned.trimmed().isEmpty()) {
        show_message(QStringLiteral("Clipboard is empty. Copy the AI response first."));
        return std::nullopt;
    }
    return cleaned;
}

void AiClipboard::insert_ai_clipboard_at_cursor() {
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    CodeEditor* editor = m_window.views().text_area;
    editor->finish_loading();
    QTextCursor cursor = editor->textCursor();
    cursor.clearSelection(); // inserted beside a selection, never over it
    cursor.insertText(*cleaned);
    editor->setTextCursor(cursor);
    m_editor.update_line_numbers();
    report(QStringLiteral("AI clipboard text inserted at cursor."));
}

void AiClipboard::replace_selection_with_ai_clipboard() {
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    CodeEditor* editor = m_window.views().text_area;
    editor->finish_loading();
    QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection()) {
        show_message(QStringLiteral("No code is selected. Select code first, or use Insert at Cursor."));
        return;
    }
    cursor.insertText(*cleaned); // one edit: the selection goes and the answer takes its place
    editor->setTextCursor(cursor);
    m_editor.update_line_numbers();
    report(QStringLiteral("Selected code replaced with AI clipboard text."));
}

void AiClipboard::replace_whole_script_with_ai_clipboard() {
    const std::optional<QString> cleaned = cleaned_clipboard();
    if (!cleaned) return;
    if (!m_workbench.dialogs.ask_yes_no(
            QStringLiteral("Replace Whole Script"),
            QStringLiteral("Replace the entire editor with the current clipboard text "
                           "from AI?")))
        return;
    m_editor.replace_whole_text(without_trailing_white_space(*cleaned) + QLatin1Char('\n'));
    QTextCursor start = m_window.views().text_area->textCursor();
    start.movePosition(QTextCursor::Start);
    m_window.views().text_area->setTextCursor(start);
    m_editor.update_line_numbers();
    report(QStringLiteral("Whole script replaced with AI clipboard text."));
}

void AiClipboard::open_ai_provider(const QString& provider_name) {
    const std::optional<QString> url = ai_provider_url(provider_name);
    if (!url) {
        m_workbench.dialogs.show_warning(QStringLiteral("AI Provider"),
                                         QStringLiteral("No URL is configured for: ") + provider_name);
        return;
    }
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
