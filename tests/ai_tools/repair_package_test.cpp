/*
 * Turns an error and the code around it into the plain-text request a user hands to an AI
 * assistant, and compares the result with full expected texts. syntax_error_context and
 * text_error_context both fill an ErrorContext, the first with a position taken from the parser's
 * error, the second from a bare message. repair_package_text then lays that context out under
 * headings, with two flags and a RepairPackageSetting deciding recipient, versions and code
 * section. The expected reports are literal, so a changed space, blank line or heading fails a
 * test. The tests share nothing but constants and small builders.
 */
#include "ai_tools/repair_package.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

const QString marked_code = QStringLiteral("# AI Source: Claude\n\nif True:\n    x = = 1\n");

PythonSyntaxError syntax_error(const QString& text, const QString& filename) {
    return {.kind = "SyntaxError",
            .msg = "invalid syntax",
            .lineno = 4,
            .offset = 11,
            .end_lineno = 4,
            .end_offset = 12,
            .text = text,
            .filename = filename};
}

// The parameters come in the opposite order to the struct's fields: source first here, code block
// first in the braces. Both are strings, so a swap would compile. The fixed interpreter and system
// strings keep the PYTHON and SYSTEM lines of the reports equal on every machine.
RepairPackageSetting setting(const QString& source, const QString& code_block) {
    return {code_block, source, "3.11.2", "Linux 6.1.0-18-amd64 #1 SMP Debian"};
}

} // namespace

TEST(SyntaxErrorContext, FileLineColumnAndQuotedLine) {
    // The file name is chosen by fallback: the name inside the error wins, then the current file,
    // and with both empty the fixed name editor_code.py.
    const struct {
        const char* error_file;
        const char* current_file;
        const char* file;
    } cases[] = {
        {"/home/u/helper.py", "/home/u/project.py", "/home/u/helper.py"},
        {"", "/home/u/project.py", "/home/u/project.py"},
        {"", "", "editor_code.py"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ErrorContext context =
            syntax_error_context("Syntax error", syntax_error("    x = = 1\n", c.error_file), c.current_file,
                                 marked_code, "console");
        EXPECT_EQ(context.kind, "Syntax error");
        EXPECT_EQ(context.file, c.file);
        EXPECT_EQ(context.line, 4);
        EXPECT_EQ(context.column, 11);
        EXPECT_EQ(context.message, "invalid syntax");
        // Indentation and line break are stripped from the quoted line, but the column still
        // counts within the untrimmed one. Column 11 thus lies past the end of this
        // seven-character text and cannot be used as an index into it.
        EXPECT_EQ(context.faulty_line, "x = = 1");
        EXPECT_EQ(context.code, marked_code);
        EXPECT_EQ(context.console, "console");
        EXPECT_EQ(context.ai_source, "Claude");
    }

    PythonSyntaxError bare;
    bare.kind = "ValueError";
    bare.msg = "source code string cannot contain null bytes";
    const ErrorContext context = syntax_error_context("Syntax error", bare, "", "x = 1\n", "");
    EXPECT_EQ(context.line, 0);
    EXPECT_EQ(context.column, 0);
    EXPECT_EQ(context.message, "source code string cannot contain null bytes");
    EXPECT_EQ(context.faulty_line, "");
    // Code without a marker gives this literal string, not an empty one. error_panel_advice and
    // the report text treat the same string as "source unknown", so the three have to agree on its
    // spelling.
    EXPECT_EQ(context.ai_source, "Not Set");
}

TEST(TextErrorContext, MessageWithoutPosition) {
    // This variant takes no position at all, so 0 and 0 stand for "unknown" in its result, and the
    // faulty line stays empty even though the code is at hand.
    const ErrorContext unsaved = text_error_context("Runtime error", "ZeroDivisionError: division by zero",
                                                    "", "x = 1 / 0\n", "Traceback ...");
    EXPECT_EQ(unsaved.kind, "Runtime error");
    EXPECT_EQ(unsaved.file, "editor_code.py");
    EXPECT_EQ(unsaved.line, 0);
    EXPECT_EQ(unsaved.column, 0);
    EXPECT_EQ(unsaved.message, "ZeroDivisionError: division by zero");
    EXPECT_EQ(unsaved.faulty_line, "");
    EXPECT_EQ(unsaved.console, "Traceback ...");
    EXPECT_EQ(unsaved.ai_source, "Not Set");

    const ErrorContext saved =
        text_error_context("Runtime error", "boom", "/home/u/project.py", marked_code, "");
    EXPECT_EQ(saved.file, "/home/u/project.py");
    EXPECT_EQ(saved.ai_source, "Claude");
}

TEST(RepairPackage, Labels) {
    // selected_only outranks include_code: both rows with it set give the same label. include_code
    // makes a difference just when selected_only is false.
    const struct {
        bool include_code;
        bool selected_only;
        const char* label;
    } cases[] = {
        {true, false, "Project and error report"},
        {true, true, "Selected code and error report"},
        {false, false, "Error report"},
        {false, true, "Selected code and error report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The flags are filled by position, include_code before selected_only. Both are bool, so
        // changing the field order would compile and silently swap their meaning here.
        EXPECT_EQ(repair_package_label({c.include_code, c.selected_only}), c.label);
    }
}

TEST(RepairPackage, ManualReviewErrorReportOnly) {
    const ErrorContext context = text_error_context(
        "Manual review", "No specific error is currently recorded.", "/home/u/project.py", "x = 1\n", "");
    // With both flags off, the code block in the setting is left out completely. "Not Set"
    // replaces the recipient's name with a general phrase, yet still appears as such on the AI
    // SOURCE line. Unknown positions are printed as 0, and an empty console keeps its heading.
    // "Faulty code: " ends in a space even when nothing follows, so an editor that strips trailing
    // spaces would break this expected text.
    EXPECT_EQ(repair_package_text(context, {false, false}, setting("Not Set", "x = 1")),
              R"(Please diagnose and repair this Python project. Return the complete corrected Python file.
For continuity, this report should be sent to the AI assistant that created or last modified this project.

PROJECT FILE: /home/u/project.py
AI SOURCE: Not Set
TESSELLAR: Brelvik Tessellar v3.1.8
PYTHON: 3.11.2
SYSTEM: Linux 6.1.0-18-amd64 #1 SMP Debian

ERROR REPORT:
Type: Manual review
Line: 0
Column: 0
Problem: No specific error is currently recorded.
Faulty code: 

CONSOLE OUTPUT:


Please preserve the original purpose and features, explain the cause briefly, and return the full corrected code.)");
}

TEST(RepairPackage, SyntaxErrorWithProjectCode) {
    // The console text begins with two spaces that have to reach the report unchanged, or the
    // caret would no longer line up with the lines above it.
    const QString console = "  File \"/home/u/project.py\", line 4\n    x = = 1\n          ^\n"
                            "SyntaxError: invalid syntax";
    // The error carries no file name here, so the project path passed next to it ends up in the
    // PROJECT FILE line.
    const ErrorContext context = syntax_error_context("Syntax error", syntax_error("    x = = 1\n", ""),
                                                      "/home/u/project.py", marked_code, console);
    // The code is passed in already trimmed, and the closing fence follows on the line directly
    // after its last statement. The blank line and the indentation inside the code are kept.
    EXPECT_EQ(repair_package_text(context, {true, false}, setting(context.ai_source, marked_code.trimmed())),
              R"(Please diagnose and repair this Python project. Return the complete corrected Python file.
For continuity, this report should be sent to Claude.

PROJECT FILE: /home/u/project.py
AI SOURCE: Claude
TESSELLAR: Brelvik Tessellar v3.1.8
PYTHON: 3.11.2
SYSTEM: Linux 6.1.0-18-amd64 #1 SMP Debian

ERROR REPORT:
Type: Syntax error
Line: 4
Column: 11
Problem: invalid syntax
Faulty code: x = = 1

CONSOLE OUTPUT:
  File "/home/u/project.py", line 4
    x = = 1
          ^
SyntaxError: invalid syntax

COMPLETE CURRENT FILE:
```python
# AI Source: Claude

if True:
    x = = 1
```

Please preserve the original purpose and features, explain the cause briefly, and return the full corrected code.)");
}

TEST(RepairPackage, SyntaxErrorWithoutQuotedLine) {
    const ErrorContext context =
        syntax_error_context("Syntax error", syntax_error("", ""), "", "s = '''\n", "SyntaxError");
    // This code has no marker, so the context's own ai_source is not "Gemini". The name in the
    // report comes from the setting, which is why a caller has to fill it in, as the test above
    // does with context.ai_source.
    EXPECT_EQ(repair_package_text(context, {false, false}, setting("Gemini", "s = '''")),
              R"(Please diagnose and repair this Python project. Return the complete corrected Python file.
For continuity, this report should be sent to Gemini.

PROJECT FILE: editor_code.py
AI SOURCE: Gemini
TESSELLAR: Brelvik Tessellar v3.1.8
PYTHON: 3.11.2
SYSTEM: Linux 6.1.0-18-amd64 #1 SMP Debian

ERROR REPORT:
Type: Syntax error
Line: 4
Column: 11
Problem: invalid syntax
Faulty code: 

CONSOLE OUTPUT:
SyntaxError

Please preserve the original purpose and features, explain the cause briefly, and return the full corrected code.)");
}

TEST(RepairPackage, RuntimeErrorConsoleCopiedVerbatim) {
    // Two empty lines in a row and a row of dashes check that the output is neither collapsed nor
    // reformatted. The traceback names the temporary script that was run, and that path is not
    // rewritten to the project's.
    const QString console = "Running project.py\n"
                            "----------------------------------------\n"
                            "start\n"
                            "\n"
                            "\n"
                            "Traceback (most recent call last):\n"
                            "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
                            "    print(1 / 0)\n"
                            "ZeroDivisionError: division by zero\n"
                            "\n"
                            "---- Process finished with exit code 1 ----";
    const QString code = "print('start')\nprint(1 / 0)";
    const ErrorContext context = text_error_context("Runtime error", "ZeroDivisionError: division by zero",
                                                    "/home/u/project.py", code, console);
    EXPECT_EQ(repair_package_text(context, {true, false}, setting("DeepSeek", code)),
              R"(Please diagnose and repair this Python project. Return the complete corrected Python file.
For continuity, this report should be sent to DeepSeek.

PROJECT FILE: /home/u/project.py
AI SOURCE: DeepSeek
TESSELLAR: Brelvik Tessellar v3.1.8
PYTHON: 3.11.2
SYSTEM: Linux 6.1.0-18-amd64 #1 SMP Debian

ERROR REPORT:
Type: Runtime error
Line: 0
Column: 0
Problem: ZeroDivisionError: division by zero
Faulty code: 

CONSOLE OUTPUT:
Running project.py
----------------------------------------
start


Traceback (most recent call last):
  File "/tmp/brelvik_tessellar_temp_run.py", line 2, in <module>
    print(1 / 0)
ZeroDivisionError: division by zero

---- Process finished with exit code 1 ----

COMPLETE CURRENT FILE:
```python
print('start')
print(1 / 0)
```

Please preserve the original purpose and features, explain the cause briefly, and return the full corrected code.)");
}

TEST(RepairPackage, SelectedCodeWhenNothingIsSelected) {
    const ErrorContext context = syntax_error_context("Syntax error", syntax_error("    x = = 1", ""),
                                                      "/home/u/project.py", "x = = 1\n", "SyntaxError");
    // Both flags are set, and the heading is SELECTED CODE instead of COMPLETE CURRENT FILE, the
    // same precedence as in the labels. The placeholder for an empty selection is supplied through
    // the setting and fenced like real code. The quoted line lacks its line break this time and
    // still gives the same faulty line.
    EXPECT_EQ(repair_package_text(context, {true, true}, setting("Not Set", "[No code selected]")),
              R"(Please diagnose and repair this Python project. Return the complete corrected Python file.
For continuity, this report should be sent to the AI assistant that created or last modified this project.

PROJECT FILE: /home/u/project.py
AI SOURCE: Not Set
TESSELLAR: Brelvik Tessellar v3.1.8
PYTHON: 3.11.2
SYSTEM: Linux 6.1.0-18-amd64 #1 SMP Debian

ERROR REPORT:
Type: Syntax error
Line: 4
Column: 11
Problem: invalid syntax
Faulty code: x = = 1

CONSOLE OUTPUT:
SyntaxError

SELECTED CODE:
```python
[No code selected]
```

Please preserve the original purpose and features, explain the cause briefly, and return the full corrected code.)");
}

TEST(ErrorPanelAdvice, NamesTheSourceWhenSet) {
    EXPECT_EQ(error_panel_advice("Not Set"),
              "Copy this error report to the AI assistant that created or last modified this project.");
    // A name of several words is inserted unchanged, and at two places in the sentence.
    EXPECT_EQ(
        error_panel_advice("Mistral Le Chat"),
        "This project is marked as being developed with Mistral Le Chat. Copy the project and error report "
        "back to Mistral Le Chat for the best continuity.");
}
