#pragma once

#include "platform/python_runtime.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CommandRegistry;
class EditorView;
class ConsoleView;
class EditorDocument;
class QWidget;
class ThemeController;
class Workbench;

struct SourceValidation {
    bool valid = true;
    std::optional<PythonSyntaxError> error; // set only when not valid
};

// The syntax check without running anything: the Check Syntax action, the gate in front of the
// builds and the validation of example sources.
class SyntaxCheck final : public QObject {
    Q_OBJECT
  public:
    SyntaxCheck(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                ThemeController& themes, EditorView& editor);
    void register_commands(CommandRegistry& commands);

    void check_syntax_only();
    // True only when the editor's script compiles.
    bool editor_syntax_ok(bool show_success = false);
    // Syntax errors come back as a result; any other compiler failure is thrown as OperationFailure.
    SourceValidation validate_python_source(const QString& code,
                                            const QString& filename = QStringLiteral("example.py"));

    // Filled by the shell with the examples' catalogue, a floor above this one: the built-in example
    // the path is, or empty.
    std::function<QString(const QString& path)> built_in_example_for_path;

    // The built-in example the open file is, or empty (an unsaved script never is one).
    QString open_example_name() const;

    // Check Syntax found a syntax error in the editor's code.
    Q_SIGNAL void syntax_error_found(const QString& kind, const PythonSyntaxError& error,
                                     const QString& code);

  private:
    QString check_filename() const;
    std::optional<PythonSyntaxError> compile(const QString& code, const QString& filename);

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ThemeController& m_themes;
    EditorView& m_editor;
};
