/*
 * Checks the editor's text helpers, which take a string and give back line counts, a build time as
 * text, cleaned-up code, or the places where a query occurs. The larger groups are tables of named
 * cases, and the name is printed when a case fails. Two pairs of helpers are tied together: the
 * build time is worked out from the count of code lines unless an estimate is passed in, and the
 * literal replace must treat case, overlap and empty queries as the literal search does.
 */
#include "editor/code_analysis.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Comparing std::string values lets GoogleTest print both sides as readable text when they differ.
std::string shown(const QString& text) {
    return text.toStdString();
}

// The line must bring its own line break; without one the copies would run together and count as a
// single line.
QString repeated(const QString& line, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

TEST(AnalyseEditorCode, CountsCodeAgainstBlankAndCommentLines) {
    struct Case {
        const char* name;
        QString code;
        int total;
        int code_lines;
    };
    // In every_line_break_kind the eight letters stand on eight lines, so \r\n has to count as one
    // break; as two it would give nine. That literal is cut after \x0b and \x0c because a hex
    // escape swallows all hex digits that follow it, and e and f are such digits. In
    // string_continued_from_a_code_line the first, second and seventh lines are code, which gives
    // 3. A line that starts with triple quotes is not code even when an expression follows, as in
    // two_strings_on_one_line_open_none.
    const std::vector<Case> cases = {
        {"empty", u""_s, 0, 0},
        {"one_line_without_newline", u"x = 1"_s, 1, 1},
        {"trailing_newline_adds_no_line", u"x = 1\n"_s, 1, 1},
        {"lone_newline_is_one_blank_line", u"\n"_s, 1, 0},
        {"every_line_break_kind",
         u"a\r\nb\rc\u2028d\x0b"
         "e\x0c"
         "f\x1cg\u0085h\n"_s,
         8, 8},
        {"white_space_only_lines", u"  \n\t\u00a0\n\u3000\nx\n"_s, 4, 1},
        {"comments_indented_or_not", u"# top\n    # inner\nx = 1  # trailing\n"_s, 3, 1},
        {"module_docstring_of_five_lines", u"\"\"\"Title.\n\nMore text.\nEven more.\n\"\"\"\nimport os\n"_s,
         6, 1},
        {"one_line_docstring", u"\"\"\"Doc.\"\"\"\nx = 1\n"_s, 2, 1},
        {"single_quoted_block_is_closed_only_by_its_own_quote", u"'''a\n\"\"\" not the end\n'''\nx = 1\n"_s,
         4, 1},
        // The closing line starts with the quotes, so it opens a new string that runs to the next one.
        {"string_continued_from_a_code_line",
         u"text = \"\"\"first\nsecond\n\"\"\"\nafter = 1\nstill inside\n\"\"\"\nx = 2\n"_s, 7, 3},
        // Four quotes hold one three-quote occurrence, not two overlapping ones.
        {"four_quotes_open_a_string", u"\"\"\"\"\nx = 1\n\"\"\"\ny = 2\n"_s, 4, 1},
        {"two_strings_on_one_line_open_none", u"\"\"\"a\"\"\" + \"\"\"b\"\"\"\nx = 1\n"_s, 2, 1},
        {"indented_docstring", u"def f():\n    \"\"\"Doc\n    more.\n    \"\"\"\n    return 1\n"_s, 5, 2},
        {"ordinary_strings_are_code", u"\"text\"\n'x'\n\"\"\n"_s, 3, 3},
    };
    for (const Case& c : cases) {
        const CodeCounts counts = analyse_editor_code(c.code);
        EXPECT_EQ(counts.total, c.total) << c.name;
        EXPECT_EQ(counts.code_lines, c.code_lines) << c.name;
        // This count is the remainder of the total, so lines inside docstrings land here together
        // with the blank ones and the comments.
        EXPECT_EQ(counts.blank_or_comment, c.total - c.code_lines) << c.name;
    }
}

TEST(EstimatedBuildText, ShowsSecondsOrRoundedMinutes) {
    struct Case {
        const char* name;
        QString code;
        // Without a value the text depends on the code lines. A given estimate takes their place,
        // even when 1820 lines alone would come to a minute, but text holding only white space
        // shows a dash whatever is passed.
        std::optional<double> estimate;
        QString expected;
    };
    const QString code = u"x = 1\n"_s;
    // The cases without an estimate fit a base of 8 seconds plus one for each full 35 code lines:
    // 34 lines give 8, 35 give 9, and 52 * 35 lines give 60, shown as a minute. Seconds are cut to
    // whole numbers before minutes are formed, so 89.9 becomes 89 and rounds to 1. Halves go to
    // the even minute: 90 is 1.5 and gives 2, 150 is 2.5 and also gives 2, 210 is 3.5 and gives 4.
    // std::round would give 3 for 150.
    const std::vector<Case> cases = {
        {"empty_code", u""_s, 30.0, u"\u2014"_s},
        {"white_space_code", u"  \n\t\u00a0\n"_s, std::nullopt, u"\u2014"_s},
        {"no_estimate_small_code", code, std::nullopt, u"about 8 sec"_s},
        {"34_code_lines", repeated(code, 34), std::nullopt, u"about 8 sec"_s},
        {"35_code_lines", repeated(code, 35), std::nullopt, u"about 9 sec"_s},
        {"comments_do_not_count", repeated(u"# note\n"_s, 350), std::nullopt, u"about 8 sec"_s},
        {"code_reaching_a_minute", repeated(code, 52 * 35), std::nullopt, u"about 1 min"_s},
        {"estimate_overrides_code", repeated(code, 52 * 35), 10.0, u"about 10 sec"_s},
        {"estimate_below_floor", code, 3.0, u"about 8 sec"_s},
        {"negative_estimate", code, -20.5, u"about 8 sec"_s},
        {"59_seconds", code, 59.0, u"about 59 sec"_s},
        {"fraction_truncated", code, 59.9, u"about 59 sec"_s},
        {"60_seconds", code, 60.0, u"about 1 min"_s},
        {"89_9_truncates_before_rounding", code, 89.9, u"about 1 min"_s},
        {"90_seconds_half_to_even_up", code, 90.0, u"about 2 min"_s},
        {"150_seconds_half_to_even_down", code, 150.0, u"about 2 min"_s},
        {"210_seconds_half_to_even_up", code, 210.0, u"about 4 min"_s},
        {"hour", code, 3600.0, u"about 60 min"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(estimated_build_text(c.code, c.estimate)), shown(c.expected)) << c.name;
}

TEST(ReplaceSmartQuotes, TurnsTypographicPunctuationIntoAscii) {
    EXPECT_EQ(shown(replace_smart_quotes(u"print(\u201chi\u201d, \u2018x\u2019)"_s)),
              shown(u"print(\"hi\", 'x')"_s));
    // Both dashes become a single hyphen, but an ellipsis grows into three dots, so the length can
    // change and positions taken before the call may no longer fit.
    EXPECT_EQ(shown(replace_smart_quotes(u"a \u2013 b \u2014 c\u2026"_s)), "a - b - c...");
    EXPECT_EQ(shown(replace_smart_quotes(u"\u2026\u2026"_s)), "......");
    // Low, angle and prime marks are not quote look-alikes an editor inserts for ASCII ones.
    const QString untouched = u"\u201e\u201a\u00ab\u00bb\u2039\u203a\u2032\u2033 plain"_s;
    EXPECT_EQ(shown(replace_smart_quotes(untouched)), shown(untouched));
}

TEST(FixBlankLinesAndSpaces, TidiesLinesAndReportsChange) {
    struct Case {
        const char* name;
        QString input;
        QString expected;
        bool changed;
    };
    // Lines holding only white space must count as empty when runs are measured: the three between
    // a and b shrink to two. White space here includes the no-break space and the ideographic
    // space, not just blanks and tabs. Blank lines at either edge go entirely, yet empty text
    // still comes out as one newline and is reported as changed.
    const std::vector<Case> cases = {
        {"four_blank_lines_become_two", u"def a():\n    pass\n\n\n\n\ndef b():\n    pass\n"_s,
         u"def a():\n    pass\n\n\ndef b():\n    pass\n"_s, true},
        {"two_blank_lines_stay", u"def a():\n    pass\n\n\ndef b():\n    pass\n"_s,
         u"def a():\n    pass\n\n\ndef b():\n    pass\n"_s, false},
        {"final_newline_added", u"x = 1"_s, u"x = 1\n"_s, true},
        {"trailing_white_space_removed_indentation_kept", u"if x:\t \n    y = 1 \u00a0\n\tz = 2\u3000\n"_s,
         u"if x:\n    y = 1\n\tz = 2\n"_s, true},
        {"lines_of_spaces_count_as_blank", u"a\n   \n\t\n \nb\n"_s, u"a\n\n\nb\n"_s, true},
        {"only_blank_lines", u"\n\n\n \n"_s, u"\n"_s, true},
        {"empty_text", u""_s, u"\n"_s, true},
        {"blank_lines_at_edges_dropped", u"\n\nx = 1\n\n\n"_s, u"x = 1\n"_s, true},
        {"crlf_becomes_lf", u"a\r\nb\r\n"_s, u"a\nb\n"_s, true},
        {"other_line_breaks_become_lf",
         u"a\rb\x0c"
         "c\u2028d\n"_s,
         u"a\nb\nc\nd\n"_s, true},
        {"extra_final_newlines", u"x\n\n"_s, u"x\n"_s, true},
        {"clean_text", u"x = 1\n"_s, u"x = 1\n"_s, false},
    };
    for (const Case& c : cases) {
        const CleanupResult first = fix_blank_lines_and_spaces_text(c.input);
        EXPECT_EQ(shown(first.text), shown(c.expected)) << c.name;
        EXPECT_EQ(first.changed, c.changed) << c.name;
        // Cleaning must settle after one pass, so the result is fed back in and has to come out
        // the same. This also covers the lone newline made from empty text, which must now count
        // as unchanged.
        const CleanupResult second = fix_blank_lines_and_spaces_text(first.text);
        EXPECT_EQ(shown(second.text), shown(first.text)) << c.name;
        EXPECT_FALSE(second.changed) << c.name;
    }
}

using Matches = QList<QPair<int, int>>;

TEST(FindLiteralMatches, FindsPlainTextIgnoringCase) {
    struct Case {
        const char* name;
        QString text;
        QString query;
        // Each pair holds the start of a match and the position just past its end, counted in
        // QString's UTF-16 units. The emoji in the last case takes two units, so the x after it
        // starts at 2.
        Matches expected;
    };
    // The search goes on from the end of the last match: "aaaa" with "aa" gives 0 to 2 and 2 to 4
    // but not 1 to 3, and "aaa" gives one match. An empty query finds nothing instead of matching
    // at every position.
    const std::vector<Case> cases = {
        {"empty_query", u"abc"_s, u""_s, {}},
        {"query_longer_than_text", u"ab"_s, u"abc"_s, {}},
        {"no_match", u"abc"_s, u"x"_s, {}},
        {"any_case", u"print Print PRINT"_s, u"print"_s, {{0, 5}, {6, 11}, {12, 17}}},
        {"touching_matches_kept_apart", u"aaaa"_s, u"aa"_s, {{0, 2}, {2, 4}}},
        {"no_overlap", u"aaa"_s, u"aa"_s, {{0, 2}}},
        {"non_ascii_case", u"\u00c4pfel \u00e4pfel"_s, u"\u00e4"_s, {{0, 1}, {6, 7}}},
        {"dot_is_literal", u"axb a.b"_s, u"."_s, {{5, 6}}},
        {"bracket_is_literal", u"x[0] = x0"_s, u"[0]"_s, {{1, 4}}},
        {"pattern_characters", u"f(*a) \\d f(*a)"_s, u"(*a)"_s, {{1, 5}, {10, 14}}},
        {"backslash", u"\\d d"_s, u"\\d"_s, {{0, 2}}},
        {"white_space_counts", u"a b a  b"_s, u"a b"_s, {{0, 3}}},
        {"positions_in_utf16_units", u"\U0001F600x X"_s, u"x"_s, {{2, 3}, {4, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_literal_matches(c.text, c.query), c.expected) << c.name;
}

TEST(ReplaceAllLiteral, ReplacesEveryMatchAsTyped) {
    struct Case {
        const char* name;
        QString text;
        QString query;
        QString replacement;
        QString expected;
        int count;
    };
    // Inserted text is not searched again: replacing a by aa in "aa" makes two replacements and
    // stops at "aaaa". Backslashes and dollar signs in the replacement stay as typed, so nothing
    // like \1 is expanded as a group reference.
    const std::vector<Case> cases = {
        {"any_case", u"Print(1); print(2); PRINT"_s, u"print"_s, u"log"_s, u"log(1); log(2); log"_s, 3},
        {"touching", u"aaaa"_s, u"aa"_s, u"b"_s, u"bb"_s, 2},
        {"replacement_holding_query_not_rescanned", u"aa"_s, u"a"_s, u"aa"_s, u"aaaa"_s, 2},
        {"backslashes_and_dollars_as_typed", u"a.b"_s, u"."_s, u"\\1$0\\n"_s, u"a\\1$0\\nb"_s, 1},
        {"deleting", u"x = 1  # note"_s, u"  # NOTE"_s, u""_s, u"x = 1"_s, 1},
        {"non_ascii", u"\u00c4rger \u00e4rger"_s, u"\u00c4"_s, u"A"_s, u"Arger Arger"_s, 2},
        {"no_match", u"abc"_s, u"z"_s, u"y"_s, u"abc"_s, 0},
        {"empty_query", u"abc"_s, u""_s, u"y"_s, u"abc"_s, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 exposes a call that leaves the count unwritten, even in the cases that
        // expect 0.
        int count = -1;
        EXPECT_EQ(shown(replace_all_literal(c.text, c.query, c.replacement, &count)), shown(c.expected))
            << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
    // The count is optional: a caller that wants only the text passes a null pointer.
    EXPECT_EQ(shown(replace_all_literal(u"aXa"_s, u"x"_s, u"-"_s, nullptr)), "a-a");
}

} // namespace
