#pragma once

#include <QString>
#include <QStringList>

class PythonRuntime;

struct ImportScan {
    QStringList modules; // sorted, each once
    QString error;       // empty, or why the scan could not read the code
};

// The top-level modules a script imports, read from Python's own syntax tree of it.
ImportScan extract_imports_from_code(PythonRuntime& python, const QString& code);
