/*
 * Checks the generated help texts: user guide, release notes, release checklist and feature list,
 * each for Windows and Linux. One table-driven test calls a text function and checks the header,
 * section heads, chosen lines and length of the result; separate tests cover rules that hold
 * across documents and the layout of the feature list. The last group writes the three release
 * documents to disk and compares the files with what the same functions return, so the wording is
 * checked in memory and the writing by its bytes.
 */
#include "support/help_documents.h"

#include "platform/failure.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

const QString RULE_72(72, QLatin1Char('='));
// The Linux guide grows with the window's commands, so its length is not pinned: that it names every
// command is checked against the real window (linux_wording_test).
constexpr qsizetype ANY_LENGTH = -1;

// Keeps the empty piece after the final newline, so callers that count or check each line remove
// it themselves.
QStringList lines_of(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

// The lines that follow a blank line: the section heads, or a document's first body line.
QStringList section_heads(const QString& text) {
    // Starts at 1 because a line needs one before it to count, which leaves out the title.
    // "A\n\nB\nC\n" gives just B. Where several blank lines stand together, only the first filled
    // line after them is taken.
    const QStringList lines = lines_of(text);
    QStringList heads;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i - 1].isEmpty() && !lines[i].isEmpty()) heads << lines[i];
    }
    return heads;
}

// One text function, the system to call it for, and what its result must look like. The pinned
// lines are a selection and need not be neighbours, but heads must list every section head.
struct DocumentCase {
    const char* name;
    QString (*make)(OsFamily);
    OsFamily os;
    QString first_line;
    QStringList heads;
    QStringList pinned;   // whole lines, in this order
    qsizetype line_count; // without the empty piece after the final newline; or ANY_LENGTH
};

// Without this gtest would print the bytes of the structure as the parameter's value. It is in the
// same unnamed namespace as DocumentCase, which is where gtest's lookup searches.
void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(HelpDocument, HasItsHeaderSectionsAndExactLines) {
    const DocumentCase& c = GetParam();
    const QString text = c.make(c.os);
    // Exactly one newline must end the text. Once that is known, the last piece of the split is
    // certainly empty, and removing it below loses no content.
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    ASSERT_FALSE(text.endsWith(QStringLiteral("\n\n")));
    QStringList lines = lines_of(text);
    lines.removeLast();
    if (c.line_count != ANY_LENGTH) {
        EXPECT_EQ(lines.size(), c.line_count);
    }
    // value gives an empty string for a missing index, so a text that is too short fails these
    // checks instead of reading past the end of the list.
    EXPECT_EQ(lines.value(0), c.first_line);
    EXPECT_EQ(lines.value(1), RULE_72);
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_EQ(section_heads(text), c.heads);
    // Each search starts just after the line found before it, which enforces the order: if one
    // line is found at 5, the next is looked for from 6. A missing line gives -1 and fails, while
    // from stays where it was, so the remaining lines are still checked.
    qsizetype from = 0;
    for (const QString& line : c.pinned) {
        const qsizetype at = lines.indexOf(line, from);
        EXPECT_GE(at, from) << line.toStdString();
        from = std::max(from, at + 1);
    }
    for (const QString& line : lines)
        EXPECT_FALSE(!line.isEmpty() && line.back().isSpace()) << "trailing space: " << line.toStdString();
}

// The heads follow from the blank-line rule. A checklist has a single head, its first item,
// because no blank line separates the items. The release notes and the Linux guide list their
// opening sentence first, since it follows the blank line below the rule.
INSTANTIATE_TEST_SUITE_P(
    Texts, HelpDocument,
    ::testing::Values(
        DocumentCase{"UserGuide",
                     user_guide_text,
                     OsFamily::windows,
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
            release_notes_text,
            OsFamily::windows,
            "Brelvik Tessellar v3.1.8 - Commercial Release Notes",
            {"This release consolidates the completed development phases:", "IMPORTANT TESTING"},
            {"- Core run/build stability and responsive background operations.",
             "- Commercial-release documentation, support snapshot and installer hardening.",
             "A final installer must still be tested on clean Windows 10 and Windows 11 systems before "
             "public distribution."},
            13},
        DocumentCase{"Checklist",
                     commercial_checklist_text,
                     OsFamily::windows,
                     "Brelvik Tessellar v3.1.8 - Commercial Release Checklist",
                     {"[ ] Run Python syntax compilation on the final source."},
                     {"[ ] Run a built-in example from the packaged Tessellar EXE.",
                      "[ ] Test Windows 10 at 100%, 125% and 150% display scaling.",
                      "[ ] Review all customer-facing wording and website links."},
                     15},
        // On Linux the guide covers the window's commands there; the other two name Linux's programs.
        DocumentCase{
            "LinuxUserGuide",
            user_guide_text,
            OsFamily::linux_other,
            "Brelvik Tessellar v3.1.8 - User Guide",
            {"Brelvik Tessellar turns a Python script into a program that runs on Linux. You write or paste "
             "the script, test it, build it into a program and pack it to share. Nothing you write is "
             "sent anywhere.",
             "GETTING STARTED",
             "TEST PROGRAM AND THE LIVE CONSOLE",
             "TESSELLAR'S PYTHON ENVIRONMENT AND PACKAGES",
             "BUILD PROGRAM",
             "BUILD OPTIONS",
             "CRASH REPORTS",
             "CHECK BUILT PROGRAM",
             "PROGRAM SIZE",
             "ZIP IT UP!",
             "LINUX PACKAGE (.DEB)",
             "SCHEDULE JOB",
             "AI CLIPBOARD TOOLS",
             "EXAMPLES",
             "FILES AND EDITING",
             "HELP AS YOU TYPE",
             "VIEW",
             "RECOVERY OF UNSAVED WORK",
             "SETTINGS AND COMPONENTS",
             "LOGS AND SUPPORT",
             "KEYBOARD SHORTCUTS"},
            {"- Stop (Ctrl+F2) ends the running script at once.",
             "- Tools > Scheduled Jobs... lists the jobs Tessellar created and removes the one you choose.",
             "- Support website: https://www.brelvik.com/contact",
             "- Ctrl+F find, F3 find next, Ctrl+H replace, Ctrl+A select all"},
            ANY_LENGTH},
        DocumentCase{"LinuxReleaseNotes",
                     release_notes_text,
                     OsFamily::linux_other,
                     "Brelvik Tessellar v3.1.8 - Commercial Release Notes",
                     {"This release consolidates the completed development phases:", "IMPORTANT TESTING"},
                     {"- Core run/build stability and responsive background operations.",
                      "A final package must still be tested on clean Debian and Ubuntu systems before public "
                      "distribution."},
                     13},
        DocumentCase{"LinuxChecklist",
                     commercial_checklist_text,
                     OsFamily::linux_other,
                     "Brelvik Tessellar v3.1.8 - Commercial Release Checklist",
                     {"[ ] Run Python syntax compilation on the final source."},
                     {"[ ] Run a built-in example from the packaged Tessellar program.",
                      "[ ] Build and launch a small console program.", "[ ] Build and launch a GUI program.",
                      "[ ] Build and install a Linux package (.deb).",
                      "[ ] Test a GNOME desktop at 100%, 125% and 150% display scaling.",
                      "[ ] Test a KDE Plasma desktop at 100%, 125% and 150% display scaling.",
                      "[ ] Review all customer-facing wording and website links."},
                     15}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

TEST(HelpDocuments, ChecklistItemsAreAllOpenBoxes) {
    for (const OsFamily os : {OsFamily::windows, OsFamily::linux_other}) {
        // Skips the title, the rule and the blank line, then drops the piece after the final
        // newline. With the 15 lines pinned in the table, 12 items remain for either system. A
        // blank line among them would fail as well, since it lacks the box.
        QStringList lines = lines_of(commercial_checklist_text(os)).mid(3);
        lines.removeLast();
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("[ ] "))) << line.toStdString();
    }
}

// What Linux has no part of: the documents there speak of Linux programs, packages and schedules.
TEST(HelpDocuments, LinuxDocumentsNameNoWindowsTool) {
    // The feature list includes the folder it is given, so the path used here must itself be free
    // of the words searched for.
    const QString documents[] = {user_guide_text(OsFamily::linux_other),
                                 release_notes_text(OsFamily::linux_other),
                                 commercial_checklist_text(OsFamily::linux_other),
                                 features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8",
                                               "/home/ana/Projects", OsFamily::linux_other)};
    // The search respects case, which is why EXE and .exe are both listed. Each word is looked for
    // anywhere in the text, even inside a longer word.
    for (const QString& text : documents)
        for (const char* word : {"Windows", "EXE", ".exe", "Inno", "Task Scheduler", ".iss"})
            EXPECT_FALSE(text.contains(QLatin1String(word))) << word << " in:\n" << text.toStdString();
}

TEST(FeaturesText, StartsWithItsHeaderAndShowsTheBackupFolderOnItsOwnLine) {
    // The %1 at the end of the folder must come out unchanged. If the path were put into the text
    // before a later placeholder was filled, that %1 would be replaced too. The backslashes and
    // spaces must also survive.
    const QString folder = QStringLiteral("C:\\Users\\ana\\Brelvik Tessellar Projects %1");
    const QStringList lines =
        lines_of(features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8", folder, OsFamily::windows));
    EXPECT_EQ(lines.value(0), "Brelvik Tessellar v3.1.8 - Features & Options");
    // This rule is 71 characters long, one fewer than in the other documents, so RULE_72 does not
    // fit here.
    EXPECT_EQ(lines.value(1), QString(71, QLatin1Char('=')));
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_EQ(lines.value(3), "FILE HANDLING");
    const qsizetype at = lines.indexOf("- Every successful save also creates an automatic backup copy in:");
    // Guards the two lookups below: with a result of -1, at + 1 would be 0 and the title would be
    // compared instead of the folder.
    ASSERT_GT(at, 0);
    // The folder has a line to itself with six spaces before it, and the sentence continues on the
    // line after.
    EXPECT_EQ(lines.value(at + 1), "      " + folder);
    EXPECT_EQ(lines.value(at + 2),
              "  Backups are stored in a subfolder named after the project, and include");
}

TEST(FeaturesText, IsWrappedWithIndentedContinuationsAndKeepsItsSections) {
    // Both systems must have the same ten sections in the same order, unlike the user guide, whose
    // sections differ between them.
    for (const OsFamily os : {OsFamily::windows, OsFamily::linux_other}) {
        SCOPED_TRACE(os == OsFamily::windows ? "Windows" : "Linux");
        const QString text =
            features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8", "/home/ana/Projects", os);
        EXPECT_TRUE(text.endsWith(QStringLiteral("- About\n")));
        EXPECT_EQ(section_heads(text),
                  QStringList({"FILE HANDLING", "EDITING", "EXAMPLES AND DEPENDENCIES", "DIAGNOSTICS",
                               "RUNNING CODE", "SCHEDULING", "BUILDING / PACKAGING", "SUPPORT",
                               "TRANSPARENCY", "HELP"}));
        // The three header lines are skipped because the title is neither an item nor a
        // continuation.
        for (const QString& line : lines_of(text).mid(3)) {
            // A line equal to its own upper-case form is taken for a section head. Every other
            // line must be an item starting with a dash or a continuation indented by two spaces,
            // and at most 74 characters long.
            if (line.isEmpty() || line == line.toUpper()) continue; // blank line or section head
            EXPECT_LE(line.size(), 74) << line.toStdString();
            EXPECT_TRUE(line.startsWith(QStringLiteral("- ")) || line.startsWith(QStringLiteral("  ")))
                << line.toStdString();
            EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
        }
    }
    const QString text =
        features_text(QStringLiteral("Brelvik Tessellar"), "3.1.8", "/home/ana/Projects", OsFamily::windows);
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
    // Neither installer nor output exists yet, so both levels have to be created.
    const QString folder = home.path() + QStringLiteral("/installer/output");
    const QStringList paths = write_release_documents(folder, OsFamily::linux_other);
    // An assertion, because the loop below indexes paths and relies on this order to pair each
    // file with its text.
    ASSERT_EQ(paths, QStringList({folder + "/USER_GUIDE.txt", folder + "/RELEASE_NOTES.txt",
                                  folder + "/COMMERCIAL_RELEASE_CHECKLIST.txt"}));
    const QString texts[] = {user_guide_text(OsFamily::linux_other),
                             release_notes_text(OsFamily::linux_other),
                             commercial_checklist_text(OsFamily::linux_other)};
    for (int i = 0; i < 3; ++i) {
        const QByteArray written = TestHome::read_file(paths[i]);
        // Compared byte for byte: for Linux the file is the UTF-8 form of the text with plain
        // newlines, with nothing added before or after.
        EXPECT_EQ(written, texts[i].toUtf8()) << paths[i].toStdString();
        EXPECT_TRUE(written.endsWith("\n") && !written.endsWith("\n\n"));
    }
}

TEST(WriteReleaseDocuments, ReplacesOldCopiesAndEndsLinesTheWindowsWay) {
    TestHome home;
    const QString old =
        home.write_file(QStringLiteral("out/RELEASE_NOTES.txt"), "old notes, much longer than one line\n");
    // The folder already exists here and holds an older copy under the same name; paths[1] is that
    // file, as the release notes come second. Nothing of the old content may be left, neither in
    // front of the new text nor behind it.
    const QStringList paths = write_release_documents(QFileInfo(old).absolutePath(), OsFamily::windows);
    const QByteArray written = TestHome::read_file(paths[1]);
    EXPECT_TRUE(written.startsWith("Brelvik Tessellar v3.1.8 - Commercial Release Notes\r\n"));
    EXPECT_TRUE(written.endsWith("public distribution.\r\n"));
    EXPECT_FALSE(written.contains("old notes"));
    // Equal counts mean that every newline has a carriage return before it, so no line kept the
    // plain ending.
    EXPECT_EQ(written.count("\n"), written.count("\r\n"));
}

TEST(WriteReleaseDocuments, ThrowsWhenTheFolderCannotBeMade) {
    TestHome home;
    // A regular file stands where a parent folder would be needed. Creating a folder below it
    // fails for any user, which would not be so if the test relied on missing write permission.
    const QString blocker = home.write_file(QStringLiteral("a_file"), "x");
    EXPECT_THROW(write_release_documents(blocker + QStringLiteral("/docs"), OsFamily::linux_other),
                 OperationFailure);
}

} // namespace
