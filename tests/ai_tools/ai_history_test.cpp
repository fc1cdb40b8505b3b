/*
 * Pins down how the AI history is loaded, extended and reported. Records are added by passing an
 * array to with_ai_history_record and taking the array it returns, oldest first, while the report
 * runs the other way. Loading and reporting are also given damaged input, which must lead to an
 * empty array or a readable report and not to an exception.
 */
#include "ai_tools/ai_history.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

// The line that closes each record in the report, the last one included. It is spelt out here so
// that a change to the report's own line makes these tests fail.
const QString rule =
    QStringLiteral("--------------------------------------------------------------------------------");

// Both at() and get() throw when the field is missing or is not a string, so a malformed record
// fails the test instead of passing as empty text.
QString details_of(const Json& record) {
    return QString::fromStdString(record.at("details").get<std::string>());
}

} // namespace

TEST(AiHistoryFile, ArrayOrEmpty) {
    TestHome home;
    const QByteArray stored = R"([{"time": "t", "action": "a"}, 3, "x"])";
    // Only the outer array is required: the 3 and the "x" come back untouched, so whatever reads
    // the history must cope with entries that are not objects.
    EXPECT_EQ(load_ai_history(home.write_file("good.json", stored)), Json::parse(stored.toStdString()));

    // Each of these yields an empty array. The "bom" bytes hold a valid array after the mark, so
    // the mark alone makes that file unusable.
    const struct {
        const char* name;
        QByteArray bytes;
    } unusable[] = {
        {"invalid", "[{\"time\": "},
        {"object", R"({"time": "t"})"},
        {"bom", "\xEF\xBB\xBF[{\"time\": \"t\"}]"},
        {"empty", ""},
    };
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load_ai_history(home.write_file(QString(c.name) + ".json", c.bytes)), Json::array());
    }
    EXPECT_EQ(load_ai_history(home.path() + "/missing.json"), Json::array());
}

TEST(AiHistoryRecord, FieldsInOrder) {
    const Json history =
        with_ai_history_record(Json::array(), {"2024-05-01 10:00:00", "/home/u/a.py", "Claude",
                                               "Marked AI source", "Set to Claude"});
    ASSERT_EQ(history.size(), 1u);
    // Comparing the dumped text checks the order of the keys as well as their values.
    EXPECT_EQ(history.at(0).dump(),
              R"({"time":"2024-05-01 10:00:00","project":"/home/u/a.py",)"
              R"("ai_source":"Claude","action":"Marked AI source","details":"Set to Claude"})");
}

TEST(AiHistoryRecord, DetailsCutToThousandCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The limit counts whole characters, not UTF-16 units: 1000 kept emoji take 2000 units. In the
    // last case 999 letters and one emoji make 1000 characters but 1001 units, so a cut by units
    // would split the pair.
    const struct {
        const char* name;
        QString details;
        QString kept;
    } cases[] = {
        {"exactly the limit", QString(1000, 'a'), QString(1000, 'a')},
        {"over the limit", QString(1500, 'a'), QString(1000, 'a')},
        {"emoji", emoji.repeated(1200), emoji.repeated(1000)},
        // The last kept character is a whole pair, never half of one.
        {"emoji across the limit", QString(999, 'a') + emoji + "b", QString(999, 'a') + emoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json history = with_ai_history_record(Json::array(), {"t", "p", "s", "a", c.details});
        EXPECT_EQ(details_of(history.at(0)), c.kept);
    }
}

TEST(AiHistoryRecord, KeepsNewestTwoHundred) {
    Json history = Json::array();
    // Each record carries its number as details, which shows below which ones were kept. These
    // 200, numbered 0 to 199, just fill the history.
    for (int i = 0; i < 200; ++i)
        history = with_ai_history_record(history, {"t", "p", "s", "a", QString::number(i)});
    ASSERT_EQ(history.size(), 200u);
    EXPECT_EQ(details_of(history.front()), "0");

    // The 201st record pushes out number 0, so the front is now 1 and the newest stands at the
    // back.
    history = with_ai_history_record(history, {"t", "p", "s", "a", "200"});
    ASSERT_EQ(history.size(), 200u);
    EXPECT_EQ(details_of(history.front()), "1");
    EXPECT_EQ(details_of(history.back()), "200");
}

TEST(AiHistoryReport, NewestFirst) {
    Json history = with_ai_history_record(Json::array(), {"2024-05-01 10:00:00", "/home/u/a.py", "ChatGPT",
                                                          "Marked AI source", "Set to ChatGPT"});
    // Empty details leave out the whole "Details:" line, as the first block of the expected report
    // shows.
    history = with_ai_history_record(
        history, {"2024-05-01 10:05:00", "/home/u/a.py", "ChatGPT", "Copied repair package", ""});
    EXPECT_EQ(ai_history_report(history), "2024-05-01 10:05:00 | Copied repair package\n"
                                          "Project: /home/u/a.py\n"
                                          "AI Source: ChatGPT\n" +
                                              rule +
                                              "\n"
                                              "2024-05-01 10:00:00 | Marked AI source\n"
                                              "Project: /home/u/a.py\n"
                                              "AI Source: ChatGPT\n"
                                              "Details: Set to ChatGPT\n" +
                                              rule + "\n");
    EXPECT_EQ(ai_history_report(Json::array()), "");
}

TEST(AiHistoryReport, OddRecordsFromAnEditedFile) {
    // Written by an older version, which had no AI source.
    EXPECT_EQ(ai_history_report(Json::parse(R"([{"time": "t", "project": "p", "action": "Ran"}])")),
              "t | Ran\nProject: p\nAI Source: Not Set\n" + rule + "\n");

    const Json odd = Json::parse(R"([{"time": "t1", "project": "p1", "ai_source": "Grok", "action": "Ran"},
        3, "text", null, [1],
        {"time": 5, "project": null, "ai_source": 7, "action": ["a"], "details": {"x": 1}}])");
    // Declared outside the macro so that the text can still be examined after the check that
    // nothing is thrown.
    QString report;
    EXPECT_NO_THROW(report = ai_history_report(odd));
    // Only the sound record's block is fixed; how the odd entries appear, if at all, is left open.
    EXPECT_TRUE(report.contains("t1 | Ran\nProject: p1\nAI Source: Grok\n" + rule + "\n"))
        << report.toStdString();
}
