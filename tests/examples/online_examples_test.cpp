/*
 * Checks, without any network access, the functions that turn a web page into a list of
 * downloadable Python examples. Together they cover the path such a page takes: its bytes are
 * decoded to text, links to Python files are collected, their targets are made absolute, a local
 * file name is derived from an address, and a fetched script is decoded. Each function is called
 * by itself with fixed input, mostly from tables whose rows become separately named tests.
 */
#include "examples/online_examples.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest show a link's title and address when a comparison fails. It stands outside the
// unnamed namespace because gtest finds it through the namespace of ExampleLink, and that lookup
// does not enter the unnamed one.
void PrintTo(const ExampleLink& link, std::ostream* out) {
    *out << '(' << link.title.toStdString() << " | " << link.url.toStdString() << ')';
}

namespace {

// The name becomes part of the test's name through the lambda at the end of the table, so it must
// be unique there and use only letters and digits.
struct LinkCase {
    const char* name;
    const char* html;
    QList<ExampleLink> expected;
};

class CollectLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(CollectLinksTest, FindsThePythonLinks) {
    EXPECT_EQ(collect_python_example_links(QString::fromUtf8(GetParam().html)), GetParam().expected);
}

ExampleLink link(const char* title, const char* url) {
    return {QString::fromUtf8(title), QString::fromUtf8(url)};
}

// The rows show how a link is recorded. Its target is trimmed and its ending compared without
// regard to case after a query is cut off; a fragment is not cut off, so report.py#top does not
// count. White space in the text shrinks to single spaces, and an empty text is replaced by the
// last part of the target, query included. A new anchor discards one still open, even if the new
// one has no target.
INSTANTIATE_TEST_SUITE_P(
    Pages, CollectLinksTest,
    ::testing::Values(
        LinkCase{"QueryAndUpperCaseEnding",
                 R"(<a href="tools/report.PY?raw=1">Report</a> <a href="report.py">Plain</a>)",
                 {link("Report", "tools/report.PY?raw=1"), link("Plain", "report.py")}},
        LinkCase{"FragmentAfterEndingIsNotPython", R"(<a href="report.py#top">Top</a>)", {}},
        LinkCase{"PywIsNotPython", R"(<a href="tool.pyw">Tool</a><a href="notes.txt">Notes</a>)", {}},
        LinkCase{"NestedElementsAndWhiteSpaceRuns",
                 "<p><a href=\"grid.py\">\n   Draw <b>a</b>\t\n<i><span>grid</span></i>   </a></p>",
                 {link("Draw a grid", "grid.py")}},
        LinkCase{"EmptyTextGivesTheFileNameAsWritten",
                 R"(<a href="dir/sub/plot.py?raw=1"> <img src="plot.png"> </a>)",
                 {link("plot.py?raw=1", "dir/sub/plot.py?raw=1")}},
        // The parser closes the outer "a" itself; that close is not written in the page, so the
        // collector sees the outer link discarded by the new one, as the tokenizer would show it.
        LinkCase{"NestedAnchorDiscardsTheOpenOne",
                 R"(<a href="outer.py">outer <a href="inner.py">inner</a> after</a>)",
                 {link("inner", "inner.py")}},
        LinkCase{"AnchorWithoutTargetDiscardsTheOpenOne",
                 R"(<a href="outer.py">outer <a name="here">here</a><a href>none</a>)",
                 {}},
        LinkCase{"UnclosedLinkIsNotRecorded", R"(<p><a href="never.py">never closed</p>)", {}},
        // The parser reopens a copy of the "a" after the misnested "</b>"; both parts are one link.
        LinkCase{"MisnestedEndTagKeepsOneLink",
                 R"(<b><a href="split.py">one </b>two</a>)",
                 {link("one two", "split.py")}},
        LinkCase{"CharacterReferencesDecoded",
                 R"(<a href="run.py?a=1&amp;b=2">Tom &amp; Jerry &lt;3 &eacute;&#233;</a>)",
                 {link("Tom & Jerry <3 éé", "run.py?a=1&b=2")}},
        LinkCase{"UpperCaseTagsAndAttributes", R"(<A HREF="BIG.PY">Big</A>)", {link("Big", "BIG.PY")}},
        LinkCase{
            "LastOfRepeatedTargetsWins",
            R"(<a href="first.py" HREF='second.txt'>A</a><a href=first.txt id=x href = "second.py?x=1&amp;y=2">B</a>)",
            {link("B", "second.py?x=1&y=2")}},
        LinkCase{"TargetTrimmed", "<a href=\"  \n spaced.py \t\">Spaced</a>", {link("Spaced", "spaced.py")}},
        LinkCase{"PageOrderAndDuplicatesKept",
                 R"(<ul><li><a href="b.py">B</a><li><a href="a.py">A</a><li><a href="b.py">B again</a></ul>)",
                 {link("B", "b.py"), link("A", "a.py"), link("B again", "b.py")}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// None of the 3000 spans is closed, so the text lies 3000 elements deep inside the link. A walk
// that called itself for each level would use stack in proportion to that depth.
TEST(CollectLinksTest, DeeplyNestedPageIsWalkedWithoutRecursion) {
    QString html = QStringLiteral("<a href=\"deep.py\">");
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("<span>");
    html += QStringLiteral("deep</a>");
    EXPECT_EQ(collect_python_example_links(html), QList<ExampleLink>{link("deep", "deep.py")});
}

// Six links become four. The relative target and the absolute one give the same address, as do
// ../b.py and /b.py, and the first title is kept in both cases. A target starting with // takes
// only the scheme from the page, and a space becomes %20. The query is part of the address that is
// compared.
TEST(ResolveExampleLinksTest, MakesTargetsAbsoluteAndDropsRepeatedAddresses) {
    const QList<ExampleLink> found = {
        link("Relative", "scripts/a.py"),
        link("Absolute again", "https://www.example.com/Tessellar/scripts/a.py"),
        link("Parent", "../b.py?raw=1"),
        link("Other host", "//mirror.example.org/c.py"),
        link("Parent again", "/b.py?raw=1"),
        link("Spaced", "my example.py"),
    };
    const QList<ExampleLink> expected = {
        link("Relative", "https://www.example.com/Tessellar/scripts/a.py"),
        link("Parent", "https://www.example.com/b.py?raw=1"),
        link("Other host", "https://mirror.example.org/c.py"),
        link("Spaced", "https://www.example.com/Tessellar/my%20example.py"),
    };
    EXPECT_EQ(resolve_example_links(QStringLiteral("https://www.example.com/Tessellar/examples.html"), found),
              expected);
}

class ExampleFileNameTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Besides the exact name, each row must give a single path component: no slash of either kind, and
// neither of the two special folder names.
TEST_P(ExampleFileNameTest, IsAPlainSafeName) {
    const QString name = online_example_file_name(QString::fromUtf8(GetParam().first));
    EXPECT_EQ(name, QString::fromUtf8(GetParam().second));
    EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')));
    EXPECT_NE(name, QStringLiteral("."));
    EXPECT_NE(name, QStringLiteral(".."));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ExampleFileNameTest,
    ::testing::Values(std::pair{"https://h.example/x/report(v2).py", "report_v2_.py"},
                      std::pair{"https://h.example/x/my%20example.py", "my_20example.py"},
                      std::pair{"https://h.example/examples/", "online_example.py"},
                      std::pair{"https://h.example", "online_example.py"},
                      std::pair{"https://h.example/x/REPORT.PY", "REPORT.PY"},
                      std::pair{"https://h.example/x/notes", "notes.py"},
                      std::pair{"https://h.example/x/tool.py?raw=1&name=../../x", "tool.py"},
                      std::pair{"https://h.example/x/tool.py#top", "tool.py"},
                      std::pair{"https://h.example/etc/passwd", "passwd.py"},
                      std::pair{"https://h.example/x/..", "online_example.py"},
                      std::pair{"https://h.example/x/.", "online_example.py"},
                      std::pair{"https://h.example/x/...", "online_example.py"},
                      std::pair{"https://h.example/x/...py", "...py"},
                      std::pair{"https://h.example/x/..%2F..%2Fevil.py", ".._2F.._2Fevil.py"},
                      std::pair{"https://h.example/x/..%5C..%5Cevil.py", ".._5C.._5Cevil.py"},
                      // Escaped dots are plain dots to the address parser.
                      std::pair{"https://h.example/x/%2e%2e", "online_example.py"},
                      std::pair{"https://h.example/a b~c.py", "a_20b_c.py"}));

struct DecodeCase {
    const char* name;
    QByteArray body;
    const char* content_type;
    QString expected;
};

class DecodePageTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePageTextTest, UsesTheDeclaredCharacterSet) {
    EXPECT_EQ(decode_page_text(GetParam().body, QString::fromLatin1(GetParam().content_type)),
              GetParam().expected);
}

// The charset label is read without regard to case and may be quoted; a missing or unknown one
// means UTF-8. Byte 0x80 tells windows-1252, where it is the euro sign, from Latin-1, where it is
// a control character. In the last row the literal is split because b is a hex digit and would
// otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Pages, DecodePageTextTest,
    ::testing::Values(
        DecodeCase{"Latin1", "caf\xe9", "text/html; charset=iso-8859-1", QStringLiteral("café")},
        DecodeCase{"QuotedAndUpperCase", "caf\xc3\xa9", "text/html; Charset=\"UTF-8\"",
                   QStringLiteral("café")},
        DecodeCase{"Windows1252", "\x80 5", "text/html;charset=windows-1252", QStringLiteral("€ 5")},
        DecodeCase{"NoCharsetIsUtf8", "caf\xc3\xa9", "text/html", QStringLiteral("café")},
        DecodeCase{"UnknownCharsetIsUtf8", "caf\xc3\xa9", "text/html; charset=x-no-such-set",
                   QStringLiteral("café")},
        DecodeCase{"BadBytesReplaced",
                   "a\xff"
                   "b",
                   "", QStringLiteral("a\uFFFDb")}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// A script is decoded as UTF-8 with no declared character set to consult. A lone 0xE9 is an
// unfinished sequence and becomes one replacement character, whereas 0xC3 0xA9 is a complete é.
TEST(DecodeExampleFileTest, DropsALeadingByteOrderMarkAndReplacesBadBytes) {
    EXPECT_EQ(decode_example_file("\xef\xbb\xbfprint('hi')\n"), QStringLiteral("print('hi')\n"));
    EXPECT_EQ(decode_example_file("x = '\xe9'\n"), QStringLiteral("x = '\uFFFD'\n"));
    EXPECT_EQ(decode_example_file("x = '\xc3\xa9'\n"), QStringLiteral("x = 'é'\n"));
}

} // namespace
