/*
 * Runs captured Python output through parse_script_traceback and checks which line of the run
 * script is blamed and what was raised. The later tests take the next steps: script_error_place
 * turns such a result into a line and column of the code that ran, and editor_line_for_script_line
 * maps a script line back to the editor. Most tests are tables whose loop names the current row
 * with SCOPED_TRACE, and the EXPECT checks let the remaining rows run after a failure.
 */
#include "operations/script_traceback.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

// The script path handed to the parser by default. The file name in the tables' frames has to
// agree with it, or the row tests a foreign file instead.
const QString run_script = QStringLiteral("/tmp/brelvik_tessellar_temp_run.py");

} // namespace

// Tracebacks as Python 3.11 prints them; the frame that counts is the innermost one in the run
// script of the traceback that ended it.
TEST(ScriptTraceback, InnermostScriptFrameAndWhatWasRaised) {
    // One row is a piece of program output and the complete result wanted from it. An empty string
    // in a text field is a real expectation: the parser has to leave that field empty.
    const struct {
        const char* name;
        const char* output;
        const char* run_script; // nullptr: /tmp/brelvik_tessellar_temp_run.py
        bool found;
        // The number Python prints, counted from 1; 0 stands for no script frame.
        int line;
        // Offset of the first mark from the start of the quoted line, without the four spaces
        // Python puts before it; -1 without marks. In the nested row the marks begin after 11
        // spaces, so 11 - 4 = 7, the place of "1" in "return 1 / a". The tilde counts as a mark
        // too, otherwise the caret itself would give 9.
        int caret_start;
        // The source line as quoted below the chosen frame, without its indentation and without a
        // carriage return from Windows output.
        const char* quoted_line;
        // The full message of the exception that ended the script, including further lines:
        // "ValueError: multi" followed by "line" stays one text with the line end between them,
        // and the last line end is dropped.
        const char* exception;
        // What stands before the first colon, with a dotted path kept whole, as in
        // json.decoder.JSONDecodeError. KeyboardInterrupt has no colon and no message, so there
        // the type equals the whole exception text.
        const char* type;
        // For a missing module this is the first quoted name: 'os.path.x' and not the 'os.path'
        // that follows it in the same message. For "cannot import name" it is the second quoted
        // name, the one after "from".
        const char* module;
        // Filled just for "cannot import name", where it is the first quoted name, such as greet.
        const char* imported_name;
        // The path in the parentheses at the end of "cannot import name"; the words "unknown
        // location" are no path and give an empty field.
        const char* module_file;
    } cases[] = {
        {"plain error without marks",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "    raise ValueError('bad value')\n"
         "ValueError: bad value\n",
         nullptr, true, 2, -1, "raise ValueError('bad value')", "ValueError: bad value", "ValueError", "", "",
         ""},
        {"nested calls: the innermost script frame, its marks",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 5, in <module>\n"
         "    print(f(x))\n"
         "          ^^^^\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in f\n"
         "    return 1 / a\n"
         "           ~~^~~\n"
         "ZeroDivisionError: division by zero\n",
         nullptr, true, 2, 7, "return 1 / a", "ZeroDivisionError: division by zero", "ZeroDivisionError", "",
         "", ""},
        {"error in a library frame below a script frame",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "    json.loads(\"{\")\n"
         "  File \"/usr/lib/python3.11/json/__init__.py\", line 346, in loads\n"
         "    return _default_decoder.decode(s)\n"
         "           ^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
         "  File \"/usr/lib/python3.11/json/decoder.py\", line 353, in raw_decode\n"
         "    obj, end = self.scan_once(s, idx)\n"
         "               ^^^^^^^^^^^^^^^^^^^^^^\n"
         "json.decoder.JSONDecodeError: Expecting property name enclosed in double quotes: line 1 column 2 "
         "(char 1)\n",
         nullptr, true, 2, -1, "json.loads(\"{\")",
         "json.decoder.JSONDecodeError: Expecting property name enclosed in double quotes: line 1 column 2 "
         "(char 1)",
         "json.decoder.JSONDecodeError", "", "", ""},
        {"syntax error raised by exec: the marks belong to <string>",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 1, in <module>\n"
         "    exec(\"x = = 1\")\n"
         "  File \"<string>\", line 1\n"
         "    x = = 1\n"
         "        ^\n"
         "SyntaxError: invalid syntax\n",
         nullptr, true, 1, -1, "exec(\"x = = 1\")", "SyntaxError: invalid syntax", "SyntaxError", "", "", ""},
        {"Python's own report of a syntax error, without a header",
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 7\n"
         "    x = = 1\n"
         "        ^\n"
         "SyntaxError: invalid syntax\n",
         nullptr, true, 7, 4, "x = = 1", "SyntaxError: invalid syntax", "SyntaxError", "", "", ""},
        {"ModuleNotFoundError of a dotted name",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 1, in <module>\n"
         "    import os.path.x\n"
         "ModuleNotFoundError: No module named 'os.path.x'; 'os.path' is not a package\n",
         nullptr, true, 1, -1, "import os.path.x",
         "ModuleNotFoundError: No module named 'os.path.x'; 'os.path' is not a package",
         "ModuleNotFoundError", "os.path.x", "", ""},
        {"ImportError: cannot import name",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 1, in <module>\n"
         "    from helpers import greet\n"
         "ImportError: cannot import name 'greet' from 'helpers' (/home/u/project/helpers.py)\n",
         nullptr, true, 1, -1, "from helpers import greet",
         "ImportError: cannot import name 'greet' from 'helpers' (/home/u/project/helpers.py)", "ImportError",
         "helpers", "greet", "/home/u/project/helpers.py"},
        {"ImportError from a namespace package: no file",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 3, in <module>\n"
         "    from tools import run\n"
         "ImportError: cannot import name 'run' from 'tools' (unknown location)\n",
         nullptr, true, 3, -1, "from tools import run",
         "ImportError: cannot import name 'run' from 'tools' (unknown location)", "ImportError", "tools",
         "run", ""},
        {"chained exceptions: the one that ended the script",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "    {}[\"a\"]\n"
         "    ~~^^^^^\n"
         "KeyError: 'a'\n"
         "\n"
         "During handling of the above exception, another exception occurred:\n"
         "\n"
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 4, in <module>\n"
         "    import sklearn.foo\n"
         "ModuleNotFoundError: No module named 'sklearn'\n",
         nullptr, true, 4, -1, "import sklearn.foo", "ModuleNotFoundError: No module named 'sklearn'",
         "ModuleNotFoundError", "sklearn", "", ""},
        {"KeyboardInterrupt",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "    time.sleep(5)\n"
         "KeyboardInterrupt\n",
         nullptr, true, 2, -1, "time.sleep(5)", "KeyboardInterrupt", "KeyboardInterrupt", "", "", ""},
        {"a message over two lines and output before the traceback",
         "warning: cache is cold\n"
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 3, in <module>\n"
         "    f()\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in f\n"
         "    raise ValueError(\"multi\\nline\")\n"
         "ValueError: multi\n"
         "line\n",
         nullptr, true, 2, -1, "raise ValueError(\"multi\\nline\")", "ValueError: multi\nline", "ValueError",
         "", "", ""},
        {"Windows paths and line ends",
         "Traceback (most recent call last):\r\n"
         "  File \"C:\\Users\\Ada\\AppData\\Local\\Temp\\BRELVIK_TESSELLAR_TEMP_RUN.py\", line 12, in "
         "<module>\r\n"
         "    x = int('a')\r\n"
         "        ^^^^^^^^\r\n"
         "ValueError: invalid literal for int() with base 10: 'a'\r\n",
         "C:/Users/Ada/AppData/Local/Temp/brelvik_tessellar_temp_run.py", true, 12, 4, "x = int('a')",
         "ValueError: invalid literal for int() with base 10: 'a'", "ValueError", "", "", ""},
        {"only other files: no script line",
         "Traceback (most recent call last):\n"
         "  File \"/home/u/old_brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py.bak\", line 3, in <module>\n"
         "RuntimeError\n",
         nullptr, true, 0, -1, "", "RuntimeError", "RuntimeError", "", "", ""},
        {"no traceback", "bye\n", nullptr, false, 0, -1, "", "", "", "", "", ""},
        {"nothing", "", nullptr, false, 0, -1, "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Windows row passes forward slashes and a lower-case file name while its output has
        // backslashes and capitals, so both differences have to be bridged for the frame to be
        // recognised.
        const ScriptTraceback t = parse_script_traceback(QString::fromUtf8(c.output),
                                                         c.run_script ? QString(c.run_script) : run_script);
        EXPECT_EQ(t.found, c.found);
        EXPECT_EQ(t.line, c.line);
        // Marks count when they stand under the chosen script frame. In the library row and the
        // exec row the marks belong to a deeper frame of another file, and taking them would point
        // into the wrong line, hence -1.
        EXPECT_EQ(t.caret_start, c.caret_start);
        EXPECT_EQ(t.quoted_line, c.quoted_line);
        EXPECT_EQ(t.exception, c.exception);
        EXPECT_EQ(t.exception_type, c.type);
        EXPECT_EQ(t.module, c.module);
        EXPECT_EQ(t.imported_name, c.imported_name);
        EXPECT_EQ(t.module_file, c.module_file);
    }
}

// A chained traceback whose last part names no script frame (raised while Python shut down) falls
// back to the last script frame before it.
TEST(ScriptTraceback, EarlierScriptFrameWhenTheLastTracebackNamesNone) {
    const ScriptTraceback t =
        parse_script_traceback("Traceback (most recent call last):\n"
                               "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 6, in <module>\n"
                               "    main()\n"
                               "KeyError: 'a'\n"
                               "\n"
                               "During handling of the above exception, another exception occurred:\n"
                               "\n"
                               "Traceback (most recent call last):\n"
                               "  File \"/usr/lib/python3.11/atexit.py\", line 2, in hook\n"
                               "OSError: closed\n",
                               run_script);
    EXPECT_EQ(t.line, 6);
    EXPECT_EQ(t.exception, "OSError: closed");
}

// The run script's line a traceback names, among other files and other tracebacks.
TEST(ScriptTraceback, LineOfTheRunScript) {
    // A smaller table that looks at the line alone, so a row needs no more than output and number.
    const struct {
        const char* name;
        const char* output;
        // 0 when no frame names the script. The row of other files holds three near misses that a
        // plain text search would accept: a prefix before the name, a suffix after it, and a path
        // that goes on below it.
        int line;
    } cases[] = {
        {"innermost script frame",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 9, in <module>\n"
         "    main()\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 4, in main\n"
         "    return 1 / 0\n"
         "ZeroDivisionError: division by zero\n",
         4},
        {"library frame after the script frame",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 3, in <module>\n"
         "    json.loads('{')\n"
         "  File \"/usr/lib/python3.11/json/__init__.py\", line 346, in loads\n"
         "    return _default_decoder.decode(s)\n"
         "json.decoder.JSONDecodeError: Expecting property name\n",
         3},
        {"windows path and line ends",
         "Traceback (most recent call last):\r\n"
         "  File \"C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\brelvik_tessellar_temp_run.py\", line 12, in "
         "<module>\r\n"
         "    x = int('a')\r\n"
         "ValueError: invalid literal for int() with base 10: 'a'\r\n",
         12},
        {"syntax error frame without function",
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 7\n"
         "    x = = 1\n"
         "        ^\n"
         "SyntaxError: invalid syntax\n",
         7},
        {"chained tracebacks",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "KeyError: 'a'\n"
         "\n"
         "During handling of the above exception, another exception occurred:\n"
         "\n"
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 5, in <module>\n"
         "NameError: name 'b' is not defined\n",
         5},
        {"only other files",
         "Traceback (most recent call last):\n"
         "  File \"/home/u/old_brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py.bak\", line 3, in <module>\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py/x.py\", line 4, in <module>\n"
         "RuntimeError\n",
         0},
        {"no traceback", "hello\nwarning: something\n", 0},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_script_traceback(QString::fromUtf8(c.output), run_script).line, c.line);
    }
}

TEST(ScriptErrorPlace, LineColumnAndFaultyLineFromTheCodeThatRan) {
    // Four lines, the second indented by one tab and the third empty. The tab matters because
    // Python's quote leaves it out while the code still has it.
    const QString code = QStringLiteral("def f(a):\n\treturn 1 / a\n\nprint(f(0))\n");
    const struct {
        const char* name;
        int line;
        // Counted from 0 in the quoted line, as the parser delivers it, with -1 for no marks.
        int caret_start;
        const char* quoted;
        int want_line;
        int want_column;
        const char* want_faulty;
    } cases[] = {
        {"marks under an indented line count from the line's start", 2, 7, "return 1 / a", 2, 9,
         "return 1 / a"},
        {"marks at the start of a line", 4, 0, "print(f(0))", 4, 1, "print(f(0))"},
        {"no marks: column 0", 4, -1, "print(f(0))", 4, 0, "print(f(0))"},
        {"past the code: Python's quote", 9, 2, "x()", 9, 0, "x()"},
        {"no script frame", 0, -1, "", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptTraceback t;
        t.line = c.line;
        t.caret_start = c.caret_start;
        t.quoted_line = c.quoted;
        const ScriptErrorPlace place = script_error_place(t, code);
        EXPECT_EQ(place.line, c.want_line);
        EXPECT_EQ(place.column, c.want_column);
        EXPECT_EQ(place.faulty_line, c.want_faulty);
    }
}

// The run script is the editor's text, so lines keep their numbers; only a soft line break inside an
// editor line becomes a line end of its own there.
TEST(ScriptErrorPlace, EditorLineOfAScriptLine) {
    const QString plain = QStringLiteral("a = 1\nb = 2\nc = 3");
    const QString soft = QStringLiteral("a = '1\u20282'\nb = 2\nc = 3");
    const struct {
        const char* name;
        // Refers to one of the two strings above, which live as long as the table.
        const QString& text;
        int script_line;
        int editor_line;
    } cases[] = {
        {"same line", plain, 3, 3},
        {"first line", plain, 1, 1},
        {"none", plain, 0, 0},
        {"past the end", plain, 5, 5},
        {"inside the soft break", soft, 2, 1},
        {"after the soft break", soft, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor_line_for_script_line(c.text, c.script_line), c.editor_line);
    }
}
