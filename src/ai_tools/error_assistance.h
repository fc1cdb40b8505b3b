#pragma once

#include "ai_tools/ai_error_panel.h"
#include "ai_tools/repair_package.h"
#include "platform/python_runtime.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AiClipboard;
class AiSource;
class CommandRegistry;
class ConsoleView;
class EditorDocument;
class EditorView;
class QWidget;
class Workbench;

// Where in the script a failure other than a syntax error arose, when that is known.
struct ErrorPlace {
    int line = 0;   // from 1
    int column = 0; // from 1; 0 when none
    QString faulty_line;
};

// The last failure as a record, the repair package built from it, and the "Code Error Assistance"
// panel that offers it.
class ErrorAssistance final {
  public:
    ErrorAssistance(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                    EditorView& editor, AiSource& source, AiClipboard& clipboard);

    void register_commands(CommandRegistry& commands);

    // Code and console default to the editor's and the console's whole text now.
    const ErrorContext& set_last_error_context(const QString& kind, const PythonSyntaxError& error,
                                               std::optional<QString> code = std::nullopt,
                                               std::optional<QString> console_text = std::nullopt);
    const ErrorContext& set_last_error_context(const QString& kind, const QString& error,
                                               std::optional<QString> code = std::nullopt,
                                               std::optional<QString> console_text = std::nullopt);
    const ErrorContext& set_last_error_context(const QString& kind, const QString& error,
                                               const ErrorPlace& place, std::optional<QString> code,
                                               std::optional<QString> console_text);
    // Counts the errors recorded, so that an answer arriving late can tell whether its error is still
    // the last one.
    int error_serial() const { return m_serial; }
    // Offers a way out of error number `serial` in the panel, now and whenever it shows that error;
    // false when another error has been recorded since.
    bool offer_fix(int serial, const AiErrorPanelFix& fix);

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
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    EditorView& m_editor;
    AiSource& m_source;
    AiClipboard& m_clipboard;
    QPointer<QWidget> m_panel;
    int m_serial = 0;
    std::optional<AiErrorPanelFix> m_fix; // for the last error recorded
};
