/*
 * Checks the embedded Python interpreter: what its compiler says about a source, its version, and
 * which modules it knows. A table of sources drives one parameterised test that compares the error
 * field by field, and separate tests cover the error's text and end, a NUL byte and the module
 * lookups. Nearly all calls go through one shared runtime, so a state left behind by one check
 * could spoil the next.
 */
#include "platform/python_runtime.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

// One interpreter per process: every test shares it, as the workbench does.
PythonRuntime& runtime() {
    // Made on the first call and kept until the process exits, so no test starts or ends it by
    // itself.
    static PythonRuntime instance;
    return instance;
}

// One source and the error expected for it. Lines and offsets count from 1; cases that compile
// leave both at 0, and they are not compared.
struct CompileCase {
    const char* name;
    QByteArray source;
    QString kind; // empty: the source compiles
    QString msg;
    int lineno = 0;
    int offset = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CompileCase& c, std::ostream* os) {
    *os << c.name;
}

class CompileCheck : public testing::TestWithParam<CompileCase> {};

TEST_P(CompileCheck, ReportsWhatPythonsCompilerReports) {
    const CompileCase& c = GetParam();
    const auto error = runtime().compile_check(c.source, QStringLiteral("probe.py"));
    // A valid source must give no error at all, so there are no fields to compare. The early
    // return also keeps the code below from reading an empty optional.
    if (c.kind.isEmpty()) {
        EXPECT_FALSE(error.has_value()) << error->kind.toStdString() << ": " << error->msg.toStdString();
        return;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind.toStdString(), c.kind.toStdString());
    EXPECT_EQ(error->msg.toStdString(), c.msg.toStdString());
    EXPECT_EQ(error->lineno, c.lineno);
    EXPECT_EQ(error->offset, c.offset);
    EXPECT_EQ(error->filename.toStdString(), "probe.py");
}

// Offsets point at the offending character or just past it. In "print((1, 2)" the inner bracket is
// closed, so the outer one at column 6 is reported; "if True" has 7 characters, so the missing
// colon belongs at 8. The lambda at the end names each test after its case, which is why the names
// are unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PythonRuntime, CompileCheck,
    testing::Values(CompileCase{"valid", "def f(x):\n    return x + 1\n", {}, {}},
                    CompileCase{"utf8_bom", "\xef\xbb\xbfx = 1\n", {}, {}},
                    // The cookie makes 0xE9 a latin-1 letter; read as UTF-8 it would be an error.
                    CompileCase{"coding_cookie", "# -*- coding: latin-1 -*-\nx = '\xe9'\n", {}, {}},
                    CompileCase{"undeclared_latin1", "x = '\xe9'\n", "SyntaxError",
                                "(unicode error) 'utf-8' codec can't decode byte 0xe9 in position 0: "
                                "unexpected end of data",
                                1, 8},
                    CompileCase{"missing_colon", "if True\n    pass\n", "SyntaxError", "expected ':'", 1, 8},
                    CompileCase{"unclosed_paren", "x = 1\nprint((1, 2)\n", "SyntaxError",
                                "'(' was never closed", 2, 6},
                    CompileCase{"indentation", "if True:\npass\n", "IndentationError",
                                "expected an indented block after 'if' statement on line 1", 2, 1},
                    CompileCase{"tabs_and_spaces", "if True:\n\tx = 1\n        y = 2\n", "TabError",
                                "inconsistent use of tabs and spaces in indentation", 3, 1},
                    // Only the compiler proper finds these; a parse alone passes them.
                    CompileCase{"return_outside_function", "return 1\n", "SyntaxError",
                                "'return' outside function", 1, 1},
                    CompileCase{"module_nonlocal", "nonlocal x\n", "SyntaxError",
                                "nonlocal declaration not allowed at module level", 1, 1},
                    // The offset counts code points: ")" is the 11th, though the 13th byte.
                    CompileCase{"non_ascii_before_error", "\xc3\xa9 = '\xc3\xbc' + )\n", "SyntaxError",
                                "unmatched ')'", 1, 11}),
    [](const testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.name); });

TEST(PythonRuntime, CompileCheckGivesTheOffendingLineAndEnd) {
    // In "def f(:" the colon is the 7th character, and the end offset is one past it: 8. The text
    // is the whole second line with its line end.
    const auto error = runtime().compile_check("x = 1\ndef f(:\n", QStringLiteral("probe.py"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text.toStdString(), "def f(:\n");
    EXPECT_EQ(error->end_lineno, 2);
    EXPECT_EQ(error->end_offset, 8);
}

// The length 7 is given because the bytes "x = 1", NUL and line end would otherwise be cut at the
// NUL, leaving a source that compiles.
TEST(PythonRuntime, CompileCheckSurvivesANulByte) {
    // 3.11.2 raises ValueError for it, later versions SyntaxError.
    const auto error = runtime().compile_check(QByteArray("x = 1\0\n", 7), QStringLiteral("probe.py"));
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->kind == QStringLiteral("ValueError") || error->kind == QStringLiteral("SyntaxError"))
        << error->kind.toStdString();
    EXPECT_TRUE(error->msg.contains(QStringLiteral("null bytes"))) << error->msg.toStdString();
    // No error is left pending: the next check is judged on its own.
    EXPECT_FALSE(runtime().compile_check("y = 2\n", QStringLiteral("probe.py")).has_value());
}

TEST(PythonRuntime, VersionIsTheCarried311) {
    const QString version = runtime().version();
    EXPECT_TRUE(version.startsWith(QStringLiteral("3.11."))) << version.toStdString();
    // Only the number is wanted; Python's full version text goes on after a space with build
    // details.
    EXPECT_FALSE(version.contains(QLatin1Char(' ')));
}

TEST(PythonRuntime, StandardLibraryNamesAreSortedAndExcludeThirdParty) {
    const QStringList names = runtime().standard_library_module_names();
    for (const char* name : {"os", "sys", "json"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(names.contains(QStringLiteral("requests")));
    // Sorting a copy and comparing proves the order without listing the names, which differ
    // between Python versions.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
}

// The refused names cover a dot, an empty name, a leading digit, a hyphen and a space. Each gives
// a plain false, the same answer as for a module that does not exist.
TEST(PythonRuntime, ModuleAvailableLooksUpOnlyPlainTopLevelNames) {
    EXPECT_TRUE(runtime().module_available(QStringLiteral("json")));
    EXPECT_FALSE(runtime().module_available(QStringLiteral("surely_not_a_module_xyz")));
    // A dotted name would import its parent package; it is refused instead.
    for (const char* name : {"os.path", "", "1abc", "no-dash", "a b"})
        EXPECT_FALSE(runtime().module_available(QString::fromLatin1(name))) << name;
}

// Run alone, this test makes `other` before the shared runtime; after other tests it comes second.
// Both orders must work, and `other` goes at the end of the test while the shared one stays in
// use.
TEST(PythonRuntime, SeparateObjectsShareTheOneInterpreter) {
    PythonRuntime other;
    EXPECT_FALSE(other.compile_check("x = 1\n", QStringLiteral("a.py")).has_value());
    EXPECT_TRUE(other.module_available(QStringLiteral("os")));
    EXPECT_TRUE(runtime().module_available(QStringLiteral("os")));
}

} // namespace
