#include "platform/output_feed.h"

#include <gtest/gtest.h>

namespace {

QString take_all(OutputFeed& feed, qsizetype slice_bytes, qint64* left_out = nullptr) {
    QString text;
    while (!feed.empty()) {
        const OutputSlice slice = feed.take(slice_bytes);
        if (left_out) *left_out += slice.left_out_lines;
        for (const OutputPiece& piece : slice.pieces)
            text += piece.text;
    }
    return text;
}

} // namespace

// Bytes come as the pipe hands them over and go as the window asks: a character or a CR LF split at
// either edge still comes out once.
TEST(OutputFeed, SplitCharactersAndLineEndsComeOutWhole) {
    const struct {
        const char* name;
        QList<QByteArray> adds;
        qsizetype slice_bytes;
        QString shown;
    } cases[] = {
        {"character split between reads", {"caf\xc3", "\xa9\n"}, 1024, QString::fromUtf8("café\n")},
        {"character split between slices", {"\xe2\x82\xac\xe2\x82\xac\n"}, 2, QString::fromUtf8("€€\n")},
        {"CR LF split between reads", {"a\r", "\nb\r", "c\n"}, 1024, "a\nb\nc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFeed feed(1000, 1 << 20);
        for (const QByteArray& bytes : c.adds)
            feed.add(bytes, false);
        EXPECT_EQ(take_all(feed, c.slice_bytes), c.shown);
    }
}

// Output that falls out mid-line takes no broken character with it into what is shown.
TEST(OutputFeed, ACutInsideACharacterStartsAtTheNextWholeOne) {
    OutputFeed feed(1000, 7);
    feed.add("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false); // 8 bytes: one more than the bound
    qint64 left_out = 0;
    EXPECT_EQ(take_all(feed, 1024, &left_out), QString::fromUtf8("ééé"));
    EXPECT_EQ(left_out, 0);
}

// The streams stay apart, in the order they came; whole lines fall out first and are counted.
TEST(OutputFeed, StreamsStayApartAndLinesThatFellOutAreCounted) {
    OutputFeed feed(2, 1 << 20);
    feed.add("one\ntwo\n", false);
    feed.add("oops\n", true);
    feed.add("three\n", false);
    const OutputSlice slice = feed.take(1024);
    EXPECT_EQ(slice.left_out_lines, 2);
    ASSERT_EQ(slice.pieces.size(), 2);
    EXPECT_EQ(slice.pieces[0].text, "oops\n");
    EXPECT_TRUE(slice.pieces[0].error);
    EXPECT_EQ(slice.pieces[1].text, "three\n");
    EXPECT_FALSE(slice.pieces[1].error);
}
