#pragma once

#include "platform/python_runtime.h"

#include <QString>

// The texts Check Syntax and the build gate write about a compiler verdict. All pure.

// True for the compiler's own syntax errors (SyntaxError and its subclasses); any other kind is a
// failure of the compiler itself.
bool is_syntax_error(const PythonSyntaxError& error);

// The error as Python's str() shows it: "{msg} ({file name}, line {lineno})" for a syntax error,
// the bare message for anything else.
QString python_error_text(const PythonSyntaxError& error);

// One to four plain-English lines about the error, joined by "\n", no final newline.
// built_in_example_name names the built-in example the open file is, or is empty.
QString syntax_diagnosis(const PythonSyntaxError& error, const QString& code,
                         const QString& built_in_example_name);

// The line under "Code: " that puts a caret below the reported column of the left-trimmed line;
// empty when there is no line or no column.
QString caret_marker_line(const QString& error_text, int offset);

// Check Syntax's full console block for a syntax error, diagnosis included.
QString syntax_error_report(const PythonSyntaxError& error, const QString& code,
                            const QString& built_in_example_name);

// The build gate's short console block for a syntax error.
QString build_stopped_report(const PythonSyntaxError& error);
