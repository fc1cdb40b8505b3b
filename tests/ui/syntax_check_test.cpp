/*
 * Checks three ways into the Python syntax check. check_syntax_only reports on the editor's text
 * in the console and emits syntax_error_found, which makes the window open its error panel;
 * editor_syntax_ok answers yes or no for a build and shows a box on failure;
 * validate_python_source judges a given string and returns the result. Typographic quotes and
 * trailing blanks are normalised before checking, without changing the editor. Failures that are
 * not syntax errors, here a NUL byte, take a separate path with no diagnosis or panel.
 */
#include "ui/window_fixture.h"

#include "platform/failure.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QDate>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// The complete console text after a passing check, so comparing with it also shows that older
// output was cleared.
const QString passed_lines = QStringLiteral("Syntax check passed. No Python syntax errors found.\n"
                                            "Tessellar found no syntax problem to repair.\n");
const QString correct_advice =
    QStringLiteral("Correct the reported line, then run Check Syntax again before Run or Build.");

// Starts the window in its constructor, because the accessors below reach through the running app.
struct SyntaxFixture : WindowFixture {
    SyntaxFixture() { start(); }
    SyntaxCheck& syntax() { return app->controller().syntax; }
    void set_code(const QString& code) { views().text_area->setPlainText(code); }
    QColor console_background() { return views().output_area->palette().color(QPalette::Base); }
    // Gives an empty string when there is no log file for today, so a check that a line is absent
    // also holds when nothing was logged at all.
    QString todays_log() {
        QFile file(workbench().log.log_file_for(QDate::currentDate()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST(CheckSyntax, ErrorInsideABlockGivesTheFullReport) {
    SyntaxFixture f;
    // Each signal appends three strings, so a size of 3 further down means that the error was
    // reported once.
    QStringList contexts;
    QObject::connect(&f.syntax(), &SyntaxCheck::syntax_error_found,
                     [&](const QString& kind, const PythonSyntaxError& error, const QString& code) {
                         contexts << kind << error.msg << code;
                     });
    const QColor before = f.console_background();
    // The extra bracket is character 13 of the second line: four blanks, then the eight of
    // "print(i)". The report shows the code without its indentation, so the caret has to move left
    // by four to stay under it.
    f.set_code("for i in range(3):\n    print(i))   \n\n");

    f.action("check_syntax_only")->trigger();

    EXPECT_EQ(f.console_text(), "--- Syntax Error ---\n"
                                "File: editor_code.py\n"
                                "Line: 2\n"
                                "Column: 13\n"
                                "Problem: unmatched ')'\n"
                                "Code: print(i))\n"
                                "              ^\n"
                                "\n--- Tessellar Diagnosis ---\n"
                                "Tessellar detected the exact syntax location shown above.\n" +
                                    correct_advice + "\n");
    // The context gets the normalised code; the editor keeps what the user typed.
    EXPECT_EQ(contexts,
              QStringList({"Syntax Error", "unmatched ')'", "for i in range(3):\n    print(i))\n"}));
    EXPECT_EQ(f.views().text_area->toPlainText(), "for i in range(3):\n    print(i))   \n\n");
    EXPECT_EQ(contexts.size(), 3); // found once
    // The window records it and opens the panel.
    ASSERT_NE(f.app->controller().errors.ai_error_panel(), nullptr);
    EXPECT_EQ(f.workbench().last_error_context->line, 2);
    // This check leaves the console colour alone even on an error, unlike the build gate, which
    // switches to the error colour.
    EXPECT_EQ(f.console_background(), before);
    const QString log = f.todays_log();
    EXPECT_TRUE(log.contains("Syntax check failed")) << log.toStdString();
    EXPECT_TRUE(log.contains("SyntaxError: unmatched ')' (editor_code.py, line 2)")) << log.toStdString();
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(CheckSyntax, BuiltInExampleGetsRepairAdvice) {
    SyntaxFixture f;
    // The path takes the place of "editor_code.py" in the report. The test writes no such file:
    // the code checked is still the editor's.
    f.workbench().current_file = f.home.path() + "/sales_dashboard.py";
    QString asked_for;
    // Replaces the lookup, so the advice depends on the name returned here; the recorded path
    // shows what it was asked about.
    f.syntax().built_in_example_for_path = [&](const QString& path) {
        asked_for = path;
        return QStringLiteral("Sales Dashboard");
    };
    f.set_code("x = = 1\n");
    f.syntax().check_syntax_only();
    EXPECT_EQ(asked_for, f.workbench().current_file);
    const QString file_line = "File: " + f.workbench().current_file + "\n";
    EXPECT_TRUE(f.console_text().startsWith("--- Syntax Error ---\n" + file_line));
    EXPECT_TRUE(f.console_text().endsWith("restoring the verified built-in example: Sales Dashboard.\n"
                                          "Use Examples > Repair Current Example.\n"))
        << f.console_text().toStdString();
}

// Scripts are compiled, not run: a missing package and an undefined name pass, since they fail
// only at run time. An empty script passes too.
TEST(CheckSyntax, PassingScriptsClearTheConsoleAndKeepItsColour) {
    const char* scripts[] = {
        "print(\"hello\")\n",
        "print(\u201chello\u201d)  # only typographic quotes \u2014 replaced before the check\n",
        "import package_that_is_not_installed\nprint(undefined_name)\n",
        "",
    };
    SyntaxFixture f;
    QObject::connect(&f.syntax(), &SyntaxCheck::syntax_error_found,
                     [] { ADD_FAILURE() << "no panel for a passing script"; });
    const QColor before = f.console_background();
    // One window serves all scripts, so each exact comparison also shows that the previous result
    // was cleared.
    for (const char* script : scripts) {
        f.set_code(QString::fromUtf8(script));
        f.syntax().check_syntax_only();
        EXPECT_EQ(f.console_text(), passed_lines) << script;
        EXPECT_EQ(f.console_background(), before);
    }
}

// A passing gate keeps earlier output, in contrast to check_syntax_only, and is silent unless
// called with true. The curly quotes show that the gate normalises the code as well.
TEST(BuildGate, PassAppendsOnlyWhenAsked) {
    SyntaxFixture f;
    f.set_code("print(\u2018ok\u2019)\n");
    f.views().output_area->setPlainText("earlier output\n");
    EXPECT_TRUE(f.syntax().editor_syntax_ok());
    EXPECT_EQ(f.console_text(), "earlier output\n");
    EXPECT_TRUE(f.syntax().editor_syntax_ok(true));
    EXPECT_EQ(f.console_text(), "earlier output\nSyntax check passed. Build may continue.\n");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// On failure the gate replaces the console text, so "earlier output" is gone. Its report is
// shorter than the one from check_syntax_only, with neither caret nor diagnosis.
TEST(BuildGate, SyntaxErrorStopsTheBuild) {
    SyntaxFixture f;
    QObject::connect(&f.syntax(), &SyntaxCheck::syntax_error_found,
                     [] { ADD_FAILURE() << "the build gate opens no panel"; });
    f.set_code("def f():\n    return (1 +\n");
    f.views().output_area->setPlainText("earlier output\n");
    EXPECT_FALSE(f.syntax().editor_syntax_ok(true));
    // The bracket reported is the one left open: four blanks and "return " take 11 characters,
    // which puts it in column 12.
    EXPECT_EQ(f.console_text(), "--- Build stopped: Python syntax error ---\n"
                                "Line: 2\nColumn: 12\nProblem: '(' was never closed\nCode: return (1 +\n");
    EXPECT_EQ(f.console_background(), QColor("#fde2e4"));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Build stopped");
    EXPECT_EQ(f.dialogs.boxes[0].text, "The dashboard script has a Python syntax error.\n\n"
                                       "Fix the error before building the program or a package.");
    // The gate shares the check but does not write this log line.
    EXPECT_FALSE(f.todays_log().contains("Syntax check failed"));
}

TEST(ValidateSource, ValidInvalidAndEmpty) {
    SyntaxFixture f;
    SourceValidation result = f.syntax().validate_python_source("");
    EXPECT_TRUE(result.valid);
    EXPECT_FALSE(result.error);

    result = f.syntax().validate_python_source("print(\u201chi\u201d)   \n\n\n");
    EXPECT_TRUE(result.valid);

    result = f.syntax().validate_python_source("x = 1\ny = 'open\n");
    EXPECT_FALSE(result.valid);
    ASSERT_TRUE(result.error);
    // The name used when the caller passes no path.
    EXPECT_EQ(result.error->filename, "example.py");
    EXPECT_EQ(result.error->lineno, 2);

    // The third line is indented by one blank, which matches neither the outer level 0 nor the
    // inner level 2. Python calls this IndentationError, a kind of SyntaxError, so it comes back
    // as a result and is not thrown.
    result = f.syntax().validate_python_source("if x:\n  a\n b\n", "/examples/weather.py");
    EXPECT_FALSE(result.valid);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, "IndentationError");
    EXPECT_EQ(result.error->filename, "/examples/weather.py");
}

// validate_python_source lets such a failure pass as an exception, so its callers must be ready to
// catch it; the two editor checks turn it into a report themselves.
TEST(ValidateSource, OtherCompilerFailuresReachTheCaller) {
    SyntaxFixture f;
    try {
        // The NUL is added as a QChar because inside a C string literal it would end the text
        // early.
        f.syntax().validate_python_source(QString("x = 1\n") + QChar(0) + "\n");
        ADD_FAILURE() << "a NUL byte passed";
    } catch (const OperationFailure& failure) {
        EXPECT_EQ(failure.kind(), "ValueError");
    }
}

TEST(CheckSyntax, OtherCompilerFailuresAreReportedNotDiagnosed) {
    SyntaxFixture f;
    QObject::connect(&f.syntax(), &SyntaxCheck::syntax_error_found,
                     [] { ADD_FAILURE() << "no panel for a non-syntax failure"; });
    f.set_code(QString("x = 1\n") + QChar(0) + "\n");
    f.syntax().check_syntax_only();
    EXPECT_EQ(f.console_text(), "Syntax check failed:\nsource code string cannot contain null bytes\n"
                                "Tessellar could not automatically repair this non-syntax error. See the log "
                                "for details.\n");
    // The log names the exception type, while the console shows only its message.
    EXPECT_TRUE(f.todays_log().contains("ValueError: source code string cannot contain null bytes"));

    // Run in the same window on the same text, so the exact comparison below shows that the gate
    // replaced the first report.
    EXPECT_FALSE(f.syntax().editor_syntax_ok(true));
    EXPECT_EQ(f.console_text(),
              "--- Build stopped: syntax check failed ---\nsource code string cannot contain null bytes\n");
    // One box after both checks: it comes from the gate, and the plain check opened none.
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Build stopped");
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "Syntax check failed:\n\nsource code string cannot contain null bytes");
}
