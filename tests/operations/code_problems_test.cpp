/*
 * Checks how pyflakes findings become text for the user: first the wording for a single finding,
 * then a whole JSON answer turned into marks, then the count label. The answer test runs the whole
 * path, from parsed JSON and the source text to positions, severity and explanation. Wording is
 * compared literally, so a changed sentence has to be changed here too.
 */
#include "operations/code_problems.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

// The arguments, not the message, supply the names in the known kinds; for a redefinition the
// second argument is the earlier line number. The fallback capitalises the first letter and adds a
// full stop. A message that opens with a quote mark has no letter to raise, so it only gains the
// stop.
TEST(CodeProblems, PlainWordsName) {
    struct Case {
        const char* kind;
        QStringList args;
        const char* message;
        const char* expected;
    } cases[] = {
        {"UndefinedName",
         {"totl"},
         "undefined name 'totl'",
         "'totl' is used here but never defined: check its spelling, or define or import it first."},
        {"UnusedImport",
         {"sys"},
         "'sys' imported but unused",
         "'sys' is imported but never used: the import can go."},
        {"RedefinedWhileUnused",
         {"f", "1"},
         "redefinition of unused 'f' from line 1",
         "'f' is defined again here, so the one on line 1 is never used."},
        {"FStringMissingPlaceholders",
         {},
         "f-string is missing placeholders",
         "This f-string has no {} fields, so the f in front of it does nothing."},
        // Unknown kinds keep pyflakes' words, as a sentence.
        {"PercentFormatInvalidFormat",
         {"x"},
         "'...' % ... has invalid format string: x",
         "'...' % ... has invalid format string: x."},
        {"SomethingNew", {}, "strange thing", "Strange thing."},
    };
    for (const Case& c : cases) {
        // Names the failing kind in the output, since all cases share one assertion.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(plain_problem_words(c.kind, c.args, c.message), c.expected);
    }
}

TEST(CodeProblems, AnswerBecomesMarksWithTheSyntaxDiagnosis) {
    // In the raw string, \n stays two characters, which the JSON parser then turns into a line
    // break. Columns count from 0 with an exclusive end: in "import os" the name covers 7 to 9.
    const QByteArray answer = R"({"id": 4, "problems": [
        {"line": 2, "column": 10, "end_column": 11, "kind": "SyntaxError", "message": "invalid decimal literal",
         "args": [], "syntax": {"kind": "SyntaxError", "msg": "invalid decimal literal", "lineno": 2, "offset": 11,
         "end_lineno": 2, "end_offset": 12, "text": "width = 20px\n"}},
        {"line": 3, "column": 6, "end_column": 7, "kind": "UndefinedName", "message": "undefined name 'y'", "args": ["y"]},
        {"line": 1, "column": 7, "end_column": 9, "kind": "UnusedImport", "message": "'os' imported but unused", "args": ["os"]},
        {"line": 0, "column": 0, "end_column": 0, "kind": "UndefinedName", "message": "nowhere", "args": []}]})";
    const QList<CodeProblem> problems = code_problems_from_answer(
        QJsonDocument::fromJson(answer).object(), QStringLiteral("import os\nwidth = 20px\nprint(y)\n"), {});
    ASSERT_EQ(problems.size(), 3); // a problem without a line is left out
    EXPECT_EQ(problems[0].explanation,
              "Python found CSS size text such as 20px in executable Python code.\n"
              "This normally means HTML/CSS was saved as a .py file, or a multiline HTML string lost its "
              "quote marks.\n"
              "Correct the reported line, then run Check Syntax again before Run or Build.");
    EXPECT_TRUE(problems[0].error);
    EXPECT_EQ(problem_text(problems[1]),
              "Line 3: undefined name 'y'\n"
              "'y' is used here but never defined: check its spelling, or define or import it first.");
    EXPECT_TRUE(problems[1].error);
    EXPECT_FALSE(problems[2].error); // an unused import is a warning
    // The outer parentheses are needed: the preprocessor would otherwise split the macro arguments
    // at the commas inside the braces.
    EXPECT_EQ((QList<int>{problems[2].line, problems[2].column, problems[2].end_column}),
              (QList<int>{1, 7, 9}));
}

TEST(CodeProblems, CountText) {
    EXPECT_EQ(problem_count_text(1), "1 problem");
    EXPECT_EQ(problem_count_text(12), "12 problems");
}
