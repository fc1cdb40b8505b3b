#include "operations/script_imports.h"

#include "packages/import_scan.h"
#include "platform/python_runtime.h"
#include "platform/worker.h"

#include <utility>

namespace {

// About a millisecond of parsing per 2 KB of script: below this the scan is done on the spot.
constexpr qsizetype quick_scan_limit = 32 * 1024;

// The scan of a text without the word "import" is known without parsing: no import can be in it.
bool may_import(const QString& code) {
    return code.contains(QLatin1String("import"));
}

} // namespace

ScriptImports::ScriptImports(PythonRuntime& python, QObject* parent) : QObject(parent), m_python(python) {}

QStringList ScriptImports::scan(const QString& code) {
    return may_import(code) ? extract_imports_from_code(m_python, code).modules : QStringList();
}

void ScriptImports::remember(const QString& code, const QStringList& imports) {
    m_known_code = code;
    m_known_imports = imports;
}

QStringList ScriptImports::imports_now(const QString& code) {
    if (code != m_known_code || m_known_code.isNull()) remember(code, scan(code));
    return m_known_imports;
}

QStringList ScriptImports::imports_soon(const QString& code) {
    if (code == m_known_code && !m_known_code.isNull()) return m_known_imports;
    if (code.size() <= quick_scan_limit || !may_import(code) || !m_python.start()) return imports_now(code);
    m_pending_code = code;
    if (!m_scanning) start_background_scan();
    return m_known_imports;
}

void ScriptImports::start_background_scan() {
    m_scanning = true;
    const QString code = std::exchange(m_pending_code, QString());
    PythonRuntime* python = &m_python;
    run_in_worker<QStringList>(
        this, [python, code] { return extract_imports_from_code(*python, code).modules; },
        [this, code](QStringList imports) {
            m_scanning = false;
            const bool changed = imports != m_known_imports;
            remember(code, imports);
            if (!m_pending_code.isNull() && m_pending_code != code)
                start_background_scan(); // the text moved on while this scan ran
            else
                m_pending_code.clear();
            if (changed) Q_EMIT imports_changed();
        });
}
