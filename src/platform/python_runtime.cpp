// Python.h must come before any other header (it sets feature macros the C library reads).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "platform/python_runtime.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The helpers run as Python so the warnings filter and the exception attributes are handled by
// Python's own rules; the C side only converts the results.
constexpr const char* helper_source = R"PY(
import ast, builtins, gc, importlib, importlib.util, sys, warnings

def _text(value):
    return value if isinstance(value, str) else ""

def _number(value):
    return value if isinstance(value, int) and not isinstance(value, bool) else 0

def compile_check(source, filename):
    try:
        # A SyntaxWarning is not an error; keep it off the workbench's stderr.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            builtins.compile(source, filename, "exec", 0, True)
    except SyntaxError as error:
        msg = error.msg if isinstance(error.msg, str) else str(error)
        return (type(error).__name__, msg, _number(error.lineno), _number(error.offset),
                _number(error.end_lineno), _number(error.end_offset), _text(error.text),
                _text(error.filename))
    except Exception as error:
        return (type(error).__name__, str(error), 0, 0, 0, 0, "", "")
    return None

def top_level_imports(source):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            tree = ast.parse(source)
    except Exception:  # SyntaxError, NUL bytes, nesting too deep for the parser
        return None
    names = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            names.update(alias.name.split(".")[0] for alias in node.names)
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            names.add(node.module.split(".")[0])
    return sorted(names)

# Calls that read a file named by their first argument (or one of the keywords below).
_READERS = {"open", "read_csv", "read_excel", "read_json", "read_table", "read_parquet", "read_feather",
            "read_pickle", "read_html", "read_xml", "read_fwf", "read_stata", "read_sas", "read_spss",
            "read_hdf", "read_orc", "load", "loadtxt", "genfromtxt", "fromfile", "connect", "load_workbook",
            "imread", "PhotoImage", "QPixmap", "QIcon", "QImage", "truetype", "Sound", "ZipFile", "parse",
            "iterparse"}
_PATH_KEYWORDS = {"file", "filename", "fname", "path", "filepath", "filepath_or_buffer", "io", "database",
                  "fp", "name"}
# Methods of a path object that read it.
_PATH_READS = {"read_text", "read_bytes", "open", "iterdir", "glob"}
_BUILDERS = {"join", "joinpath", "Path", "PurePath", "PosixPath", "WindowsPath"}
_ANCHOR_CALLS = {"dirname", "abspath", "realpath", "resolve", "absolute", "getattr", "expanduser"}

def _call_name(node):
    if isinstance(node.func, ast.Attribute):
        return node.func.attr
    return node.func.id if isinstance(node.func, ast.Name) else ""

def _path_of(node, names, depth=0):
    """(the relative path a path expression names, whether it starts at the script's own folder);
    None when a piece of it is not known before the script runs."""
    if depth > 12:
        return None
    if isinstance(node, ast.Constant) and isinstance(node.value, str):
        return node.value, False
    if isinstance(node, ast.Name):
        if node.id == "__file__":
            return "", True
        return _path_of(names[node.id], names, depth + 1) if node.id in names else None
    if isinstance(node, ast.Attribute):
        if node.attr in ("_MEIPASS", "executable"):
            return "", True
        inner = _path_of(node.value, names, depth + 1) if node.attr == "parent" else None
        return ("", inner[1]) if inner else None
    if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Div):
        return _joined([node.left, node.right], names, depth)
    if isinstance(node, ast.Call):
        name = _call_name(node)
        if name in _BUILDERS and (node.args or name == "joinpath"):
            receiver = [node.func.value] if name == "joinpath" and isinstance(node.func, ast.Attribute) else []
            return _joined(receiver + list(node.args), names, depth)
        if name == "with_name" and node.args and isinstance(node.func, ast.Attribute):
            base, leaf = _path_of(node.func.value, names, depth + 1), _path_of(node.args[0], names, depth + 1)
            return (leaf[0], base[1]) if base and leaf else None
        if name in _ANCHOR_CALLS:
            inner = [_path_of(n, names, depth + 1) for n in list(node.args[:1]) +
                     ([node.func.value] if isinstance(node.func, ast.Attribute) else [])]
            return ("", True) if any(part and part[1] for part in inner) else None
    return None

def _joined(nodes, names, depth):
    parts, anchored = [], False
    for node in nodes:
        piece = _path_of(node, names, depth + 1)
        if piece is None:
            return None
        if piece[1]:
            parts, anchored = [], True
        if piece[0]:
            parts.append(piece[0])
    return "/".join(parts), anchored

def _writes(node):
    mode = node.args[1] if len(node.args) > 1 else next(
        (k.value for k in node.keywords if k.arg == "mode"), None)
    return isinstance(mode, ast.Constant) and isinstance(mode.value, str) and any(c in mode.value for c in "wax")

def paths_in_script(source):
    """The files the script names for reading: (path, line, starts at the script's folder, may be made
    by the script), and the line before which code may go at the top; None when it does not parse."""
    # The tree is tens of thousands of objects that hold no cycles: the collector would only slow it.
    collecting = gc.isenabled()
    gc.disable()
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            tree = ast.parse(source)
        names, calls = {}, []
        for node in ast.walk(tree):
            if isinstance(node, ast.Call):
                calls.append(node)
            elif isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name):
                names[node.targets[0].id] = node.value
    except Exception:
        return None
    finally:
        if collecting:
            gc.enable()
    found = {}
    for node in calls:
        name = _call_name(node)
        target = None
        if name in _READERS:
            target = node.args[0] if node.args else next(
                (k.value for k in node.keywords if k.arg in _PATH_KEYWORDS), None)
        if target is None and name in _PATH_READS and isinstance(node.func, ast.Attribute):
            target = node.func.value
        piece = _path_of(target, names) if target is not None else None
        if not piece or not piece[0]:
            continue
        path = piece[0]
        if "://" in path or "\n" in path or len(path) > 260 or path.startswith(("/", "\\", "~")) or \
                (len(path) > 1 and path[1] == ":") or path in (".", ".."):
            continue
        made = name == "connect" or (name in ("open", "ZipFile") and _writes(node))
        line, anchored, was_made = found.get(path, (node.lineno, False, True))
        found[path] = (min(line, node.lineno), anchored or piece[1], was_made and made)
    body = tree.body
    first = 0
    while first < len(body) and (
            (first == 0 and isinstance(body[0], ast.Expr) and isinstance(body[0].value, ast.Constant)
             and isinstance(body[0].value.value, str)) or
            (isinstance(body[first], ast.ImportFrom) and body[first].module == "__future__")):
        first += 1
    insert_at = body[first - 1].end_lineno + 1 if first else 1
    return sorted((path, line, anchored, made) for path, (line, anchored, made) in found.items()), insert_at

def text_triples(text):
    """Every (text, text, text) tuple inside a Python literal, in order; None when it is not one."""
    try:
        value = ast.literal_eval(text)
    except Exception:
        return None
    found, stack = [], [value]
    while stack:
        item = stack.pop()
        if isinstance(item, (list, tuple)):
            if len(item) == 3 and all(isinstance(part, str) for part in item):
                found.append(tuple(item))
            else:
                stack.extend(reversed(item))
        elif isinstance(item, dict):
            stack.extend(reversed(list(item.values())))
    return found

def stdlib_names():
    return sorted(sys.stdlib_module_names)

def module_available(name):
    # find_spec("a.b") imports a: only plain top-level names are looked up.
    if not isinstance(name, str) or not name.isidentifier():
        return False
    try:
        importlib.invalidate_caches()
        return importlib.util.find_spec(name) is not None
    except Exception:
        return False
)PY";

// Process-wide: there is one interpreter whatever the number of PythonRuntime objects.
PyObject* g_helpers = nullptr; // the helpers' globals dict, kept for the life of the process
// Set before the first attempt and not reset here, so a failed start is final for the process:
// later calls skip the attempt and find g_helpers still null.
bool g_start_attempted = false;

// Holds Python's global lock for a scope, from whichever thread runs it; locks may nest. Python
// must be initialised first. Declare it before the Ref objects of a scope: destruction runs in
// reverse, so the references are released while the lock is still held.
class GilLock final {
  public:
    GilLock() : m_state(PyGILState_Ensure()) {}
    ~GilLock() { PyGILState_Release(m_state); }
    GilLock(const GilLock&) = delete;
    GilLock& operator=(const GilLock&) = delete;

  private:
    // Tells whether this thread already held the lock; the matching release needs exactly this
    // value to restore that state.
    PyGILState_STATE m_state;
};

// A new reference that is released when it goes out of scope.
class Ref final {
  public:
    // Takes over the reference without adding one, so pass new references, not borrowed ones such
    // as PyTuple_GetItem returns. Null is accepted and makes the object test false.
    explicit Ref(PyObject* object) : m_object(object) {}
    // Needs the global lock, since dropping the last reference frees a Python object.
    ~Ref() { Py_XDECREF(m_object); }
    // A copy would release the same reference a second time.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Borrowed: valid as long as this Ref lives.
    PyObject* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    PyObject* m_object;
};

// Reads a borrowed object and leaves its reference count alone. Null, a non-string and a failed
// conversion all give an empty text, so the caller cannot tell them from an empty Python string.
// Exceptions raised in here are cleared in here.
QString to_qstring(PyObject* object) {
    if (!object || !PyUnicode_Check(object)) return {};
    Py_ssize_t size = 0;
    // Lone surrogates (from undecodable bytes) would fail strict UTF-8; let Python replace them.
    Ref bytes(PyUnicode_AsEncodedString(object, "utf-8", "replace"));
    if (!bytes) {
        PyErr_Clear();
        return {};
    }
    char* data = nullptr;
    // Yields a pointer into the bytes object's own buffer, valid while `bytes` lives. Asking for
    // the size as well lets NUL characters through; without it Python rejects them.
    if (PyBytes_AsStringAndSize(bytes.get(), &data, &size) != 0) {
        PyErr_Clear();
        return {};
    }
    return QString::fromUtf8(data, size);
}

// Returns a new reference the caller must release, or null with an exception pending. The length
// is passed explicitly, so text after a NUL character is not lost.
PyObject* to_python(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), "replace");
}

// Null, a non-integer and a number too large for a C long all become 0, which the result structs
// use for "Python gave none".
int to_int(PyObject* object) {
    if (!object || !PyLong_Check(object)) return 0;
    const long value = PyLong_AsLong(object);
    // PyLong_AsLong reports overflow as -1, which is also a valid number, so the pending exception
    // decides. This relies on no older exception being pending on entry.
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return 0;
    }
    return static_cast<int>(value);
}

// The type name of the pending exception, which is cleared.
QString take_error_name() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Hands over the three references and clears the error indicator. With nothing pending all
    // three are null and the name stays "Error"; a pending MemoryError gives "MemoryError".
    PyErr_Fetch(&type, &value, &traceback);
    QString name = QStringLiteral("Error");
    // The name is copied before the type is released below, because tp_name belongs to the type
    // object.
    if (type && PyType_Check(type)) name = QString::fromUtf8(reinterpret_cast<PyTypeObject*>(type)->tp_name);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return name;
}

// Calls one helper by name with a new-reference tuple of arguments; a new reference or null.
PyObject* call_helper(const char* name, PyObject* arguments) {
    // Owned from the first line, so the tuple is released on every path. A null tuple, from a
    // failed PyTuple_Pack, passes through as a null result with its exception still pending.
    Ref args(arguments);
    if (!g_helpers || !args) return nullptr;
    // A missing name gives null without an exception, so take_error_name() would then report plain
    // "Error".
    PyObject* function = PyDict_GetItemString(g_helpers, name); // borrowed
    if (!function) return nullptr;
    // An exception the helper lets out stays pending; the callers read it with take_error_name()
    // or clear it before they return.
    return PyObject_CallObject(function, args.get());
}

// The helper called with one text; a new reference, or null. The caller holds the lock.
PyObject* call_with_text(const char* name, const QString& text) {
    // PyTuple_Pack adds its own reference to the text, so this one is still released below, while
    // call_helper takes over the tuple. If the conversion fails, null travels on and no call is
    // made.
    PyObject* argument = to_python(text);
    PyObject* result = call_helper(name, argument ? PyTuple_Pack(1, argument) : nullptr);
    Py_XDECREF(argument);
    return result;
}

// A verdict for when the check itself could not run: the source was not judged, so not passed either.
PythonSyntaxError check_failure(const QString& kind, const QString& msg, const QString& filename) {
    // The line and offset fields keep their default 0, so the verdict points at no place in the
    // source.
    PythonSyntaxError error;
    error.kind = kind;
    error.msg = msg;
    error.filename = filename;
    return error;
}

// sys.executable must name the real interpreter, not whatever python3 comes first on PATH nor this
// program: scripts start it again with subprocess.run([sys.executable, ...]).
PyStatus set_executable(PyConfig& config) {
    const QByteArray interpreter = QFile::encodeName(PythonRuntime::interpreter_executable());
    // Decodes the bytes with Python's file system rules and preinitialises Python if that has not
    // happened yet. ensure_started() therefore preinitialises with its own settings before it
    // comes here; run_script_as_main() leaves that step to this call.
    PyStatus status = PyConfig_SetBytesString(&config, &config.executable, interpreter.constData());
    // Returned at once so that the second assignment cannot hide the first failure.
    if (PyStatus_Exception(status)) return status;
    return PyConfig_SetBytesString(&config, &config.program_name, interpreter.constData());
}

// Writes to stderr with plain C calls, because there may be no working interpreter to print
// through. Either field of the status can be null.
void report_status(const PyStatus& status) {
    const char* message = status.err_msg ? status.err_msg : "initialization failed";
    if (status.func)
        std::fprintf(stderr, "Python runtime: %s: %s\n", status.func, message);
    else
        std::fprintf(stderr, "Python runtime: %s\n", message);
}

} // namespace

// Starts Python once per process and loads the helpers, then records the outcome in this object. A
// second PythonRuntime skips the attempt and just picks up g_helpers at the end. The flags are not
// guarded by a lock, so the first call has to finish before another thread calls in.
void PythonRuntime::ensure_started() {
    if (m_started) return;
    if (!g_start_attempted) {
        g_start_attempted = true;
        // If Python already runs in this process, its configuration is left alone and only the
        // helpers are loaded.
        if (!Py_IsInitialized()) {
            // Keep the workbench's locale environment as it is (no C locale coercion).
            PyPreConfig preconfig;
            // Fills in the defaults of the python program; the fields set next must follow it or
            // they would be overwritten.
            PyPreConfig_InitPythonConfig(&preconfig);
            preconfig.coerce_c_locale = 0;
            preconfig.coerce_c_locale_warn = 0;
            // Has to come before the first PyConfig string is set, since that would preinitialise
            // Python with default locale handling.
            PyStatus status = Py_PreInitialize(&preconfig);
            if (PyStatus_Exception(status)) {
                report_status(status);
                return;
            }
            PyConfig config;
            PyConfig_InitPythonConfig(&config);
            config.install_signal_handlers = 0; // the GUI owns the signals
            // There is no command line to interpret here, so Python looks for no options of its
            // own.
            config.parse_argv = 0;
            // Asks Python not to put a script's folder or the working folder on sys.path, where a
            // file called ast.py would shadow the module the helpers import.
            config.safe_path = 1;
            status = set_executable(config);
            if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
            // Frees the strings the configuration owns, on success and failure alike; the status
            // is a separate value and is examined afterwards.
            PyConfig_Clear(&config);
            if (PyStatus_Exception(status)) {
                report_status(status);
                return;
            }
            // Initialisation leaves this thread holding the GIL; each call takes it again.
            PyEval_SaveThread();
        }
        // Needed on both ways here: the new interpreter has just given up the lock, and one that
        // was already running may be held by another thread.
        GilLock gil;
        PyObject* globals = PyDict_New();
        // The helper functions look up names such as isinstance through this entry. The builtins
        // are borrowed and the dict adds its own reference.
        if (globals && PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0) {
            // One dict serves as globals and locals, as in a module. With separate ones the
            // imports and functions would land in the locals, where the functions could not see
            // each other.
            Ref result(PyRun_String(helper_source, Py_file_input, globals, globals));
            // The reference to the dict passes to g_helpers, and just when the whole source ran,
            // so a non-null g_helpers means that all helpers are defined.
            if (result) g_helpers = globals;
        }
        if (!g_helpers) {
            // Prints the reason and clears the exception, still under the lock; the half-filled
            // dict is then released.
            if (PyErr_Occurred()) PyErr_Print();
            Py_XDECREF(globals);
        }
    }
    // Reached also when the attempt was made through another object, which is how that object's
    // success becomes visible here.
    m_started = g_helpers != nullptr;
}

QString PythonRuntime::version() {
    // Py_GetVersion() reads like "3.11.2 (main, ...) [GCC ...]" and needs no running interpreter.
    const QString full = QString::fromUtf8(Py_GetVersion());
    return full.section(QLatin1Char(' '), 0, 0);
}

// Absent means the source compiles; any failure to run the check comes back as an error instead,
// so it cannot be mistaken for a pass. The source goes over as bytes, which lets Python apply the
// file's own encoding line.
std::optional<PythonSyntaxError> PythonRuntime::compile_check(const QByteArray& source,
                                                              const QString& filename) {
    ensure_started();
    // Tested before the lock is taken, because PyGILState_Ensure needs an initialised interpreter.
    // The other methods keep the same order.
    if (!m_started)
        return check_failure(QStringLiteral("RuntimeError"), QStringLiteral("Python did not start"),
                             filename);
    GilLock gil;
    // Stays null if either conversion fails; call_helper then returns null and the pending
    // exception names the failure.
    PyObject* arguments = nullptr;
    {
        PyObject* bytes = PyBytes_FromStringAndSize(source.constData(), source.size());
        PyObject* name = to_python(filename);
        // The tuple holds its own references, so both objects are released below whether or not it
        // was made.
        if (bytes && name) arguments = PyTuple_Pack(2, bytes, name);
        Py_XDECREF(bytes);
        Py_XDECREF(name);
    }
    Ref result(call_helper("compile_check", arguments));
    // The helper turns ordinary exceptions into a tuple, so this catches what lies outside them:
    // arguments that could not be built, or an exception not derived from Exception.
    if (!result)
        return check_failure(take_error_name(), QStringLiteral("the compile check failed"), filename);
    if (result.get() == Py_None) return std::nullopt;
    // The eight places must match the tuples that the Python compile_check returns, in number and
    // order. The type is tested first because PyTuple_Size raises an error on anything else.
    if (!PyTuple_Check(result.get()) || PyTuple_Size(result.get()) != 8)
        return check_failure(QStringLiteral("RuntimeError"), QStringLiteral("unexpected check result"),
                             filename);
    // Items are borrowed and live as long as `result`.
    const auto item = [&](Py_ssize_t i) { return PyTuple_GetItem(result.get(), i); };
    PythonSyntaxError error;
    error.kind = to_qstring(item(0));
    error.msg = to_qstring(item(1));
    error.lineno = to_int(item(2));
    error.offset = to_int(item(3));
    error.end_lineno = to_int(item(4));
    error.end_offset = to_int(item(5));
    error.text = to_qstring(item(6));
    // Empty when the helper caught something other than a SyntaxError: its tuple then carries just
    // the kind and message, with zeros and empty texts after them.
    error.filename = to_qstring(item(7));
    // An exception left pending would be taken for a failure of the next call, for instance by
    // to_int().
    PyErr_Clear();
    return error;
}

bool PythonRuntime::start() {
    ensure_started();
    return m_started;
}

// "import os.path" together with "from . import x" gives just "os": the first is cut at the dot,
// the second is relative and skipped.
std::optional<QStringList> PythonRuntime::top_level_imports(const QString& code) {
    ensure_started();
    if (!m_started) return std::nullopt;
    GilLock gil;
    Ref result(call_with_text("top_level_imports", code));
    std::optional<QStringList> names;
    // The helper returns None for code that does not parse, which fails this test and leaves the
    // result absent.
    if (result && PyList_Check(result.get())) {
        // Created before the loop so that code without imports gives an empty list, not an absent
        // one.
        names.emplace();
        const Py_ssize_t size = PyList_Size(result.get());
        for (Py_ssize_t i = 0; i < size; ++i)
            names->append(to_qstring(PyList_GetItem(result.get(), i)));
    }
    PyErr_Clear();
    return names;
}

std::optional<ScriptPaths> PythonRuntime::paths_in_script(const QString& code) {
    ensure_started();
    if (!m_started) return std::nullopt;
    GilLock gil;
    Ref result(call_with_text("paths_in_script", code));
    std::optional<ScriptPaths> paths;
    // Checks the outer shape from left to right, each test making the next one valid; None, for
    // code that does not parse, stops at the second.
    if (result && PyTuple_Check(result.get()) && PyTuple_Size(result.get()) == 2 &&
        PyList_Check(PyTuple_GetItem(result.get(), 0))) {
        paths.emplace();
        PyObject* found = PyTuple_GetItem(result.get(), 0);
        for (Py_ssize_t i = 0; i < PyList_Size(found); ++i) {
            PyObject* item = PyList_GetItem(found, i);
            // An entry of another shape is skipped, since reading its places would raise errors.
            if (!PyTuple_Check(item) || PyTuple_Size(item) != 4) continue;
            // Python's True is a single object, so comparing pointers is enough; anything else
            // counts as false. The order follows the fields of PathInScript.
            paths->paths.append({to_qstring(PyTuple_GetItem(item, 0)), to_int(PyTuple_GetItem(item, 1)),
                                 PyTuple_GetItem(item, 2) == Py_True, PyTuple_GetItem(item, 3) == Py_True});
        }
        paths->insert_line = std::max(1, to_int(PyTuple_GetItem(result.get(), 1)));
    }
    PyErr_Clear();
    return paths;
}

// [("a", "b", "c"), {"k": ("d", "e", "f")}] gives two triples in that order. A list of three texts
// counts as well; dict values are searched, dict keys are not. A literal without triples gives an
// empty list, not an absent one.
std::optional<QList<QStringList>> PythonRuntime::text_triples(const QString& literal) {
    ensure_started();
    if (!m_started) return std::nullopt;
    GilLock gil;
    Ref result(call_with_text("text_triples", literal));
    std::optional<QList<QStringList>> triples;
    if (result && PyList_Check(result.get())) {
        triples.emplace();
        for (Py_ssize_t i = 0; i < PyList_Size(result.get()); ++i) {
            // The items are not checked again: the helper appends nothing but tuples of three
            // strings. A change to its result has to be matched here.
            PyObject* item = PyList_GetItem(result.get(), i);
            triples->append({to_qstring(PyTuple_GetItem(item, 0)), to_qstring(PyTuple_GetItem(item, 1)),
                             to_qstring(PyTuple_GetItem(item, 2))});
        }
    }
    PyErr_Clear();
    return triples;
}

// An empty list stands for a runtime that did not start or a failed call.
QStringList PythonRuntime::standard_library_module_names() {
    ensure_started();
    if (!m_started) return {};
    GilLock gil;
    QStringList names;
    // An empty tuple, not null, is how a call without arguments is made, since call_helper takes
    // null for a failure.
    Ref result(call_helper("stdlib_names", PyTuple_New(0)));
    if (result && PyList_Check(result.get())) {
        const Py_ssize_t size = PyList_Size(result.get());
        names.reserve(static_cast<qsizetype>(size));
        for (Py_ssize_t i = 0; i < size; ++i)
            names.append(to_qstring(PyList_GetItem(result.get(), i)));
    }
    PyErr_Clear();
    return names;
}

// Empty and dotted names are refused before Python is started for them. Other unusable names, such
// as "my-mod", are refused by the helper's identifier test.
bool PythonRuntime::module_available(const QString& top_level_name) {
    if (top_level_name.isEmpty() || top_level_name.contains(QLatin1Char('.'))) return false;
    ensure_started();
    if (!m_started) return false;
    GilLock gil;
    Ref result(call_with_text("module_available", top_level_name));
    // A null result, from a call that failed, counts as not available.
    const bool available = result && result.get() == Py_True;
    PyErr_Clear();
    return available;
}

QString PythonRuntime::interpreter_executable() {
    // A string fixed when the program is built, so it can be had before Python starts;
    // set_executable() depends on that.
    return QStringLiteral(TESSELLAR_PYTHON_EXECUTABLE);
}

// Configures an interpreter of its own and bypasses PythonRuntime and its helpers. It needs a
// process in which Python has not started, and Python is finalised by the time it returns from
// running the script.
int run_script_as_main(const QString& absolute_script_path, const QStringList& script_arguments) {
    // Arguments and script are set through the configuration, which is read at initialisation, so
    // a running interpreter cannot take them.
    if (Py_IsInitialized()) {
        std::fprintf(stderr, "Python runtime: already running in this process\n");
        return 1;
    }
    PyConfig config;
    // Signal handlers stay on, unlike in ensure_started(), so Ctrl+C reaches the script as
    // KeyboardInterrupt.
    PyConfig_InitPythonConfig(&config);
    // Like "python3 -P SCRIPT ARGS...": no folder added to sys.path, sys.argv taken as given.
    config.parse_argv = 0;
    config.safe_path = 1;

    // Owns the characters that argv points to, so it must outlive the PyConfig_SetArgv call.
    std::vector<std::wstring> arguments;
    // Pushed first: it becomes sys.argv[0] and is what front() hands over as the file to run.
    arguments.push_back(absolute_script_path.toStdWString());
    for (const QString& argument : script_arguments)
        arguments.push_back(argument.toStdWString());
    // Pointers are collected after the last push_back, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<wchar_t*> argv;
    for (std::wstring& argument : arguments)
        argv.push_back(argument.data());

    // From here each step runs if the ones before it succeeded, so the status checked below is
    // that of the first failure.
    PyStatus status = set_executable(config);
    if (!PyStatus_Exception(status))
        status = PyConfig_SetString(&config, &config.run_filename, arguments.front().c_str());
    // The script "/w/a.py" with the argument "-v" gets sys.argv ["/w/a.py", "-v"]; as parse_argv
    // is 0, Python does not read "-v" as its own option. The strings are copied into the
    // configuration.
    if (!PyStatus_Exception(status))
        status = PyConfig_SetArgv(&config, static_cast<Py_ssize_t>(argv.size()), argv.data());
    if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        // PyStatus_Exception is also true when Python asks to exit with a given code; that is no
        // error and goes back without a message.
        if (PyStatus_IsExit(status)) return status.exitcode;
        report_status(status);
        return 1;
    }
    // Runs the configured file, finalises Python and returns the exit status, so nothing is left
    // to release here.
    return Py_RunMain();
}
