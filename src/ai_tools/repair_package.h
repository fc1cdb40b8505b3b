#pragma once

#include "app/error_context.h"
#include "platform/python_runtime.h"

#include <QString>

inline const QString UNSAVED_SCRIPT_FILE_NAME = QStringLiteral("editor_code.py");

// A compiler verdict: its file name (else the project's, else "editor_code.py"), line, column,
// message alone and the quoted line trimmed.
ErrorContext syntax_error_context(const QString& kind, const PythonSyntaxError& error,
                                  const QString& current_file, const QString& code, const QString& console);
// Any other failure: its text is the message; line and column are 0.
ErrorContext text_error_context(const QString& kind, const QString& message, const QString& current_file,
                                const QString& code, const QString& console);

// The three ways of copying the package.
struct RepairPackageChoice {
    bool include_code = true;
    bool selected_only = false;
};

// "Project and error report", "Selected code and error report" or "Error report".
QString repair_package_label(const RepairPackageChoice& choice);

// What the package says besides the record.
struct RepairPackageSetting {
    QString code_block;     // the selection or the project's code, as chosen
    QString source;         // the AI source the package names
    QString python_version; // "3.11.2"
    QString system;         // one line: OS name, release and version
};

// The plain-text request an assistant gets: the error, the console, the environment and the code.
QString repair_package_text(const ErrorContext& context, const RepairPackageChoice& choice,
                            const RepairPackageSetting& setting);

// The panel's advice line for the project's AI source.
QString error_panel_advice(const QString& source);
