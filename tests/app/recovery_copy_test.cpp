/*
 * Checks the byte form of a recovery copy: one line of JSON, a line end, then the script's text as
 * UTF-8. The header carries the length and SHA-256 of that text, which lets parse_recovery_copy
 * tell a whole copy from a cut or altered one. The tests fix the exact bytes written, read copies
 * back, and spoil a good copy in one way at a time to see which problem is named. The rest covers
 * how copies and locks are named and how a file is digested.
 */
#include "app/recovery_copy.h"

#include "support/test_home.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// The time is in whole seconds because the header stores it that way; a fraction would not survive
// being read back. The disk digest is just a string carried through, not computed from the project
// file.
RecoveryCopy sample(const QString& text, const QString& project = QStringLiteral("/home/ann/report.py")) {
    return {project, QDateTime(QDate(2026, 12, 17), QTime(14, 3, 12)), QStringLiteral("ab12"), text};
}

// Builds the file form independently of the code under test, so that altered headers can be put
// before any text.
QByteArray with_header(const QByteArray& header, const QByteArray& text) {
    return header + '\n' + text;
}

QByteArray sha256_hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

TEST(RecoveryCopy, WritesOneHeaderLineThenTheTextAsItStands) {
    const QByteArray bytes = recovery_copy_bytes(sample(QStringLiteral("print('h\u00e9')\r\n")));
    // The length counts bytes, not characters: this text has 13 characters, but the accented one
    // takes two bytes, so text_bytes is 14. CR LF must stay as two bytes.
    const QByteArray text = QStringLiteral("print('h\u00e9')\r\n").toUtf8();
    EXPECT_EQ(bytes, with_header("{\"format\":\"Brelvik Tessellar recovery copy\",\"version\":1,"
                                 "\"project\":\"/home/ann/report.py\",\"copied_at\":\"2026-12-17T14:03:12\","
                                 "\"disk_sha256\":\"ab12\",\"text_bytes\":" +
                                     QByteArray::number(text.size()) + ",\"text_sha256\":\"" +
                                     sha256_hex(text) + "\"}",
                                 text));
}

TEST(RecoveryCopy, ReadsBackWhatItWrote) {
    const struct {
        const char* name;
        RecoveryCopy copy;
    } cases[] = {
        {"empty text", sample(QString())},
        {"non-ASCII and CR LF kept", sample(QStringLiteral("# \u00fcber \U0001F600\r\nx = 1\r\n\r\n"))},
        {"lone CR and NUL kept", sample(QStringLiteral("a\rb") + QChar(0) + QStringLiteral("c"))},
        {"a script never saved", sample(QStringLiteral("print(1)\n"), QString())},
        {"a project path outside ASCII",
         sample(QStringLiteral("x\n"), QStringLiteral("/home/\u00e5sa/\u6587.py"))},
    };
    for (const auto& c : cases) {
        const std::optional<RecoveryCopy> read = parse_recovery_copy(recovery_copy_bytes(c.copy));
        // Must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->text, c.copy.text) << c.name;
        EXPECT_EQ(read->project, c.copy.project) << c.name;
        EXPECT_EQ(read->copied_at, c.copy.copied_at) << c.name;
        EXPECT_EQ(read->disk_sha256, c.copy.disk_sha256) << c.name;
    }
}

TEST(RecoveryCopy, RefusesWhatIsNotAWholeCopyOfItsForm) {
    const QByteArray whole = recovery_copy_bytes(sample(QStringLiteral("print('hello')\n")));
    // The header has no line end inside it, so the first one found marks where the text begins.
    const qsizetype header_end = whole.indexOf('\n');
    const QByteArray header = whole.left(header_end);
    QByteArray flipped = whole;
    // Replaces the closing quote, third from the end before the bracket and the line end. The
    // length stays the same, so only the digest can reveal the change.
    flipped[flipped.size() - 3] = 'X';
    QByteArray renamed = header;
    renamed.replace("Brelvik Tessellar recovery copy", "Some other program");
    QByteArray later = header;
    later.replace("\"version\":1", "\"version\":2");
    QByteArray lacking = header;
    // The key is misspelt rather than removed, which leaves the header valid JSON but without the
    // member that is looked for.
    lacking.replace("\"project\"", "\"projekt\"");
    // The byte 0xff never occurs in UTF-8.
    const QByteArray bad_utf8 = "\xff\xfe";
    QByteArray not_utf8 = header;
    // Length and digest are both made to fit the two bad bytes (15 becomes 2), so the copy passes
    // those checks and fails only on decoding.
    not_utf8.replace(QByteArray("\"text_bytes\":") + QByteArray::number(whole.size() - header_end - 1),
                     "\"text_bytes\":2");
    not_utf8.replace(sha256_hex(whole.mid(header_end + 1)), sha256_hex(bad_utf8));

    // A file with no line end gives "no header line", whether it is empty or cut after 40 bytes.
    // The settings file does have a first line, but that line is a lone brace and so not a
    // complete object.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"empty", {}, "no header line"},
        {"a plain script", "print('hello')\n", "the header is not a JSON object"},
        {"a JSON settings file", "{\n  \"theme\": \"day\"\n}", "the header is not a JSON object"},
        {"cut in the header", whole.left(40), "no header line"},
        {"cut in the text", whole.left(whole.size() - 4), "the text is truncated or damaged"},
        {"a byte changed", flipped, "the text is truncated or damaged"},
        {"another program's copy", with_header(renamed, whole.mid(header_end + 1)),
         "not a recovery copy of this program"},
        {"a later version", with_header(later, whole.mid(header_end + 1)),
         "a version this program does not know"},
        {"a member missing", with_header(lacking, whole.mid(header_end + 1)), "the header lacks a member"},
        {"text not UTF-8", with_header(not_utf8, bad_utf8), "the text is not UTF-8"},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(parse_recovery_copy(c.bytes, &problem)) << c.name;
        EXPECT_EQ(problem, QString::fromLatin1(c.problem)) << c.name;
    }
}

TEST(RecoveryCopy, NamesCopiesAndLocksByStem) {
    EXPECT_EQ(recovery_copy_path(QStringLiteral("/r"), QStringLiteral("12-ab")), "/r/recovery-12-ab.copy");
    EXPECT_EQ(recovery_lock_path(QStringLiteral("/r"), QStringLiteral("12-ab")), "/r/recovery-12-ab.lock");
    // The stem is what stands between "recovery-" and an ending of .copy or .lock. The whole name
    // must fit, so a copy that was set aside, with more after .copy, yields an empty stem.
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"recovery-12-ab.copy", "12-ab"},
        {"recovery-12-ab.lock", "12-ab"},
        {"recovery-12-ab.copy.set-aside-20261217_140312", ""},
        {"notes.copy", ""},
        {"recovery-12-ab.tmp", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recovery_stem_of(QString::fromLatin1(c.name)), c.stem) << c.name;
}

TEST(RecoveryCopy, DigestsAFileOrGivesNothing) {
    TestHome home;
    const QString file = home.write_file(QStringLiteral("a.py"), "print(1)\n");
    EXPECT_EQ(file_sha256(file), QString::fromLatin1(sha256_hex("print(1)\n")));
    // A null and an empty QString compare equal, so either would satisfy this check.
    EXPECT_EQ(file_sha256(home.path() + QStringLiteral("/missing.py")), QString());
}
