#include "operations/syntax_check.h"

#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_view.h"
#include "operations/syntax_diagnosis.h"
#include "platform/failure.h"
#include "ui/code_editor.h"
#include "ui/console_output.h"
#include "ui/main_window.h"
#include "ui/theme_controller.h"

SyntaxCheck::SyntaxCheck(Workbench& workbench, MainWindow& window, ThemeController& themes,
                         EditorView& editor)
    : m_workbench(workbench), m_window(window), m_themes(themes), m_editor(editor) {}

QString SyntaxCheck::check_filename() const {
    return m_workbench.current_file.isEmpty() ? QStringLiteral("editor_code.py") : m_workbench.current_file;
}

QString SyntaxCheck::open_example_name() const {
    return built_in_example_for_path && !m_workbench.current_file.isEmpty()
               ? built_in_example_for_path(m_workbench.current_file)
               : QString();
}

std::optional<PythonSyntaxError> SyntaxCheck::compile(const QString& code, const QString& filename) {
    return m_workbench.python.compile_check(code.toUtf8(), filename);
}

void SyntaxCheck::check_syntax_only() {
    QPlainTextEdit* console = m_window.views().output_area;
    const QString code = m_editor.get_editor_code();
    console_clear(console);
    const std::optional<PythonSyntaxError> error = compile(code, check_filename());
    if (!error) {
        m_window.views().text_area->set_error_line(0);
        console_write(console, QStringLiteral("Syntax check passed. No Python syntax errors found.\n"));
        console_write(console, QStringLiteral("Tessellar found no syntax problem to repair.\n"));
        return;
    }
    const QString title = QStringLiteral("Syntax check failed");
    const QString error_text = python_error_text(*error);
    if (!is_syntax_error(*error)) {
        console_write(console, QStringLiteral("Syntax check failed:\n%1\n").arg(error_text));
        console_write(console, QStringLiteral("Tessellar could not automatically repair this non-syntax "
                                              "error. See the log for details.\n"));
        m_workbench.log.log_exception(title, OperationFailure(error->kind, error_text));
        return;
    }
    console_write(console, syntax_error_report(*error, code, open_example_name()));
    if (set_last_error_context) set_last_error_context(QStringLiteral("Syntax Error"), *error, code);
    if (show_ai_error_panel) show_ai_error_panel();
    // The log names it the way Python's own traceback would.
    m_workbench.log.log_exception(title, OperationFailure(QStringLiteral("SyntaxError"), error_text));
}

bool SyntaxCheck::editor_syntax_ok(bool show_success) {
    QPlainTextEdit* console = m_window.views().output_area;
    const std::optional<PythonSyntaxError> error = compile(m_editor.get_editor_code(), check_filename());
    if (!error) {
        if (show_success)
            console_write(console, QStringLiteral("Syntax check passed. Build may continue.\n"));
        return true;
    }
    const QString title = QStringLiteral("Build stopped");
    console_clear(console);
    if (!is_syntax_error(*error)) {
        const QString error_text = python_error_text(*error);
        console_write(console,
                      QStringLiteral("--- Build stopped: syntax check failed ---\n%1\n").arg(error_text));
        m_workbench.dialogs.show_error(title, QStringLiteral("Syntax check failed:\n\n%1").arg(error_text));
        return false;
    }
    m_themes.set_console_state(QStringLiteral("error"));
    console_write(console, build_stopped_report(*error));
    m_workbench.dialogs.show_error(title, worded(wording::build_syntax_error, m_workbench.host.os_family));
    return false;
}

SourceValidation SyntaxCheck::validate_python_source(const QString& code, const QString& filename) {
    const QString checked = replace_smart_quotes(without_trailing_white_space(code) + QLatin1Char('\n'));
    std::optional<PythonSyntaxError> error = compile(checked, filename);
    if (!error) return {};
    if (!is_syntax_error(*error)) throw OperationFailure(error->kind, python_error_text(*error));
    return {false, std::move(error)};
}
