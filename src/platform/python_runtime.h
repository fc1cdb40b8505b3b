#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The verdict of Python's own compiler on a source text.
struct PythonSyntaxError {
    QString kind; // "SyntaxError", "IndentationError", "TabError", or "ValueError" for NUL bytes
    QString msg;
    int lineno = 0; // 0 when Python gave none
    int offset = 0; // in code points, 1-based; 0 when Python gave none
    int end_lineno = 0;
    int end_offset = 0;
    QString text; // the offending line as Python gives it (may be empty, may end with a newline)
    QString filename;
};

// A file a script names for reading, as its code spells the path.
struct PathInScript {
    QString path;             // relative, "/" between folders
    int line = 0;             // of its first mention
    bool anchored = false;    // built from the script's own place (__file__), not the working folder
    bool may_be_made = false; // every mention may create it (written, or a database connected to)
    bool operator==(const PathInScript&) const = default;
};

struct ScriptPaths {
    QList<PathInScript> paths; // sorted by path
    int insert_line = 1;       // code put at the top goes before this line: after a docstring and
                               // "from __future__" imports
};

// The CPython 3.11 runtime the workbench carries, embedded in this process. It starts on first use,
// on the GUI thread; once start() has returned true there, a worker thread may call it too (each
// call holds Python's global lock). Nothing it offers runs or imports the user's code.
class PythonRuntime final {
  public:
    PythonRuntime() = default;
    PythonRuntime(const PythonRuntime&) = delete;
    PythonRuntime& operator=(const PythonRuntime&) = delete;

    // Starts the runtime now; false when it cannot start.
    bool start();
    // "3.11.2": the runtime's own version.
    QString version();
    // builtins.compile(source, filename, "exec") on the bytes; absent when it compiles.
    std::optional<PythonSyntaxError> compile_check(const QByteArray& source, const QString& filename);
    // The distinct top-level module names the code imports anywhere (absolute imports only), sorted
    // by code point; absent when the code does not parse.
    std::optional<QStringList> top_level_imports(const QString& code);
    // The relative file paths the code names for reading (open, pathlib, pandas' read_*, numpy's load,
    // Image.open, sqlite3.connect and the like), found in its syntax tree without running it; absent
    // when the code does not parse.
    std::optional<ScriptPaths> paths_in_script(const QString& code);
    // Every tuple of three texts inside a Python literal (ast.literal_eval: nothing is run), in the
    // literal's order; absent when the text is not a literal.
    std::optional<QList<QStringList>> text_triples(const QString& literal);
    // sys.stdlib_module_names, sorted.
    QStringList standard_library_module_names();
    // importlib.util.find_spec for a top-level module name (never a dotted one, which would import).
    bool module_available(const QString& top_level_name);
    // The real interpreter program this runtime belongs to (what sys.executable reports).
    static QString interpreter_executable();

  private:
    void ensure_started();
    bool m_started = false;
};

// Runs script_path as __main__ with the embedded runtime in this process and returns the exit
// status python3 would give: 0, the script's own SystemExit status, or 1 after a traceback on stderr.
// script_arguments follow the absolute script path in sys.argv. Needs no display and no Qt objects.
int run_script_as_main(const QString& absolute_script_path, const QStringList& script_arguments);
