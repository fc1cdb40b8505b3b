/*
 * Compiles Python text without running it and decides where the outcome is shown. The entry points
 * share compile(), where an empty result means that the text compiled, and then split syntax
 * errors from other compiler failures. The command writes to the console and log, and emits a
 * signal for a syntax error. The build gate answers with a bool, backed by console text and a
 * dialog, while source validation leaves the window alone and returns or throws.
 */
#include "operations/syntax_check.h"

#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_view.h"
#include "operations/syntax_diagnosis.h"
#include "platform/failure.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/theme_controller.h"
#include <QWidget>

SyntaxCheck::SyntaxCheck(Workbench& workbench, QWidget& window, ConsoleView& console,
                         EditorDocument& document, ThemeController& themes, EditorView& editor)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_themes(themes),
      m_editor(editor) {}

void SyntaxCheck::register_commands(CommandRegistry& commands) {
    commands.add(cmd::check_syntax_only).text(QStringLiteral("Check Syntax")).on_triggered([this] {
        check_syntax_only();
    });
}

QString SyntaxCheck::check_filename() const {
    return m_workbench.current_file.isEmpty() ? QStringLiteral("editor_code.py") : m_workbench.current_file;
}

// built_in_example_for_path must be set before this runs with a file open: calling an empty
// std::function throws std::bad_function_call.
QString SyntaxCheck::open_example_name() const {
    return !m_workbench.current_file.isEmpty() ? built_in_example_for_path(m_workbench.current_file)
                                               : QString();
}

std::optional<PythonSyntaxError> SyntaxCheck::compile(const QString& code, const QString& filename) {
    return m_workbench.python.compile_check(code.toUtf8(), filename);
}

void SyntaxCheck::check_syntax_only() {
    // Read once, so the text compiled, the one diagnosed and the one sent with the signal are the
    // same.
    const QString code = m_editor.get_editor_code();
    m_console.clear();
    const std::optional<PythonSyntaxError> error = compile(code, check_filename());
    if (!error) {
        m_document.set_error_line(0);
        m_console.write(QStringLiteral("Syntax check passed. No Python syntax errors found.\n"));
        m_console.write(QStringLiteral("Tessellar found no syntax problem to repair.\n"));
        return;
    }
    const QString title = QStringLiteral("Syntax check failed");
    const QString error_text = python_error_text(*error);
    // Failures that are not syntax errors leave here: they are logged under their own kind, and
    // neither the diagnosis nor the signal follows.
    if (!is_syntax_error(*error)) {
        m_console.write(QStringLiteral("Syntax check failed:\n%1\n").arg(error_text));
        m_console.write(QStringLiteral("Tessellar could not automatically repair this non-syntax "
                                       "error. See the log for details.\n"));
        m_workbench.log.log_exception(title, OperationFailure(error->kind, error_text));
        return;
    }
    m_console.write(syntax_error_report(*error, code, open_example_name()));
    Q_EMIT syntax_error_found(QStringLiteral("Syntax Error"), *error, code);
    // The log names it the way Python's own traceback would.
    m_workbench.log.log_exception(title, OperationFailure(QStringLiteral("SyntaxError"), error_text));
}

// A pass leaves the console's earlier text in place and adds a line only when show_success is set.
// A failure clears the console first, and returns false after the dialog call whichever kind of
// error it was.
bool SyntaxCheck::editor_syntax_ok(bool show_success) {
    const std::optional<PythonSyntaxError> error = compile(m_editor.get_editor_code(), check_filename());
    if (!error) {
        if (show_success) m_console.write(QStringLiteral("Syntax check passed. Build may continue.\n"));
        return true;
    }
    const QString title = QStringLiteral("Build stopped");
    m_console.clear();
    if (!is_syntax_error(*error)) {
        const QString error_text = python_error_text(*error);
        m_console.write(QStringLiteral("--- Build stopped: syntax check failed ---\n%1\n").arg(error_text));
        m_workbench.dialogs.show_error(title, QStringLiteral("Syntax check failed:\n\n%1").arg(error_text));
        return false;
    }
    m_themes.set_console_state(QStringLiteral("error"));
    m_console.write(build_stopped_report(*error));
    m_workbench.dialogs.show_error(title, worded(wording::build_syntax_error, m_workbench.host.os_family));
    return false;
}

SourceValidation SyntaxCheck::validate_python_source(const QString& code, const QString& filename) {
    // A normalised copy is compiled, so the positions in a returned error refer to that copy, not
    // to the caller's text.
    const QString checked = replace_smart_quotes(without_trailing_white_space(code) + QLatin1Char('\n'));
    std::optional<PythonSyntaxError> error = compile(checked, filename);
    if (!error) return {};
    if (!is_syntax_error(*error)) throw OperationFailure(error->kind, python_error_text(*error));
    // Here valid is false and error is set; the empty result returned above keeps the defaults,
    // valid with no error.
    return {false, std::move(error)};
}
