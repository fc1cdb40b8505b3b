#include "support/help_documents.h"

#include "platform/failure.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

const QString RULE_72(72, QLatin1Char('='));

QStringList lines_of(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

// The lines that follow a blank line: the section heads, or a document's first body line.
QStringList section_heads(const QString& text) {
    const QStringList lines = lines_of(text);
    QStringList heads;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i - 1].isEmpty() && !lines[i].isEmpty()) heads << lines[i];
    }
    return heads;
}

struct DocumentCase {
    const char* name;
    const QString* text;
    QString first_line;
    QStringList heads;
    QStringList pinned;   // whole lines, in this order
    qsizetype line_count; // without the empty piece after the final newline
};

void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(HelpDocument, HasItsHeaderSectionsAndExactLines) {
    const DocumentCase& c = GetParam();
    const QString& text = *c.text;
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    ASSERT_FALSE(text.endsWith(QStringLiteral("\n\n")));
    QStringList lines = lines_of(text);
    lines.removeLast();
    EXPECT_EQ(lines.size(), c.line_count);
    EXPECT_EQ(lines.value(0), c.first_line);
    EXPECT_EQ(lines.value(1), RULE_72);
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_EQ(section_heads(text), c.heads);
    qsizetype from = 0;
    for (const QString& line : c.pinned) {
        const qsizetype at = lines.indexOf(line, from);
        EXPECT_GE(at, from) << line.toStdString();
        from = std::max(from, at + 1);
    }
    for (const QString& line : lines)
        EXPECT_FALSE(!line.isEmpty() && line.back().isSpace()) << "trailing space: " << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HelpDocument,
    ::testing::Values(
        DocumentCase{"UserGuide",
                     &USER_GUIDE_TEXT,
                     "Brelvik Tessellar v3.1.8 - User Guide",
                     {"GETTING STARTED", "RUNNING AND BUILDING", "PROJECT SAFETY", "AI WORKFLOW", "SUPPORT"},
                     {"1. Open or create a Python file.",
                      "4. Use Build Readiness Check before packaging a project.",
                      "- Run Script executes the current saved script and displays output in the console.",
                      "- Tessellar asks before discarding unsaved work.",
                      "- No code is sent automatically; information is copied only to the clipboard.",
                      "- Use Help > Startup Health Check and Tools > Build Readiness Check before requesting "
                      "support.",
                      "- Support website: https://www.brelvik.com/contact"},
                     29},
        DocumentCase{
            "ReleaseNotes",
            &RELEASE_NOTES_TEXT,
            "Brelvik Tessellar v3.1.8 - Commercial Release Notes",
            {"This release consolidates the completed development phases:", "IMPORTANT TESTING"},
            {"- Core run/build stability and responsive background operations.",
             "- Commercial-release documentation, support snapshot and installer hardening.",
             "A final installer must still be tested on clean Windows 10 and Windows 11 systems before "
             "public distribution."},
            13},
        DocumentCase{"Checklist",
                     &COMMERCIAL_CHECKLIST_TEXT,
                     "Brelvik Tessellar v3.1.8 - Commercial Release Checklist",
                     {"[ ] Run Python syntax compilation on the final source."},
                     {"[ ] Run a built-in example from the packaged Tessellar EXE.",
                      "[ ] Test Windows 10 at 100%, 125% and 150% display scaling.",
                      "[ ] Review all customer-facing wording and website links."},
                     15}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

TEST(HelpDocuments, ChecklistItemsAreAllOpenBoxes) {
    QStringList lines = lines_of(COMMERCIAL_CHECKLIST_TEXT).mid(3);
    lines.removeLast();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("[ ] "))) << line.toStdString();
}

TEST(FeaturesText, StartsWithItsHeaderAndShowsTheBackupFolderOnItsOwnLine) {
    const QString folder = QStringLiteral("C:\\Users\\ana\\Brelvik Tessellar Projects %1");
    const QStringList lines = lines_of(features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8", folder));
    EXPECT_EQ(lines.value(0), "Brelvik Tessellar v3.1.8 - Features & Options");
    EXPECT_EQ(lines.value(1), QString(71, QLatin1Char('=')));
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_EQ(lines.value(3), "FILE HANDLING");
    const qsizetype at = lines.indexOf("- Every successful save also creates an automatic backup copy in:");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.value(at + 1), "      " + folder);
    EXPECT_EQ(lines.value(at + 2),
              "  Backups are stored in a subfolder named after the project, and include");
}

TEST(FeaturesText, IsWrappedWithIndentedContinuationsAndKeepsItsSections) {
    const QString text = features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8", "/home/ana/Projects");
    EXPECT_TRUE(text.endsWith(QStringLiteral("- About\n")));
    EXPECT_EQ(section_heads(text), QStringList({"FILE HANDLING", "EDITING", "EXAMPLES AND DEPENDENCIES",
                                                "DIAGNOSTICS", "RUNNING CODE", "SCHEDULING",
                                                "BUILDING / PACKAGING", "SUPPORT", "TRANSPARENCY", "HELP"}));
    const QStringList lines = lines_of(text).mid(3);
    for (const QString& line : lines) {
        if (line.isEmpty() || line == line.toUpper()) continue; // blank line or section head
        EXPECT_LE(line.size(), 74) << line.toStdString();
        EXPECT_TRUE(line.startsWith(QStringLiteral("- ")) || line.startsWith(QStringLiteral("  ")))
            << line.toStdString();
        EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
    }
    // Lines quoted whole, with their hand-made continuations.
    for (const QString& pair :
         {QStringLiteral("- Recent Files / Projects list (up to 15), available from the File menu\n"
                         "  and the Open dropdown in the main toolbar\n"),
          QStringLiteral("- Test Program (runs the code in a hidden subprocess - no extra terminal\n"
                         "  window opens on Windows)\n"),
          QStringLiteral("- Features & Options List (this file) - regenerated and opened whenever\n"
                         "  you choose it from the Help menu\n"),
          QStringLiteral("\n- Keyboard shortcuts: Ctrl+F for Find, F3 for Next, Ctrl+H for Replace\n"),
          QStringLiteral("\n- Open Build Folder opens the output folder for the current project.\n")})
        EXPECT_TRUE(text.contains(pair)) << pair.toStdString();
}

TEST(WriteReleaseDocuments, MakesTheFolderAndWritesTheThreeDocumentsInOrder) {
    TestHome home;
    const QString folder = home.path() + QStringLiteral("/installer/output");
    const QStringList paths = write_release_documents(folder, OsFamily::linux_other);
    ASSERT_EQ(paths, QStringList({folder + "/USER_GUIDE.txt", folder + "/RELEASE_NOTES.txt",
                                  folder + "/COMMERCIAL_RELEASE_CHECKLIST.txt"}));
    const QString* texts[] = {&USER_GUIDE_TEXT, &RELEASE_NOTES_TEXT, &COMMERCIAL_CHECKLIST_TEXT};
    for (int i = 0; i < 3; ++i) {
        const QByteArray written = TestHome::read_file(paths[i]);
        EXPECT_EQ(written, texts[i]->toUtf8()) << paths[i].toStdString();
        EXPECT_TRUE(written.endsWith("\n") && !written.endsWith("\n\n"));
    }
}

TEST(WriteReleaseDocuments, ReplacesOldCopiesAndEndsLinesTheWindowsWay) {
    TestHome home;
    const QString old =
        home.write_file(QStringLiteral("out/RELEASE_NOTES.txt"), "old notes, much longer than one line\n");
    const QStringList paths = write_release_documents(QFileInfo(old).absolutePath(), OsFamily::windows);
    const QByteArray written = TestHome::read_file(paths[1]);
    EXPECT_TRUE(written.startsWith("Brelvik Tessellar v3.1.8 - Commercial Release Notes\r\n"));
    EXPECT_TRUE(written.endsWith("public distribution.\r\n"));
    EXPECT_FALSE(written.contains("old notes"));
    EXPECT_EQ(written.count("\n"), written.count("\r\n"));
}

TEST(WriteReleaseDocuments, ThrowsWhenTheFolderCannotBeMade) {
    TestHome home;
    const QString blocker = home.write_file(QStringLiteral("a_file"), "x");
    EXPECT_THROW(write_release_documents(blocker + QStringLiteral("/docs")), OperationFailure);
}

} // namespace
