#pragma once

#include "ai_tools/repair_package.h"
#include "platform/python_runtime.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AiClipboard;
class AiSource;
class EditorView;
class MainWindow;
class Workbench;

// The last failure as a record, the repair package built from it, and the "Code Error Assistance"
// panel that offers it.
class ErrorAssistance final {
  public:
    ErrorAssistance(Workbench& workbench, MainWindow& window, EditorView& editor, AiSource& source,
                    AiClipboard& clipboard);

    void wire();

    // Code and console default to the editor's and the console's whole text now.
    const ErrorContext& set_last_error_context(const QString& kind, const PythonSyntaxError& error,
                                               std::optional<QString> code = std::nullopt,
                                               std::optional<QString> console_text = std::nullopt);
    const ErrorContext& set_last_error_context(const QString& kind, const QString& error,
                                               std::optional<QString> code = std::nullopt,
                                               std::optional<QString> console_text = std::nullopt);

    QString build_ai_repair_package(bool include_code = true, bool selected_only = false);
    void copy_ai_repair_package(bool include_code = true, bool selected_only = false);
    void go_to_error_line();
    void show_ai_error_panel(const QString& title = QStringLiteral("Tessellar could not run this script"));
    void close_ai_error_panel();
    QWidget* ai_error_panel() const { return m_panel; }

  private:
    QString editor_code() const;
    QString console_text() const;
    const ErrorContext& store(ErrorContext context);

    Workbench& m_workbench;
    MainWindow& m_window;
    EditorView& m_editor;
    AiSource& m_source;
    AiClipboard& m_clipboard;
    QPointer<QWidget> m_panel;
};
