/*
 * Asks Python for a script's top-level imports and turns an absent answer into a scan holding only
 * an error.
 */
#include "packages/import_scan.h"

#include "platform/python_runtime.h"

ImportScan extract_imports_from_code(PythonRuntime& python, const QString& code) {
    std::optional<QStringList> modules = python.top_level_imports(code);
    if (!modules) return {{}, QStringLiteral("Syntax error: fix code before dependency analysis.")};
    return {*modules, {}};
}
