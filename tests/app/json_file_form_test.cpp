/*
 * Holds the stored JSON form to what Python's json module writes, and checks how files are read
 * back. json_file_text produces the text, with line ends chosen by system family. load_json_file
 * returns the given default for missing, malformed, oversized or too deeply nested input instead
 * of throwing. The LoadJsonFile fixture writes raw bytes to a file and loads them, and the last
 * test joins both directions.
 */
#include "app/json_file_form.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Expected texts below were produced by python3's json.dumps(value, indent=2, ensure_ascii=True).
namespace {

std::string text_of(const Json& value, OsFamily os = OsFamily::linux_other) {
    return json_file_text(value, os).toStdString();
}

// Covers empty containers inside full ones and the two ends of the 64-bit range: the largest
// unsigned and the smallest signed value. Both have to stay integers, since a double could not
// hold every digit of the larger one.
Json nested_value() {
    return Json::parse(R"({"name": "x", "list": [1, 2, {"a": []}, {}], "empty_obj": {},
        "nested": {"deep": {"deeper": [true, false, null]}}, "n": -5, "big": 18446744073709551615,
        "min": -9223372036854775808})");
}

constexpr const char* nested_text = R"({
  "name": "x",
  "list": [
    1,
    2,
    {
      "a": []
    },
    {}
  ],
  "empty_obj": {},
  "nested": {
    "deep": {
      "deeper": [
        true,
        false,
        null
      ]
    }
  },
  "n": -5,
  "big": 18446744073709551615,
  "min": -9223372036854775808
})";

} // namespace

TEST(JsonFileText, NestedLayoutMatchesPython) {
    EXPECT_EQ(text_of(nested_value()), nested_text);
    EXPECT_EQ(text_of(Json::object()), "{}");
    EXPECT_EQ(text_of(Json::array()), "[]");
}

TEST(JsonFileText, KeepsInsertionOrder) {
    Json value = Json::object();
    value["b"] = 1;
    value["a"] = 2;
    EXPECT_EQ(text_of(value), "{\n  \"b\": 1,\n  \"a\": 2\n}");
}

TEST(JsonFileText, WindowsUsesCrLfAndNoFinalNewline) {
    Json value = Json::object();
    value["a"] = Json::array({1, Json::object({{"b", 2.5}})});
    value["c"] = "x\ny";
    // The line break inside the string stays an escape of two characters; only the breaks of the
    // layout become CRLF.
    EXPECT_EQ(text_of(value, OsFamily::windows),
              "{\r\n  \"a\": [\r\n    1,\r\n    {\r\n      \"b\": 2.5\r\n    }\r\n  ],\r\n"
              "  \"c\": \"x\\ny\"\r\n}");
    EXPECT_EQ(text_of(value, OsFamily::macos),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": 2.5\n    }\n  ],\n  \"c\": \"x\\ny\"\n}");
}

TEST(JsonFileText, EscapesStringsToAsciiLikePython) {
    const Json value = Json::array({
        "caf\u00e9 stra\u00dfe \u6f22\u5b57",
        "\U0001F600",
        "\n\t\x01\r\b\f\x1f",
        "a\"b\\c/d",
        "\x7f\u0080",
        "\u00e9\U0001F600",
    });
    EXPECT_EQ(text_of(value), R"([
  "caf\u00e9 stra\u00dfe \u6f22\u5b57",
  "\ud83d\ude00",
  "\n\t\u0001\r\b\f\u001f",
  "a\"b\\c/d",
  "\u007f\u0080",
  "\u00e9\ud83d\ude00"
])");

    // Keys take the same escapes as values.
    Json keyed = Json::object();
    keyed["\u00e9\n"] = "k";
    EXPECT_EQ(text_of(keyed), "{\n  \"\\u00e9\\n\": \"k\"\n}");
}

TEST(JsonFileText, InvalidUtf8IsReplacedInsteadOfThrowing) {
    // The literal is split because \xff followed directly by b would be read as one longer hex
    // escape.
    const Json value = Json::array({std::string("a\xff"
                                                "b")});
    EXPECT_EQ(text_of(value), "[\n  \"a\\ufffdb\"\n]");
}

TEST(JsonFileText, FloatsAsPythonReprWritesThem) {
    // The rows sit around the points where Python's repr changes notation. 1e15 is still written
    // out and 1e16 gets an exponent; 0.0001 is written out and 1e-05 is not. Exponents have at
    // least two digits, whole numbers keep ".0", and negative zero keeps its sign. NaN and the
    // infinities are not part of the JSON standard, but Python writes them this way.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.1, "0.1"},
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2.5, "2.5"},
        {-1.5, "-1.5"},
        {100.0, "100.0"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1e22, "1e+22"},
        {1.2345e20, "1.2345e+20"},
        {123456789012345680.0, "1.2345678901234568e+17"},
        {1e100, "1e+100"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123456789.123, "123456789.123"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-05, "1e-05"},
        {1.5e-05, "1.5e-05"},
        {1e-7, "1e-07"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text_of(Json(c.value)), c.expected);
    }
}

class LoadJsonFile : public ::testing::Test {
  protected:
    // Distinct from an empty object, so a test can tell a refused file from a loaded "{}".
    const Json m_default = Json::parse(R"({"default": true})");
    TestHome m_home;

    // Each call overwrites the same file, so one test can load several contents in turn.
    Json load_bytes(const QByteArray& bytes) {
        return load_json_file(m_home.write_file(QStringLiteral("data.json"), bytes), m_default);
    }
};

TEST_F(LoadJsonFile, RefusedContentGivesTheDefault) {
    // Some rows are valid JSON but have no object at the top. The byte order mark precedes an
    // object that would load without it, and the encoded surrogate is a byte sequence that UTF-8
    // forbids.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"invalid JSON", "{\"a\": "},
        {"trailing text", "{} x"},
        {"list at top", "[1, 2]"},
        {"number at top", "3"},
        {"string at top", "\"x\""},
        {"null at top", "null"},
        {"invalid UTF-8 in a string", "{\"a\": \"\xff\"}"},
        {"encoded surrogate", "{\"a\": \"\xed\xa0\x80\"}"},
        {"byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
        {"513 levels", QByteArray("{\"a\":").repeated(512) + "{}" + QByteArray("}").repeated(512)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load_bytes(c.bytes), m_default);
    }
}

TEST_F(LoadJsonFile, MissingFileOrFolderGivesTheDefault) {
    EXPECT_EQ(load_json_file(m_home.path() + QStringLiteral("/missing.json"), m_default), m_default);
    // The path of a folder cannot be read as a file and is treated like a missing one.
    EXPECT_EQ(load_json_file(m_home.path(), m_default), m_default);
}

TEST_F(LoadJsonFile, VeryDeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Compared without printing: a failure message would have to dump the whole depth.
    const int levels = 200000;
    const QByteArray deep_object = QByteArray("{\"a\":").repeated(levels) + "{}" + QByteArray(levels, '}');
    EXPECT_TRUE(load_bytes(deep_object) == m_default);
    // These brackets are never closed, so the input is malformed as well as deep. The end of the
    // text, where that shows, comes only after all 200000 levels.
    EXPECT_EQ(load_bytes(QByteArray(200000, '[')), m_default);
}

TEST_F(LoadJsonFile, AcceptsNestingUpTo512Levels) {
    // 511 wrappers around the inner "{}" make exactly 512 levels. The refused row above uses 512
    // wrappers and so has one level more.
    const Json loaded =
        load_bytes(QByteArray("{\"a\":").repeated(511) + "{}" + QByteArray("}").repeated(511));
    ASSERT_TRUE(loaded.is_object());
    EXPECT_NE(loaded, m_default);
}

TEST_F(LoadJsonFile, FileOver64MiBIsRefused) {
    const qint64 limit = 64LL * 1024 * 1024;
    QByteArray bytes = "{}";
    // Padding with spaces brings the file to exactly 67108864 bytes. White space after the object
    // is valid JSON, so the one extra space below changes nothing but the size, and the refusal
    // must come from the limit.
    bytes.append(QByteArray(limit - bytes.size(), ' '));
    EXPECT_EQ(load_bytes(bytes), Json::object());
    bytes.append(' ');
    EXPECT_EQ(load_bytes(bytes), m_default);
}

TEST_F(LoadJsonFile, ValidObjectKeepsKeyOrderAndLastDuplicateWins) {
    const Json loaded = load_bytes("\n{\"z\": 1, \"a\": {\"y\": 2, \"b\": \"\xc3\xa9\"}, \"z\": 3}\r\n");
    // The later value 3 replaces 1, while the key keeps the place of its first appearance, ahead
    // of "a".
    EXPECT_EQ(loaded.dump(), R"({"z":3,"a":{"y":2,"b":"é"}})");
}

TEST_F(LoadJsonFile, RoundTripsTheStoredForm) {
    const Json value = nested_value();
    // The CRLF breaks lie between tokens, where JSON allows white space, so the Windows form loads
    // to an equal value, including the 64-bit integers.
    EXPECT_EQ(load_bytes(json_file_text(value, OsFamily::windows)), value);
}
