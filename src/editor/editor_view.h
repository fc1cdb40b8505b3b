#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class EditorPaneView;
class QTimer;
class QWidget;
class Workbench;

// The editor's view and its edit commands: statistics bar, watermark, font size, undo and redo,
// clear, select all, copy, paste, the console's clear and copy, the clean-up commands and the
// right-click menus.
class EditorView final : public QObject {
    Q_OBJECT
  public:
    EditorView(Workbench& workbench, EditorDocument& document, EditorPaneView& pane, ConsoleView& console);

    void register_commands(CommandRegistry& commands);
    // Joins the editor's widgets; its right-click menu places the AI commands.
    void wire();

    // The editor's text as checks and runs see it: trailing white space removed, one newline added,
    // typographic characters replaced.
    QString get_editor_code() const;
    QString get_clipboard_text() const;
    void set_clipboard_text(const QString& data);
    // The editor's selected text with its lines joined by "\n"; empty when nothing is selected.
    QString get_selected_editor_text() const;
    // Replaces the whole editor text as one undoable edit that marks the project changed.
    void replace_whole_text(const QString& text);

    void undo();
    void redo();
    // Comments out the selected lines or the cursor's line, or uncomments them (Ctrl+/).
    void toggle_comment();
    void clear_all();
    void select_all();
    void copy_all();
    void paste_from_ai();
    void increase_font();
    void decrease_font();
    void apply_font();
    void clear_output();
    void copy_output();

    void fix_smart_quotes_in_editor();
    void fix_blank_lines_and_spaces();

    void update_editor_statistics();
    void schedule_editor_statistics();
    void update_editor_watermark();
    void hide_editor_watermark();
    bool editor_watermark_shown() const;
    void update_line_numbers();

    // Filled by the shell with the build estimate of the operations, a floor above this one.
    std::function<std::optional<double>()> estimate_build_seconds;

  Q_SIGNALS:
    // Clear All emptied the script: the project has changed.
    void editor_cleared();
    // Clear Output emptied the console: the timer starts afresh.
    void output_cleared();

  private:
    Workbench& m_workbench;
    EditorDocument& m_document;
    EditorPaneView& m_pane;
    ConsoleView& m_console;
    QTimer* m_statistics_timer;
};
