# The workbench's helper for the editor: it checks the script for problems and answers completions,
# call tips and definitions, one request at a time, for as long as the workbench keeps it running.
#
# Each request is one line of JSON followed by "length" bytes of the script in UTF-8; each answer is
# one line of JSON with the request's "id". Columns on both sides count UTF-16 code units, as the
# editor does. Nothing here runs or imports the user's script: pyflakes and jedi read its text.
#
# Arguments: the workbench's Python environment folder (may be empty), so that packages installed
# there complete.
import ast
import json
import os
import re
import sys
import warnings

PROTOCOL_OUT = sys.stdout.buffer
# Whatever a library prints goes to the error stream, never into the answers.
sys.stdout = sys.stderr
warnings.simplefilter("ignore")

MAX_PROBLEMS = 1000
MAX_COMPLETIONS = 400


def utf16_length(text):
    return len(text.encode("utf-16-le", "surrogatepass")) // 2


def code_points_in(line, utf16_column):
    """The code-point column that stands at a UTF-16 column of the line."""
    units = 0
    for index, character in enumerate(line):
        if units >= utf16_column:
            return index
        units += 2 if ord(character) > 0xFFFF else 1
    return len(line)


def utf16_column_of_bytes(line, byte_column):
    """ast's columns count UTF-8 bytes."""
    return utf16_length(line.encode("utf-8")[:byte_column].decode("utf-8", "replace"))


def name_end(line, start):
    end = start
    while end < len(line) and (line[end].isalnum() or line[end] == "_"):
        end += 1
    return end


# --- problems -------------------------------------------------------------------------------------

def syntax_problem(error, kind, lines):
    line_number = error.lineno or 1
    line = lines[line_number - 1] if 0 < line_number <= len(lines) else ""
    offset = error.offset or 1
    start = code_points_in(line, 10**9) if offset - 1 > len(line) else offset - 1
    end = start + 1
    if getattr(error, "end_lineno", None) == line_number and error.end_offset and error.end_offset - 1 > start:
        end = min(error.end_offset - 1, len(line))
    if start >= len(line):  # at the end of the line or the script: mark its last character
        start, end = max(0, len(line) - 1), len(line)
    text = error.text if error.text is not None else line
    return {
        "line": line_number,
        "column": utf16_length(line[:start]),
        "end_column": utf16_length(line[:end]),
        "kind": kind,
        "message": str(error.msg or ""),
        "args": [],
        "syntax": {
            "kind": kind,
            "msg": str(error.msg or ""),
            "lineno": error.lineno or 0,
            "offset": error.offset or 0,
            "end_lineno": getattr(error, "end_lineno", None) or 0,
            "end_offset": getattr(error, "end_offset", None) or 0,
            "text": text,
        },
    }


def flake_problem(message, lines):
    line_number = max(1, message.lineno)
    line = lines[line_number - 1] if line_number <= len(lines) else ""
    start = len(line.encode("utf-8")[: message.col].decode("utf-8", "replace"))
    args = [str(arg) for arg in message.message_args]
    named = args[0].split(".")[0] if args else ""
    # The name the message is about, where it stands as a whole word at or after the node's start.
    found = re.compile(r"\b%s\b" % re.escape(named)).search(line, start) if named.isidentifier() else None
    if found:
        start, end = found.start(), found.end()
    else:
        end = name_end(line, start)
        if end == start:
            end = len(line.rstrip()) if len(line.rstrip()) > start else start + 1
    return {
        "line": line_number,
        "column": utf16_length(line[:start]),
        "end_column": utf16_length(line[: min(end, len(line))]) if end <= len(line) else utf16_length(line) + 1,
        "kind": type(message).__name__,
        "message": message.message % message.message_args,
        "args": args,
    }


def problems(request, code):
    filename = request.get("filename") or "editor_code.py"
    lines = code.splitlines()
    source = code.encode("utf-8")
    try:
        tree = ast.parse(source, filename)
        compile(tree, filename, "exec", dont_inherit=True)  # the errors only the compiler finds
    except SyntaxError as error:
        return {"problems": [syntax_problem(error, type(error).__name__, lines)]}
    except ValueError as error:  # NUL bytes
        return {"problems": [], "failure": str(error)}
    try:
        from pyflakes import checker
    except ImportError:
        return {"problems": [], "missing": "pyflakes"}
    found = checker.Checker(tree, filename=filename).messages
    found.sort(key=lambda message: (message.lineno, message.col))
    return {"problems": [flake_problem(message, lines) for message in found[:MAX_PROBLEMS]]}


# --- completion, call tips, definitions -----------------------------------------------------------

class Jedi:
    def __init__(self, environment_dir):
        import jedi

        self.jedi = jedi
        self.environment = None
        self.last_completions = []
        self.sys_path = None
        if environment_dir and os.path.isdir(environment_dir):
            try:
                environment = jedi.create_environment(environment_dir, safe=False)
                if tuple(environment.version_info[:2]) == sys.version_info[:2]:
                    # The same Python: the environment's folders, read in this process, answer faster
                    # than a second process would.
                    self.sys_path = environment.get_sys_path()
                else:
                    self.environment = environment
            except Exception:
                self.environment = None
        if self.environment is None:
            self.environment = jedi.InterpreterEnvironment()

    def script(self, request, code):
        path = request.get("path") or None
        folder = os.path.dirname(path) if path else os.getcwd()
        project = self.jedi.Project(folder, sys_path=self.sys_path) if self.sys_path else None
        return self.jedi.Script(code, path=path, environment=self.environment, project=project)

    @staticmethod
    def place(request, code):
        lines = code.split("\n")
        line = max(1, min(request["line"], len(lines)))
        return line, code_points_in(lines[line - 1], request["column"])

    def complete(self, request, code):
        line, column = self.place(request, code)
        completions = self.script(request, code).complete(line, column)
        self.last_completions = completions[:MAX_COMPLETIONS]
        prefix = completions[0].get_completion_prefix_length() if completions else 0
        return {
            "prefix_length": utf16_length(code.split("\n")[line - 1][column - prefix : column]) if prefix else 0,
            "completions": [{"name": c.name, "type": c.type} for c in self.last_completions],
        }

    def describe(self, request, code):
        index = request.get("index", -1)
        if not 0 <= index < len(self.last_completions):
            return {"signature": "", "doc": ""}
        return describe_name(self.last_completions[index])

    def signatures(self, request, code):
        line, column = self.place(request, code)
        found = self.script(request, code).get_signatures(line, column)
        return {
            "signatures": [
                {
                    "name": signature.name,
                    "params": [param.to_string() for param in signature.params],
                    "index": signature.index if signature.index is not None else -1,
                }
                for signature in found[:5]
            ]
        }

    def definition(self, request, code):
        line, column = self.place(request, code)
        script = self.script(request, code)
        names = script.goto(line, column, follow_imports=True)
        if not names:
            names = script.infer(line, column)
        if not names:
            return {"found": False}
        name = names[0]
        own = request.get("path") or None
        in_script = name.module_path is None and not name.in_builtin_module() if own is None else (
            name.module_path is not None and os.path.abspath(str(name.module_path)) == os.path.abspath(own))
        if in_script and name.line:
            lines = code.split("\n")
            text = lines[name.line - 1] if name.line <= len(lines) else ""
            return {"found": True, "in_script": True, "line": name.line,
                    "column": utf16_length(text[: name.column])}
        answer = describe_name(name)
        answer.update({"found": True, "in_script": False, "module": name.module_name or ""})
        return answer


def describe_name(name):
    try:
        signatures = name.get_signatures()
        signature = signatures[0].to_string() if signatures else ""
    except Exception:
        signature = ""
    try:
        doc = name.docstring(raw=True)
    except Exception:
        doc = ""
    first = next((text.strip() for text in doc.splitlines() if text.strip()), "")
    return {"signature": signature, "doc": first, "type": name.type or ""}


def main():
    environment_dir = sys.argv[1] if len(sys.argv) > 1 else ""
    jedi_helper = None
    jedi_failure = ""
    source = sys.stdin.buffer
    while True:
        header = source.readline()
        if not header:
            return
        try:
            request = json.loads(header)
            code = source.read(int(request.get("length", 0))).decode("utf-8", "replace")
        except (ValueError, TypeError):
            continue
        kind = request.get("kind")
        answer = {}
        try:
            if kind == "problems":
                answer = problems(request, code)
            else:
                if jedi_helper is None and not jedi_failure:
                    try:
                        jedi_helper = Jedi(request.get("environment") or environment_dir)
                    except ImportError:
                        jedi_failure = "jedi"
                if jedi_helper is None:
                    answer = {"missing": jedi_failure}
                elif kind in ("complete", "describe", "signatures", "definition"):
                    answer = getattr(jedi_helper, kind)(request, code)
                elif kind == "warm_up":
                    jedi_helper.script({}, "import os\nos.").complete(2, 3)
        except Exception as error:  # one bad answer never ends the helper
            answer = {"failure": "%s: %s" % (type(error).__name__, error)}
        answer["id"] = request.get("id", 0)
        PROTOCOL_OUT.write(json.dumps(answer).encode("utf-8") + b"\n")
        PROTOCOL_OUT.flush()


if __name__ == "__main__":
    main()
