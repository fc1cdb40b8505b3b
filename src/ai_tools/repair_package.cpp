/*
 * Turns a failure into an ErrorContext record and renders that record as the plain text handed to
 * an AI assistant. Two builders fill the record, one from a Python syntax error and one from a
 * bare message, and both derive the AI source from the code text. The renderer takes the error and
 * console from the record, but the code block, the environment and the named source from the
 * setting, so the caller must fill both for the same project.
 */
#include "ai_tools/repair_package.h"

#include "ai_tools/ai_source_mark.h"
#include "app/app_identity.h"

#include <QStringList>

namespace {

QString project_file(const QString& current_file) {
    return current_file.isEmpty() ? UNSAVED_SCRIPT_FILE_NAME : current_file;
}

} // namespace

ErrorContext syntax_error_context(const QString& kind, const PythonSyntaxError& error,
                                  const QString& current_file, const QString& code, const QString& console) {
    ErrorContext context;
    context.kind = kind;
    context.file = error.filename.isEmpty() ? project_file(current_file) : error.filename;
    // A negative position becomes 0, the record's value for "none": -1 gives 0, while 7 stays 7.
    context.line = std::max(0, error.lineno);
    context.column = std::max(0, error.offset);
    context.message = error.msg;
    // Trimming drops the indentation too, while column stays as given and is not shifted to match.
    context.faulty_line = error.text.trimmed();
    context.code = code;
    context.console = console;
    context.ai_source = get_ai_source_from_code(code);
    return context;
}

ErrorContext text_error_context(const QString& kind, const QString& message, const QString& current_file,
                                const QString& code, const QString& console) {
    ErrorContext context;
    context.kind = kind;
    // Line, column and faulty_line keep their defaults, since a bare message carries no position.
    context.file = project_file(current_file);
    context.message = message;
    context.code = code;
    context.console = console;
    context.ai_source = get_ai_source_from_code(code);
    return context;
}

QString repair_package_label(const RepairPackageChoice& choice) {
    // With both flags set this test fails and the next one picks the selection label; the default
    // choice stops here.
    if (choice.include_code && !choice.selected_only) return QStringLiteral("Project and error report");
    if (choice.selected_only) return QStringLiteral("Selected code and error report");
    return QStringLiteral("Error report");
}

QString repair_package_text(const ErrorContext& context, const RepairPackageChoice& choice,
                            const RepairPackageSetting& setting) {
    // Only the sentence about continuity gets this phrase; the AI SOURCE line prints the setting's
    // value unchanged.
    const QString target = setting.source == AI_SOURCE_NOT_SET
                               ? QStringLiteral("the AI assistant that created or last modified this project")
                               : setting.source;
    // Each entry ends up as one line after the join, and an empty QString as a blank one. The
    // console goes in whole, with its own line breaks.
    QStringList lines{
        QStringLiteral("Please diagnose and repair this Python project. Return the complete corrected Python "
                       "file."),
        QStringLiteral("For continuity, this report should be sent to %1.").arg(target),
        QString(),
        QStringLiteral("PROJECT FILE: ") + context.file,
        QStringLiteral("AI SOURCE: ") + setting.source,
        QStringLiteral("TESSELLAR: %1 v%2").arg(APP_NAME, APP_VERSION),
        QStringLiteral("PYTHON: ") + setting.python_version,
        QStringLiteral("SYSTEM: ") + setting.system,
        QString(),
        QStringLiteral("ERROR REPORT:"),
        QStringLiteral("Type: ") + context.kind,
        QStringLiteral("Line: ") + QString::number(context.line),
        QStringLiteral("Column: ") + QString::number(context.column),
        QStringLiteral("Problem: ") + context.message,
        QStringLiteral("Faulty code: ") + context.faulty_line,
        QString(),
        QStringLiteral("CONSOLE OUTPUT:"),
        context.console,
    };
    if (choice.include_code) {
        // The flag changes only the heading. The caller must already have put the matching text,
        // selection or whole file, in code_block.
        const QString label =
            choice.selected_only ? QStringLiteral("SELECTED CODE") : QStringLiteral("COMPLETE CURRENT FILE");
        lines << QString() << label + QLatin1Char(':') << QStringLiteral("```python") << setting.code_block
              << QStringLiteral("```");
    }
    lines << QString()
          << QStringLiteral(
                 "Please preserve the original purpose and features, explain the cause briefly, and "
                 "return the full corrected code.");
    return lines.join(QLatin1Char('\n'));
}

QString error_panel_advice(const QString& source) {
    if (source == AI_SOURCE_NOT_SET)
        return QStringLiteral("Copy this error report to the AI assistant that created or last modified this "
                              "project.");
    // One arg call fills both %1 places, because it replaces every occurrence of the
    // lowest-numbered marker.
    return QStringLiteral(
               "This project is marked as being developed with %1. Copy the project and error report "
               "back to %1 for the best continuity.")
        .arg(source);
}
