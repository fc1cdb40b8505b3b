// The editor's helper, started as the workbench starts it and asked through HelperProcess.
#include "packages/code_assistant.h"
#include "platform/helper_process.h"
#include "platform/python_runtime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The tests share one helper process, started once for the suite, so they also share what it
// remembers between requests.
class CodeAssistant : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps a reference to argc and the argv pointers for its whole life, so
        // these have to outlive this function.
        static int argc = 1;
        static char name[] = "code_assistant_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is used and then stays
        // with its owner; application_ is empty in that case.
        if (!QCoreApplication::instance()) application_ = std::make_unique<QCoreApplication>(argc, argv);
        helper_ = std::make_unique<HelperProcess>(
            code_assistant_command(PythonRuntime::interpreter_executable(), QString()));
    }
    static void TearDownTestSuite() {
        // The helper goes first, while the application object it was created under still exists.
        helper_.reset();
        application_.reset();
    }

    // Asks and turns the event loop until the answer is in (jedi's first answer takes a second or two).
    static QJsonObject ask(const QString& kind, const QString& code, QJsonObject fields = {}) {
        // Being optional, this tells an answer that is an empty object from no answer at all.
        std::optional<QJsonObject> answer;
        helper_->ask(kind, fields, code.toUtf8(), [&](const QJsonObject& got) { answer = got; });
        // A generous limit of 60 seconds, so that a slow start passes and a silent helper still
        // ends in a failure instead of a hang.
        const QDeadlineTimer deadline(60000);
        while (!answer && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents returns at once when nothing is pending, so without this pause the
            // loop would take a whole processor core while it waits.
            QThread::msleep(2);
        }
        // ASSERT cannot be used in a function that returns a value. After a timeout the helper's
        // error text is shown and the caller gets an empty object, whose missing fields then fail
        // its own checks.
        EXPECT_TRUE(answer.has_value()) << helper_->error_text().toStdString();
        return answer.value_or(QJsonObject());
    }

    // Lines count from 1 and columns from 0, so the column is the number of characters before the
    // cursor. The names keep the order of the answer, which makes a position in this list usable
    // as the index for "describe".
    static QStringList completions(const QString& code, int line, int column) {
        const QJsonObject answer = ask(QStringLiteral("complete"), code,
                                       {{QStringLiteral("line"), line}, {QStringLiteral("column"), column}});
        QStringList names;
        for (const QJsonValue& entry : answer.value(QStringLiteral("completions")).toArray())
            names << entry.toObject().value(QStringLiteral("name")).toString();
        return names;
    }

    static inline std::unique_ptr<QCoreApplication> application_;
    static inline std::unique_ptr<HelperProcess> helper_;
};

struct ProblemCase {
    const char* name;
    const char* code;
    // Each problem as "line:column-end kind message".
    QStringList expected;
};

QStringList problem_lines(const QJsonObject& answer) {
    QStringList lines;
    for (const QJsonValue& value : answer.value(QStringLiteral("problems")).toArray()) {
        const QJsonObject problem = value.toObject();
        // Columns count from 0 and the end is exclusive: "totl" in "print(totl)" is 6-10. A
        // missing number reads as 0 and a missing text as empty, so an incomplete answer shows up
        // as a differing line. Kind and message go in with a single arg call, so text inserted for
        // one is not searched for the other's place marker.
        lines << QStringLiteral("%1:%2-%3 %4 %5")
                     .arg(problem.value(QStringLiteral("line")).toInt())
                     .arg(problem.value(QStringLiteral("column")).toInt())
                     .arg(problem.value(QStringLiteral("end_column")).toInt())
                     .arg(problem.value(QStringLiteral("kind")).toString(),
                          problem.value(QStringLiteral("message")).toString());
    }
    return lines;
}

} // namespace

TEST_F(CodeAssistant, FindsTheProblemsOfAScriptAtTheirPlaces) {
    // Syntax errors have to arrive in the same form as the other problems, with the compiler's
    // column moved to a count from 0: the extra bracket in "    print(i))" is column 13 for Python
    // and 12 here. In the row with wide characters, the quoted text ends at 9 because the clef
    // takes two units, and " + " brings the name to 12-15.
    const ProblemCase cases[] = {
        {"clean", "import os\nprint(os.getcwd())\n", {}},
        {"undefined name", "total = 1\nprint(totl)\n", {"2:6-10 UndefinedName undefined name 'totl'"}},
        {"unused import, name marked",
         "import os, sys\nprint(os.sep)\n",
         {"1:11-14 UnusedImport 'sys' imported but unused"}},
        {"unused variable in a function",
         "def f():\n    x = 1\n",
         {"2:4-5 UnusedVariable local variable 'x' is assigned to but never used"}},
        {"redefinition",
         "def f():\n    pass\n\ndef f():\n    pass\n",
         {"4:4-5 RedefinedWhileUnused redefinition of unused 'f' from line 1"}},
        {"f-string without fields",
         "name = f'hello'\n",
         {"1:7-8 FStringMissingPlaceholders f-string is missing placeholders"}},
        {"syntax error: the compiler's words",
         "for i in range(3):\n    print(i))\n",
         {"2:12-13 SyntaxError unmatched ')'"}},
        {"compiler-stage error", "return 5\n", {"1:0-8 SyntaxError 'return' outside function"}},
        {"bracket never closed", "x = (1,\n", {"1:4-5 SyntaxError '(' was never closed"}},
        {"indentation",
         "if True:\nprint(1)\n",
         {"2:0-5 IndentationError expected an indented block after 'if' statement on line 1"}},
        // Columns count UTF-16 units, as the editor does: "é" is one, "𝄞" two.
        {"columns after wide characters", "s = 'é𝄞' + nme\n", {"1:12-15 UndefinedName undefined name 'nme'"}},
        {"empty script", "", {}},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problem_lines(ask(QStringLiteral("problems"), QString::fromUtf8(c.code))), c.expected);
    }
}

TEST_F(CodeAssistant, SyntaxErrorsCarryTheCompilersFields) {
    const QJsonObject problem =
        ask(QStringLiteral("problems"), QStringLiteral("x = 1\nif x == 1\n    pass\n"),
            {{QStringLiteral("filename"), QStringLiteral("/p/Sales.py")}})
            .value(QStringLiteral("problems"))
            .toArray()
            .first()
            .toObject();
    // Besides the editor's columns, a syntax error carries the compiler's own values, still
    // counted from 1. "if x == 1" has nine characters, so the missing colon belongs at offset 10.
    const QJsonObject syntax = problem.value(QStringLiteral("syntax")).toObject();
    EXPECT_EQ(syntax.value(QStringLiteral("msg")).toString(), "expected ':'");
    EXPECT_EQ(syntax.value(QStringLiteral("lineno")).toInt(), 2);
    EXPECT_EQ(syntax.value(QStringLiteral("offset")).toInt(), 10);
    EXPECT_EQ(syntax.value(QStringLiteral("text")).toString(), "if x == 1\n");
    // The same verdict as the embedded runtime's own compiler.
    PythonRuntime python;
    const auto embedded = python.compile_check("x = 1\nif x == 1\n    pass\n", QStringLiteral("/p/Sales.py"));
    // Stops the test here when the embedded compiler finds nothing, since the next lines read the
    // optional.
    ASSERT_TRUE(embedded.has_value());
    EXPECT_EQ(embedded->msg, syntax.value(QStringLiteral("msg")).toString());
    EXPECT_EQ(embedded->offset, syntax.value(QStringLiteral("offset")).toInt());
}

TEST_F(CodeAssistant, CompletesNamesModulesAttributesAndKeywordArguments) {
    struct Case {
        const char* code;
        int line;
        // The cursor stands at the end of the text in these rows: "os.pa" is 5 characters long,
        // and "open('data.txt', enc" is 20.
        int column;
        // One name that has to be among the completions. The full list depends on the installed
        // Python and its modules, so it is not compared. A keyword argument is offered with its
        // equals sign, as in "encoding=".
        const char* expected;
    } cases[] = {
        {"import os\nos.pa", 2, 5, "path"},
        {"import col", 1, 10, "collections"},
        {"\"\".sp", 1, 5, "split"},
        {"open('data.txt', enc", 1, 20, "encoding="},
        {"def total_price(items):\n    return 0\n\ntotal_p", 4, 7, "total_price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(completions(QString::fromUtf8(c.code), c.line, c.column).contains(c.expected));
    }
}

TEST_F(CodeAssistant, DescribesTheChosenCompletion) {
    // Makes sure the name is in the list before its position is used, since indexOf would give -1
    // otherwise.
    ASSERT_TRUE(completions(QStringLiteral("import json\njson.lo"), 2, 7).contains("loads"));
    const int loads =
        static_cast<int>(completions(QStringLiteral("import json\njson.lo"), 2, 7).indexOf("loads"));
    // Sends an index and no code, so it refers to the list of the completion request just before
    // it. Another completion in between could make the same index mean a different name.
    const QJsonObject detail = ask(QStringLiteral("describe"), QString(), {{QStringLiteral("index"), loads}});
    EXPECT_TRUE(detail.value(QStringLiteral("signature")).toString().startsWith("loads(s"));
    EXPECT_FALSE(detail.value(QStringLiteral("doc")).toString().isEmpty());
}

TEST_F(CodeAssistant, CallTipMarksTheCurrentArgument) {
    const QString code =
        QStringLiteral("def area(width, height, unit='m'):\n    return width * height\n\narea(3, ");
    // Column 8 is right after "area(3, ". One comma lies before the cursor, so the current
    // argument has index 1, counted from 0.
    const QJsonArray signatures =
        ask(QStringLiteral("signatures"), code, {{QStringLiteral("line"), 4}, {QStringLiteral("column"), 8}})
            .value(QStringLiteral("signatures"))
            .toArray();
    // A single signature is required before the first one is read.
    ASSERT_EQ(signatures.size(), 1);
    const QJsonObject tip = signatures.first().toObject();
    EXPECT_EQ(tip.value(QStringLiteral("name")).toString(), "area");
    EXPECT_EQ(tip.value(QStringLiteral("params")).toArray().size(), 3);
    EXPECT_EQ(tip.value(QStringLiteral("index")).toInt(), 1); // on "height"
}

TEST_F(CodeAssistant, DefinitionsInTheScriptAndInModules) {
    const QString code = QStringLiteral(
        "import os\n\n\ndef total(a, b):\n    return a + b\n\nprint(total(1, 2), os.getcwd())\n");
    const QJsonObject own = ask(QStringLiteral("definition"), code,
                                {{QStringLiteral("line"), 7},
                                 {QStringLiteral("column"), 8},
                                 {QStringLiteral("path"), QStringLiteral("/tmp/definitions.py")}});
    EXPECT_TRUE(own.value(QStringLiteral("in_script")).toBool());
    EXPECT_EQ(own.value(QStringLiteral("line")).toInt(), 4);
    EXPECT_EQ(own.value(QStringLiteral("column")).toInt(), 4);

    // Column 24 is inside "getcwd", which starts at 22. Its definition lies outside the script, so
    // the answer gives module and signature to show.
    const QJsonObject module = ask(QStringLiteral("definition"), code,
                                   {{QStringLiteral("line"), 7},
                                    {QStringLiteral("column"), 24},
                                    {QStringLiteral("path"), QStringLiteral("/tmp/definitions.py")}});
    EXPECT_FALSE(module.value(QStringLiteral("in_script")).toBool());
    EXPECT_EQ(module.value(QStringLiteral("module")).toString(), "os");
    EXPECT_TRUE(module.value(QStringLiteral("signature")).toString().startsWith("getcwd("));
}

TEST_F(CodeAssistant, ANewerRequestOfTheSameKindTakesTheWaitingOnesPlace) {
    int first = 0;
    int second = 0;
    // Set by the third request alone, so the loop below cannot end early on the first answer.
    std::optional<QJsonObject> last;
    // The first is sent at once; the second waits and is replaced by the third.
    helper_->ask(QStringLiteral("problems"), {}, "x = 1\n", [&](const QJsonObject&) { ++first; });
    helper_->ask(QStringLiteral("problems"), {}, "y = 1\n", [&](const QJsonObject&) { ++second; });
    helper_->ask(QStringLiteral("problems"), {}, "print(z)\n",
                 [&](const QJsonObject& answer) { last = answer; });
    const QDeadlineTimer deadline(30000);
    while (!last && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(first, 1);
    // The replaced request gets no call at all, not even one with an empty answer, so code that
    // asks must not count on each callback being run.
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(last.has_value());
    // The undefined "z" occurs just in the third script, which proves that the last answer belongs
    // to the last request.
    EXPECT_EQ(problem_lines(*last), QStringList({"1:6-7 UndefinedName undefined name 'z'"}));
}
