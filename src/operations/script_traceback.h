#pragma once

#include <QString>

// What a Python traceback says about a failed test run: the innermost frame that lies in the run
// script itself, and what was raised there.
struct ScriptTraceback {
    bool found = false; // the error output holds a traceback
    int line = 0;       // line of the run script, from 1; 0 when no frame lies in it
    // Where Python's marks (^ or ~) under that frame's quoted line begin, counted in code points of
    // the quoted line without its indentation; -1 when Python drew none.
    int caret_start = -1;
    QString quoted_line;    // the source line Python quoted under that frame, stripped
    QString exception;      // "ZeroDivisionError: division by zero", every line of it
    QString exception_type; // "ZeroDivisionError", "json.decoder.JSONDecodeError"
    // An import that failed: the module Python named ("a.b" for "No module named 'a.b'", "m" for
    // "cannot import name 'n' from 'm'"), the name asked of it, and the file Python found for it.
    QString module;
    QString imported_name;
    QString module_file;
};

// Reads the last traceback in `error_output`; frames count as the script's when their file is
// `run_script_path` (separators and, for drive paths, letter case aside). Line ends may be "\r\n".
ScriptTraceback parse_script_traceback(const QString& error_output, const QString& run_script_path);

// Where a runtime error is shown: the line of the editor, the column from 1 (0 when Python marked
// none), and that line of the code that ran, stripped.
struct ScriptErrorPlace {
    int line = 0;
    int column = 0;
    QString faulty_line;
};

// The place in `code` (the text that ran) of the traceback's frame.
ScriptErrorPlace script_error_place(const ScriptTraceback& traceback, const QString& code);

// The editor line holding line `script_line` of the run script. The run script is the editor's text
// with its soft line breaks (U+2028) made into line ends, so a line after one of them moves up.
// `editor_text` is the editor's lines joined by "\n", soft breaks kept.
int editor_line_for_script_line(const QString& editor_text, int script_line);
