/*
 * Checks how a Python syntax error becomes text for the user: a finding chosen by the first rule
 * that matches, advice, a caret line under the faulty code and the reports built from these.
 * Errors with a place in real code come from compile_error, which runs the code through Python's
 * compiler. Errors lacking a line or column are filled in by hand, since they test how the reports
 * deal with missing fields.
 */
#include "operations/syntax_diagnosis.h"

#include <gtest/gtest.h>

namespace {

// The real compiler's verdict, so the rules are tested against the messages Python really gives.
PythonSyntaxError compile_error(const QString& code) {
    // Started by the first call and shared by the later ones until the process ends.
    static PythonRuntime runtime;
    const std::optional<PythonSyntaxError> error =
        runtime.compile_check(code.toUtf8(), QStringLiteral("editor_code.py"));
    if (!error) {
        // A row whose code compiles is a mistake in the test data: it is recorded as a failure,
        // and the empty error lets the caller go on without reading an empty optional.
        ADD_FAILURE() << "compiled: " << code.toStdString();
        return {};
    }
    return *error;
}

const QString css_lines = QStringLiteral(
    "Python found CSS size text such as 20px in executable Python code.\n"
    "This normally means HTML/CSS was saved as a .py file, or a multiline HTML string lost its quote marks.");
const QString html_line = QStringLiteral(
    "The current .py file contains HTML/CSS. It must be inside a Python string, or saved as an .html file.");
const QString string_line = QStringLiteral(
    "A string has not been closed. Check the quote marks near the reported line and above it.");
const QString indent_line = QStringLiteral("The indentation is inconsistent near the reported line.");
const QString fallback_line = QStringLiteral("Tessellar detected the exact syntax location shown above.");
const QString correct_advice =
    QStringLiteral("Correct the reported line, then run Check Syntax again before Run or Build.");

struct DiagnosisCase {
    const char* name;
    const char* code;
    // Bound to one of the constants above, whose static lifetime covers the copies of the row that
    // gtest keeps.
    const QString& finding;
};

class Diagnosis : public testing::TestWithParam<DiagnosisCase> {};

} // namespace

TEST_P(Diagnosis, FirstMatchingRuleThenAdvice) {
    const DiagnosisCase& c = GetParam();
    const QString code = QString::fromUtf8(c.code);
    // Without an example name, the advice is the general one about correcting the line.
    EXPECT_EQ(syntax_diagnosis(compile_error(code), code, {}), c.finding + "\n" + correct_advice);
}

// The first field becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. Order of rules shows in rows that fit two of them: 20px beside a style
// tag gives the CSS finding, an open string beside an html tag the HTML one. "20abc" is a bad
// number like "20px" but has no size unit, so it ends at the fallback.
INSTANTIATE_TEST_SUITE_P(
    SyntaxDiagnosis, Diagnosis,
    testing::Values(DiagnosisCase{"CssSize", "width = 20px\n", css_lines},
                    DiagnosisCase{"CssDecimalSize", "x = 1.5PX\n", css_lines},
                    // Rule 1 is tested before the HTML rule.
                    DiagnosisCase{"CssBeatsStyleTag", "css = \"<style>\"\nwidth = 20px\n", css_lines},
                    DiagnosisCase{"DecimalLiteralWithoutPx", "x = 20abc\n", fallback_line},
                    // The HTML rule looks at the whole code, whatever the error.
                    DiagnosisCase{"HtmlBeatsUnterminatedString", "page = \"<html>\"\nx = 'abc\n", html_line},
                    DiagnosisCase{"DoctypeAnyCase", "p = \"<!DOCTYPE  HTML>\"\nx = = 1\n", html_line},
                    DiagnosisCase{"HtmlNeedsWordEnd", "p = \"<htmlx>\"\nx = = 1\n", fallback_line},
                    DiagnosisCase{"UnterminatedString", "x = 'abc\n", string_line},
                    DiagnosisCase{"UnterminatedTripleQuote", "s = \"\"\"abc\n", string_line},
                    DiagnosisCase{"UnexpectedIndent", "if x:\n    a = 1\n      b = 2\n", indent_line},
                    DiagnosisCase{"UnindentMismatch", "if x:\n        a = 1\n    b = 2\n", indent_line},
                    DiagnosisCase{"Fallback", "x = = 1\n", fallback_line}),
    [](const testing::TestParamInfo<DiagnosisCase>& info) { return std::string(info.param.name); });

TEST(SyntaxDiagnosis, BuiltInExampleAdviceNamesTheExample) {
    const QString code = QStringLiteral("x = = 1\n");
    // The example name changes just the advice; the finding is chosen as before.
    EXPECT_EQ(syntax_diagnosis(compile_error(code), code, QStringLiteral("Sales Dashboard")),
              fallback_line + "\nTessellar can solve this by restoring the verified built-in example: "
                              "Sales Dashboard.\nUse Examples > Repair Current Example.");
}

TEST(SyntaxDiagnosis, CaretMarkerLine) {
    const struct {
        const char* text;
        // Python's column, counted from 1; 0 means there is none.
        int offset;
        // The spaces are six for "Code: ", plus the offset less one, minus the stripped
        // indentation. Offset 5 gives 6 + 4 = 10; offset 13 behind eight spaces gives 6 + 12 - 8 =
        // 10. With two tabs and offset 1 the difference is negative and is held at 0, leaving six.
        const char* marker;
    } cases[] = {
        {"x = = 1\n", 5, "          ^\n"},
        {"        y = = 2\n", 13, "          ^\n"}, // indentation stripped from the shown line
        {"\t\tz\n", 1, "      ^\n"},                // never fewer than none
        {"x = = 1\n", 0, ""},                       // no column
        {"", 5, ""},                                // no line
    };
    for (const auto& c : cases)
        EXPECT_EQ(caret_marker_line(QString::fromUtf8(c.text), c.offset), QString::fromUtf8(c.marker))
            << c.text;
}

TEST(SyntaxDiagnosis, ReportPutsTheCaretUnderTheColumnInsideABlock) {
    const QString code = QStringLiteral("for i in range(3):\n    print(i))\n");
    // The column keeps the block's indentation, 4 + 8 + 1 = 13, while the code is shown without
    // it, so the caret stands after 6 + 12 - 4 = 14 spaces.
    EXPECT_EQ(syntax_error_report(compile_error(code), code, {}), "--- Syntax Error ---\n"
                                                                  "File: editor_code.py\n"
                                                                  "Line: 2\n"
                                                                  "Column: 13\n"
                                                                  "Problem: unmatched ')'\n"
                                                                  "Code: print(i))\n"
                                                                  "              ^\n"
                                                                  "\n--- Tessellar Diagnosis ---\n" +
                                                                      fallback_line + "\n" + correct_advice +
                                                                      "\n");
}

TEST(SyntaxDiagnosis, ReportsWithoutLineOrColumn) {
    // Line, offset and text stay unset, so the reports print None twice and leave out the Code
    // line and the caret.
    PythonSyntaxError error;
    error.kind = "SyntaxError";
    error.msg = "something odd";
    error.filename = "/home/me/app.py";
    EXPECT_EQ(syntax_error_report(error, "x\n", {}),
              "--- Syntax Error ---\nFile: /home/me/app.py\nLine: None\nColumn: None\n"
              "Problem: something odd\n"
              "\n--- Tessellar Diagnosis ---\n" +
                  fallback_line + "\n" + correct_advice + "\n");
    EXPECT_EQ(build_stopped_report(error),
              "--- Build stopped: Python syntax error ---\nLine: None\nColumn: None\n"
              "Problem: something odd\n");

    error.lineno = 3;
    // Offset 0 is reported as None, just like an unset one, while the line number and the trimmed
    // code now appear.
    error.offset = 0;
    error.text = "   y = )  \n";
    EXPECT_EQ(build_stopped_report(error),
              "--- Build stopped: Python syntax error ---\nLine: 3\nColumn: None\n"
              "Problem: something odd\nCode: y = )\n");
    EXPECT_EQ(python_error_text(error), "something odd (app.py, line 3)"); // the file's own name, as Python
}

TEST(SyntaxDiagnosis, OnlySyntaxErrorsAndSubclassesCount) {
    PythonSyntaxError error;
    // The same message is used for each kind, so the kind alone decides whether this is a syntax
    // error.
    error.msg = "source code string cannot contain null bytes";
    for (const char* kind : {"SyntaxError", "IndentationError", "TabError"}) {
        error.kind = kind;
        EXPECT_TRUE(is_syntax_error(error)) << kind;
    }
    error.kind = "ValueError";
    EXPECT_FALSE(is_syntax_error(error));
    EXPECT_EQ(python_error_text(error), error.msg);
}
