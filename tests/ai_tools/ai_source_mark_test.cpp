/*
 * Checks the comment line that names the AI a program came from: reading it, adding or replacing
 * it, and removing it. Reading accepts loose spelling, while writing produces one standard form.
 * The functions take the code as text and return new text, so several tests feed one result into
 * the next call to see what repeated marking does.
 */
#include "ai_tools/ai_source_mark.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

TEST(AiSourceMark, ReadsFirstMarkAnyCaseAndSpacing) {
    // Case and spacing may vary and the name comes back trimmed, but hash, words and name must
    // share one line: a lone "#" above "AI Source: Claude" is no mark.
    const struct {
        const char* code;
        const char* source;
    } cases[] = {
        {"x = 1\n", "Not Set"},
        {"", "Not Set"},
        {"# AI Source: ChatGPT\nx = 1\n", "ChatGPT"},
        {"#ai source:Grok\nx = 1\n", "Grok"},
        {"x = 1\n#   AI SOURCE  :   Microsoft Copilot   \ny = 2\n", "Microsoft Copilot"},
        {"# AI Source: Claude\n# AI Source: Gemini\n", "Claude"},
        // A mark must start its line.
        {"x = 1  # AI Source: Claude\n", "Not Set"},
        {"    # AI Source: Claude\n", "Not Set"},
        // A mark without a name never reads the next line as one.
        {"# AI Source:\nx = 1\n", "Not Set"},
        {"# AI Source:   \n\nx = 1\n", "Not Set"},
        {"#\nAI Source: Claude\n", "Not Set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(get_ai_source_from_code(QString::fromUtf8(c.code)), c.source);
    }
}

TEST(AiSourceMark, AddedAtTopBelowShebangAndEncoding) {
    // Whitespace at the end shrinks to one newline, and a blank line follows the mark only when
    // code comes after it. In the last case that new blank line joins the one already below the
    // shebang, which makes two.
    const struct {
        const char* code;
        const char* marked;
    } cases[] = {
        {"line1\nline2", "# AI Source: ChatGPT\n\nline1\nline2\n"},
        {"x = 1   \n\n\n", "# AI Source: ChatGPT\n\nx = 1\n"},
        {"", "# AI Source: ChatGPT\n"},
        {"\n\n", "# AI Source: ChatGPT\n"},
        {"#!/usr/bin/env python3\nx = 1\n", "#!/usr/bin/env python3\n# AI Source: ChatGPT\n\nx = 1\n"},
        {"#!/usr/bin/env python3\n", "#!/usr/bin/env python3\n# AI Source: ChatGPT\n"},
        {"# coding=latin-1\nx = 1\n", "# coding=latin-1\n# AI Source: ChatGPT\n\nx = 1\n"},
        // An ordinary comment is not an encoding declaration.
        {"# My tool\nx = 1\n", "# AI Source: ChatGPT\n\n# My tool\nx = 1\n"},
        // The encoding line only counts in its own place, not below a blank line.
        {"#!/usr/bin/python\n\n# coding: utf-8\n",
         "#!/usr/bin/python\n# AI Source: ChatGPT\n\n\n# coding: utf-8\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(with_ai_source(QString::fromUtf8(c.code), "ChatGPT"), c.marked);
    }
}

TEST(AiSourceMark, RemarkingReplacesLineAndBlankLinesAfterIt) {
    const QString head = "#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n";
    const QString first = with_ai_source(head + "print(1)\n", "ChatGPT");
    EXPECT_EQ(first, head + "# AI Source: ChatGPT\n\nprint(1)\n");
    const QString second = with_ai_source(first, "Claude");
    // Replacing takes away the blank line that the first marking added and puts none back, so from
    // here on marking again changes only the name.
    EXPECT_EQ(second, head + "# AI Source: Claude\nprint(1)\n");
    EXPECT_EQ(with_ai_source(second, "Gemini"), head + "# AI Source: Gemini\nprint(1)\n");

    // Lines holding only spaces or tabs count as blank too.
    EXPECT_EQ(with_ai_source("# AI Source: A\n   \n\t\nx = 1\n", "B"), "# AI Source: B\nx = 1\n");
    // A mark that ends the text without a newline is found too, and gets one.
    EXPECT_EQ(with_ai_source("x = 1\n# AI Source: A", "B"), "x = 1\n# AI Source: B\n");
}

TEST(AiSourceMark, HandWrittenMarkBecomesStandardForm) {
    const QString code = "#ai source:Grok\nx = 1\n";
    EXPECT_EQ(get_ai_source_from_code(code), "Grok");
    EXPECT_EQ(with_ai_source(code, "Claude"), "# AI Source: Claude\nx = 1\n");
}

TEST(AiSourceMark, OnlyFirstOfSeveralMarksIsTouched) {
    const QString code = "# AI Source: A\nx = 1\n# AI Source: B\n";
    EXPECT_EQ(get_ai_source_from_code(code), "A");
    // The second mark stays, so once the first is removed, as below, the next read would find B.
    EXPECT_EQ(with_ai_source(code, "C"), "# AI Source: C\nx = 1\n# AI Source: B\n");
    EXPECT_EQ(without_ai_source(code), "x = 1\n# AI Source: B\n");
}

TEST(AiSourceMark, NameWrittenAsTyped) {
    const QString spaced = with_ai_source("x = 1\n", "  Bard 2  ");
    // Three spaces follow the colon: the standard one and the two typed before the name. Reading
    // trims them, so the name comes back as "Bard 2" and not as typed.
    EXPECT_EQ(spaced, "# AI Source:   Bard 2  \n\nx = 1\n");
    EXPECT_EQ(get_ai_source_from_code(spaced), "Bard 2");

    // Characters a pattern replacement would read as references stay literal, on both paths.
    const QString odd = R"(Bot \1 $1 \\ \g<0> $&)";
    // This call replaces an existing mark, the next one inserts a new one.
    EXPECT_EQ(with_ai_source("# AI Source: Old\nx = 1\n", odd), "# AI Source: " + odd + "\nx = 1\n");
    EXPECT_EQ(with_ai_source("x = 1\n", odd), "# AI Source: " + odd + "\n\nx = 1\n");
}

TEST(AiSourceMark, RemovalTidiesBlankLines) {
    // Runs of blank lines shrink to one, those at the start go, and the text ends in exactly one
    // newline, so empty code becomes "\n". In the third case the three blank lines on each side of
    // the mark become a single one.
    const struct {
        const char* code;
        const char* unmarked;
    } cases[] = {
        {"# AI Source: A\n\nx = 1\n", "x = 1\n"},
        {"#!/usr/bin/env python3\n# AI Source: A\n\nx = 1\n", "#!/usr/bin/env python3\n\nx = 1\n"},
        {"x = 1\n\n\n\n# AI Source: A\n\n\n\ny = 2\n", "x = 1\n\ny = 2\n"},
        // Without a mark the blank lines are tidied all the same.
        {"\n\n\nx = 1\n\n\n\n\ny = 2\n\n\n", "x = 1\n\ny = 2\n"},
        {"x = 1\n\ny = 2", "x = 1\n\ny = 2\n"},
        {"", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(without_ai_source(QString::fromUtf8(c.code)), c.unmarked);
    }
    // Adding and removing gives back the same text only because "x = 1\n" was tidy already; "x =
    // 1\n\ny = 2" would gain a newline.
    EXPECT_EQ(without_ai_source(with_ai_source("x = 1\n", "ChatGPT")), "x = 1\n");
}
