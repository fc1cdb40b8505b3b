/*
 * Covers a text log with one file per day. event_log_record formats a single record from time,
 * title and details; EventLog appends such records to a file named after the current date and
 * returns its path. TestHome supplies clock, system family and folders, so the tests control file
 * name, line ends and location. log_exception goes through the same file with a description built
 * from the exception.
 */
#include "app/event_log.h"

#include "platform/failure.h"
#include "support/test_home.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Closes each record, so the end of one and the start of the next can be told apart even when
// details span several lines.
const QString RULE = QString(72, '-');

// The text carries no time zone, so Qt reads it as local time.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

TEST(EventLogRecord, Layout) {
    struct Case {
        const char* name;
        QString details;
        QString expected;
    };
    const QDateTime when = at("2026-03-04T05:06:07");
    // Just the end of the details is trimmed; inner line breaks and indentation stay. Details made
    // up of white space still leave an empty line, whereas empty details add none, so the two
    // cases must be told apart before trimming.
    const std::vector<Case> cases{
        {"no details", {}, "[2026-03-04 05:06:07] Title\n" + RULE + "\n"},
        {"one line", "detail", "[2026-03-04 05:06:07] Title\ndetail\n" + RULE + "\n"},
        {"trailing line breaks and spaces removed", "a\n  b\n\n\n \t",
         "[2026-03-04 05:06:07] Title\na\n  b\n" + RULE + "\n"},
        {"white space only", "\n\n", "[2026-03-04 05:06:07] Title\n\n" + RULE + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(event_log_record(when, "Title", c.details), c.expected);
    }
}

TEST(EventLog, AppendsToTodaysFileAndSplitsAtMidnight) {
    TestHome home;
    home.set_clock(at("2026-12-31T23:59:59"));
    // One EventLog lives across midnight, so the date has to be read from the clock for each event
    // and not once in the constructor.
    const EventLog log(home.paths(), home.host());
    const QString first = log.log_event("Before midnight", "one");
    home.set_clock(at("2027-01-01T00:00:00"));
    const QString second = log.log_event("After midnight");
    const QString third = log.log_event("Same day");

    EXPECT_EQ(first, home.paths().logs_dir + "/2026-12-31.log");
    EXPECT_EQ(second, home.paths().logs_dir + "/2027-01-01.log");
    EXPECT_EQ(third, second);
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(first)),
              "[2026-12-31 23:59:59] Before midnight\none\n" + RULE + "\n");
    // The second event of the day follows the first in the same file, without an extra blank line
    // between the records.
    EXPECT_EQ(QString::fromUtf8(TestHome::read_file(second)),
              "[2027-01-01 00:00:00] After midnight\n" + RULE + "\n[2027-01-01 00:00:00] Same day\n" + RULE +
                  "\n");
}

TEST(EventLog, WindowsLineEndsAndNonAsciiText) {
    TestHome home;
    home.set_os_family(OsFamily::windows);
    home.set_clock(at("2026-01-02T03:04:05"));
    const QString path = EventLog(home.paths(), home.host()).log_event("Título", "línea 1\nlínea 2");
    // Line breaks inside the details are converted as well as those of the layout. Non-ASCII
    // letters are stored as UTF-8, not escaped.
    EXPECT_EQ(TestHome::read_file(path),
              QString("[2026-01-02 03:04:05] Título\r\nlínea 1\r\nlínea 2\r\n" + RULE + "\r\n").toUtf8());
}

TEST(EventLog, ExceptionDescriptionEndsWithKindAndMessage) {
    TestHome home;
    const EventLog log(home.paths(), home.host());
    const QString path = log.log_exception("Run Script failed",
                                           OperationFailure("TimeoutError", "took too long", {"step one"}));
    const QStringList lines = QString::fromUtf8(TestHome::read_file(path)).split('\n');
    // Guards the index accesses below, which would otherwise run past the end if the record were
    // shorter.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith("] Run Script failed"));
    // The failure's own detail lines come first, and the line with kind and message closes the
    // description.
    EXPECT_EQ(lines[1], "step one");
    EXPECT_EQ(lines[2], "TimeoutError: took too long");

    log.log_exception("Other", std::runtime_error("plain"));
    // An exception that is not an OperationFailure has no kind of its own, so its type name takes
    // that place.
    EXPECT_TRUE(QString::fromUtf8(TestHome::read_file(path)).contains("\nstd::runtime_error: plain\n"));
}

TEST(EventLog, FolderFailureReachesTheCallerWriteFailureDoesNot) {
    TestHome home;
    const AppPaths paths = home.paths();
    home.write_file("Documents", "a file where the data folders must go");
    // A plain file blocks the path of the data folders, and the failure to create them is passed
    // on.
    EXPECT_THROW(EventLog(paths, home.host()).log_event("x"), OperationFailure);

    TestHome other;
    other.set_clock(at("2026-05-05T10:00:00"));
    QDir().mkpath(other.paths().logs_dir + "/2026-05-05.log"); // a folder where the file must be written
    // A failed write is swallowed: the event is lost, and the caller still gets the path the
    // record was meant for. A returned path is therefore no proof that the event was stored.
    EXPECT_EQ(EventLog(other.paths(), other.host()).log_event("lost"),
              other.paths().logs_dir + "/2026-05-05.log");
}
