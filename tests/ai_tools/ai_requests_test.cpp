/*
 * Checks the provider list, the prompts built around a user's code and the unwrapping of code from
 * a pasted answer. The expected names and instructions are written out here, so a change to either
 * list has to be made in both places.
 */
#include "ai_tools/ai_requests.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

TEST(AiProviders, MenuOrderHttpsPagesAndLookup) {
    const QStringList expected = {"ChatGPT",         "Claude",   "Gemini",     "Grok",
                                  "OpenRouter",      "DeepSeek", "Perplexity", "Microsoft Copilot",
                                  "Mistral Le Chat", "Qwen Chat"};
    QStringList names;
    for (const AiProvider& provider : AI_PROVIDER_URLS) {
        names << provider.name;
        EXPECT_TRUE(provider.url.startsWith("https://")) << provider.url.toStdString();
        // Looking up each listed name must give that entry's own page, so two entries with one
        // name and different pages would fail. Comparing with an optional makes a missing result
        // fail without being dereferenced.
        EXPECT_EQ(ai_provider_url(provider.name), std::optional<QString>(provider.url));
    }
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(ai_provider_url("Bard"));
    EXPECT_FALSE(ai_provider_url(""));
}

TEST(AiPrompts, FourKeyedInstructions) {
    const struct {
        const char* key;
        const char* instruction;
    } cases[] = {
        {"explain", "Explain this Python code clearly and identify what each main section does."},
        {"improve", "Improve this Python code. Keep the same purpose, fix obvious problems, and return clean "
                    "Python code."},
        {"bugs", "Review this Python code and list bugs, risks, missing error handling, and possible fixes."},
        {"comments", "Add useful comments to this Python code without changing its behaviour."},
    };
    // A prompt added without a row here fails at this line, as the loop below would not notice it.
    ASSERT_EQ(AI_PROMPTS.size(), qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<AiPrompt> prompt = ai_prompt(c.key);
        // Stops the test here when the key is unknown, before the optional is dereferenced.
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->instruction, c.instruction);
    }
    EXPECT_FALSE(ai_prompt("translate"));
}

TEST(AiPrompts, InstructionThenTrimmedCodeInPythonFence) {
    // The code is trimmed as one piece: the first line loses its two spaces of indentation, while
    // "return 1" keeps its six in front and loses the two behind.
    EXPECT_EQ(ai_prompt_text("Explain.", "\n\n  def f():\n      return 1  \n\n\n"),
              "Explain.\n\n```python\ndef f():\n      return 1\n```\n");
    // Empty code still gets its fence, with one empty line inside.
    EXPECT_EQ(ai_prompt_text("Explain.", ""), "Explain.\n\n```python\n\n```\n");
}

TEST(CleanAiCode, FencedAnswersAndEverythingElse) {
    // A fence is removed only when it encloses the whole text, outer whitespace aside. What was
    // inside is then trimmed and ends in one newline, so "\n\n  x = 1  \n\n" becomes "x = 1\n" and
    // an empty block becomes "\n".
    const struct {
        const char* name;
        const char* data;
        const char* result; // nullptr: the data comes back as it was
    } cases[] = {
        {"python tag", "```python\ncode\n```", "code\n"},
        {"PY tag", "```PY\ncode\n```", "code\n"},
        {"Python tag", "```Python\ncode\n```", "code\n"},
        {"no tag", "```\ncode\n```", "code\n"},
        {"inner blank lines kept", "```py\na = 1\n\n\nb = 2\n```", "a = 1\n\n\nb = 2\n"},
        {"whitespace around the block", "\n\n  \t```python\n\n  x = 1  \n\n```  \n\n", "x = 1\n"},
        // Another language's tag is not stripped: it becomes the first line.
        {"bash tag", "```bash\necho hi\n```", "bash\necho hi\n"},
        // Greedy: from the first opening fence to the last closing one.
        {"two blocks", "```python\na = 1\n```\nThen run:\n```py\nb = 2\n```",
         "a = 1\n```\nThen run:\n```py\nb = 2\n"},
        {"empty block", "``````", "\n"},
        {"prose before the fence", "Here is the fix:\n```python\ncode\n```", nullptr},
        {"prose after the fence", "```python\ncode\n```\nHope this helps.", nullptr},
        {"opening fence only", "```python\ncode\n", nullptr},
        {"plain code with trailing blank lines", "x = 1\n\n\n\n", nullptr},
        {"plain code with spaces around", "  x = 1  ", nullptr},
        {"nothing", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = QString::fromUtf8(c.data);
        // Text without such a fence must come back exactly as it was, trailing blank lines and
        // outer spaces included.
        EXPECT_EQ(clean_ai_code_from_clipboard(data), c.result ? QString::fromUtf8(c.result) : data);
    }
}
