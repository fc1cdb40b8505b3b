#pragma once

#include <QString>

#include <optional>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class EditorView;
class QWidget;
class Workbench;

// Code goes to a chat assistant and its answer comes back only through the clipboard; the assistants'
// pages open in the user's browser.
class AiClipboard final {
  public:
    AiClipboard(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                EditorView& editor);

    void register_commands(CommandRegistry& commands);

    void copy_selected_code_for_ai();
    void copy_current_script_for_ai();
    // action: "explain", "improve", "bugs" or "comments".
    void copy_ai_prompt(const QString& action);
    // A prompt of the workbench's own making, with the whole script.
    void copy_prompt_with_script(const QString& instruction);
    void insert_ai_clipboard_at_cursor();
    void replace_selection_with_ai_clipboard();
    void replace_whole_script_with_ai_clipboard();
    void open_ai_provider(const QString& provider_name);

  private:
    // The clipboard's answer without its fence; absent (after saying so) when there is none.
    std::optional<QString> cleaned_clipboard();
    void show_message(const QString& text);
    void report(const QString& line);

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    EditorView& m_editor;
};
