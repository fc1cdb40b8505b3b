/*
 * Compares the rendered support snapshot with literal text, so its wording, line order and blank
 * lines are fixed by these tests. One set of sample facts feeds the full rendering and, with two
 * facts removed, the fallback rendering. The Python argument list and the file name are built by
 * separate functions and checked on their own.
 */
#include "support/support_snapshot.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

SupportSnapshotFacts sample_facts() {
    SupportSnapshotFacts facts;
    // The single-digit month, day, hour, minute and second show the zero padding: this must print
    // as 2025-03-07T09:05:02.
    facts.generated = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2));
    facts.operating_system = QStringLiteral("Windows-10-10.0.19045");
    facts.python_runtime_version = QStringLiteral("3.11.2");
    facts.interpreter_command = QStringList{QStringLiteral("C:\\Windows\\py.exe"), QStringLiteral("-3")};
    facts.project_name = QStringLiteral("hello.py");
    facts.project_location = QStringLiteral("C:\\Users\\ana\\Work");
    // The last text of a check, here "Install it", does not appear in the expected snapshot; a
    // readiness line holds status, name and detail.
    facts.checks = {{"Python 3", "pass", "C:\\Windows\\py.exe -3", ""},
                    {"Inno Setup", "warning", "Not found", "Install it"}};
    facts.logs_dir = QStringLiteral("C:\\Users\\ana\\BrelvikTessellar\\logs");
    facts.settings_dir = QStringLiteral("C:\\Users\\ana\\BrelvikTessellar\\settings");
    facts.build_folder = QStringLiteral("C:\\Users\\ana\\Builds\\hello");
    return facts;
}

TEST(SupportSnapshot, ListsTheSixteenLinesInOrder) {
    EXPECT_EQ(support_snapshot_text(sample_facts()),
              "Brelvik Tessellar v3.1.8 - Support Snapshot\n" + QString(72, QLatin1Char('=')) +
                  "\n"
                  "Release channel: Commercial Release\n"
                  "Generated: 2025-03-07T09:05:02\n"
                  "Operating system: Windows-10-10.0.19045\n"
                  "Python runtime: 3.11.2\n"
                  "Python executable: ['C:\\\\Windows\\\\py.exe', '-3']\n"
                  "Current project: hello.py\n"
                  "Project location: C:\\Users\\ana\\Work\n"
                  "\n"
                  "Build readiness:\n"
                  "pass Python 3: C:\\Windows\\py.exe -3\n"
                  "warning Inno Setup: Not found\n"
                  "\n"
                  "Logs folder: C:\\Users\\ana\\BrelvikTessellar\\logs\n"
                  "Settings folder: C:\\Users\\ana\\BrelvikTessellar\\settings\n"
                  "Build folder: C:\\Users\\ana\\Builds\\hello");
}

TEST(SupportSnapshot, SaysWhatIsMissing) {
    SupportSnapshotFacts facts = sample_facts();
    // Clearing the command differs from an empty list: the optional then holds no value, and the
    // line reads "Not detected".
    facts.interpreter_command.reset();
    facts.checks.clear();
    const QStringList lines = support_snapshot_text(facts).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(6), "Python executable: Not detected");
    EXPECT_EQ(lines.value(10), "Build readiness:");
    EXPECT_EQ(lines.value(11), "No readiness data available.");
    EXPECT_EQ(lines.value(12), QString());
    // value() returns an empty string for an index past the end, so the blank-line check above
    // would also pass on a text that stops early. The exact count rules that out.
    EXPECT_EQ(lines.size(), 16);
}

// An apostrophe is escaped and the single quotes stay, whereas Python's own repr would switch to
// double quotes for such a text.
TEST(PythonListText, QuotesEachArgumentAndDoublesBackslashes) {
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{"C:\\Program Files\\Python311\\python.exe"}, "['C:\\\\Program Files\\\\Python311\\\\python.exe']"},
        {{"C:\\Windows\\py.exe", "-3"}, "['C:\\\\Windows\\\\py.exe', '-3']"},
        {{"/usr/bin/python3"}, "['/usr/bin/python3']"},
        {{"/home/o'brien/bin/python3"}, "['/home/o\\'brien/bin/python3']"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(python_list_text(c.arguments), c.expected);
}

// Date and time run from year to second without separators inside, so names sort by time.
TEST(SupportSnapshot, FileNameCarriesTheLocalTime) {
    EXPECT_EQ(support_snapshot_file_name(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))),
              "Tessellar_Support_Snapshot_20251231_235958.txt");
}

} // namespace
