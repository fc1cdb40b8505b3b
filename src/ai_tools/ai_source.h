#pragma once

#include "app/json_file_form.h"

#include <QString>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class EditorView;
class QWidget;
class ProjectHeader;
class Workbench;

// The "# AI Source: name" mark of the script, shown in the header and set from the AI menu, and the
// history of AI-related actions.
class AiSource final {
  public:
    AiSource(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
             ProjectHeader& header, EditorView& editor);

    void register_commands(CommandRegistry& commands);

    // The source the editor's script names; "Not Set" when unmarked.
    QString get_ai_source_from_code() const;
    // Shows the editor's source in the header and returns it.
    QString update_ai_source_display();
    // A name, "Other..." (asks for one) or "Remove AI Source".
    void set_project_ai_source(const QString& source);
    void show_current_ai_source();

    Json load_ai_history() const;
    // Failures to store it are logged and otherwise ignored.
    void record_ai_action(const QString& action, const QString& details = {});
    void show_ai_repair_history();

  private:
    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ProjectHeader& m_header;
    EditorView& m_editor;
};
