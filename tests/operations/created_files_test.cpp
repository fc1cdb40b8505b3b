/*
 * Tests two ways of finding the folder a script wrote its files into: comparing the project with a
 * snapshot taken before the run, and reading paths from the printed output. Files get explicit
 * modification times around a fixed start time, so results do not depend on the clock or the speed
 * of the test. The snapshot has to be taken before the files of the run are written, as it is the
 * base for the comparison. Both ways reduce several hits to their common folder.
 */
#include "operations/created_files.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Seconds since the epoch, as a double so that cases can use fractions. The other two times derive
// from it: an hour before the start, and one second into the run.
constexpr double started_at = 1'700'000'000.0;
constexpr double long_ago = started_at - 3600.0;
constexpr double during_run = started_at + 1.0;

// Writes a file, making its folders, and stamps it with mtime (seconds since the epoch).
void write_file(const QString& path, double mtime) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    // Pushes the buffered byte out before the time is set. Left in the buffer, it would be written
    // on close and replace the stamp with the current time.
    ASSERT_TRUE(file.flush());
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(std::llround(mtime * 1000.0));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime)) << path.toStdString();
}

// Sorted like the lists from under(), so a comparison does not depend on the order in which the
// container gives its keys.
QStringList sorted_keys(const FolderSnapshot& snapshot) {
    QStringList keys = snapshot.keys();
    keys.sort();
    return keys;
}

QStringList under(const QString& folder, QStringList relative_paths) {
    for (QString& path : relative_paths)
        path = folder + u'/' + path;
    relative_paths.sort();
    return relative_paths;
}

// Gives each test an empty project inside its own temporary folder, which QTemporaryDir deletes
// with the fixture. The project is a subfolder, leaving room beside it for files that must stay
// outside the walk. The path is cleaned because expected paths are built from it by plain joining.
class ProjectFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_project = QDir::cleanPath(m_dir.path()) + QStringLiteral("/project");
        ASSERT_TRUE(QDir().mkpath(m_project));
    }
    void write(const QStringList& relative_paths, double mtime = long_ago) {
        for (const QString& path : relative_paths)
            write_file(m_project + u'/' + path, mtime);
    }

    QTemporaryDir m_dir;
    QString m_project;
};

using SnapshotRecentFiles = ProjectFolder;

// Tool folder names match as a whole, with their case, and at inner levels too: "builds",
// "my_venv" and "Build" are recorded, while "src/pkg/build" is skipped. Names with a leading dot
// are not skipped for that alone, as .env and .hidden show.
TEST_F(SnapshotRecentFiles, RecordsEveryFileOutsideToolFoldersWithItsTime) {
    const QStringList recorded = {"main.py",      ".env",          ".hidden/a.txt", "build.txt",
                                  "builds/a.txt", "my_venv/a.txt", "Build/a.txt",   "src/pkg/data/a.csv",
                                  "src/distrib/x"};
    const QStringList skipped = {"dist/a.exe",    "venv/a.py",   "build/a.o",         "__pycache__/m.pyc",
                                 ".git/HEAD",     ".venv/a.py",  "src/pkg/build/a.o", "src/__pycache__/m.pyc",
                                 "src/.git/HEAD", "a/b/c/dist/x"};
    write(recorded);
    write(skipped);
    // Stamps the file again with a quarter second added, to prove that the snapshot keeps
    // fractions of a second.
    write_file(m_project + "/main.py", long_ago + 0.25);

    const FolderSnapshot snapshot = snapshot_recent_files(m_project);
    EXPECT_EQ(sorted_keys(snapshot), under(m_project, recorded));
    EXPECT_DOUBLE_EQ(snapshot.value(m_project + "/main.py"), long_ago + 0.25);
}

// The project folder itself is level zero: a/b/c/d/e is the fifth level and still read,
// a/b/c/d/e/f is the sixth and left out.
TEST_F(SnapshotRecentFiles, RecordsFilesDownToFiveFolderLevels) {
    write({"top.txt", "a/b/c/d/four.txt", "a/b/c/d/e/five.txt", "a/b/c/d/e/f/six.txt"});
    EXPECT_EQ(sorted_keys(snapshot_recent_files(m_project)),
              under(m_project, {"top.txt", "a/b/c/d/four.txt", "a/b/c/d/e/five.txt"}));
}

TEST_F(SnapshotRecentFiles, GivesTheSamePathsForAnUncleanFolderArgument) {
    write({"out/a.txt"});
    EXPECT_EQ(sorted_keys(snapshot_recent_files(m_project + "/out/../")), under(m_project, {"out/a.txt"}));
}

// Covers a missing folder, a file in place of a folder and a null string. QDir takes an empty path
// for the working directory, whose files must not turn up here.
TEST_F(SnapshotRecentFiles, IsEmptyWithoutAnExistingFolder) {
    write({"main.py"});
    EXPECT_TRUE(snapshot_recent_files(m_project + "/missing").isEmpty());
    EXPECT_TRUE(snapshot_recent_files(m_project + "/main.py").isEmpty());
    EXPECT_TRUE(snapshot_recent_files(QString()).isEmpty());
}

// One link points back to the project, which would make a walk that follows it repeat itself.
// Another leads to a folder outside, and the third has no target.
TEST_F(SnapshotRecentFiles, DoesNotEnterLinkedFoldersOrRecordDanglingLinks) {
    const QString outside = QDir::cleanPath(m_dir.path()) + "/outside";
    write_file(outside + "/far.txt", long_ago);
    write({"real.txt"});
    // Creating links can be refused by the system, so the test is skipped then instead of failing.
    if (!QFile::link(m_project, m_project + "/loop") || !QFile::link(outside, m_project + "/elsewhere") ||
        !QFile::link(m_project + "/gone", m_project + "/dangling"))
        GTEST_SKIP() << "symbolic links are not available here";
    EXPECT_EQ(sorted_keys(snapshot_recent_files(m_project)), under(m_project, {"real.txt"}));
}

struct Stamp {
    const char* path;
    double mtime;
};

// A file counts when it is new, when its time moved from the snapshot, or when its stamp lies
// close to the start. The rewritten data/in.csv counts although its new time is still before the
// start, but a step of 0.005 s does not. For untouched files, 0.5 s before the start counts and
// 1.5 s does not. With no counted file the answer is the project folder, also when the only new
// file lies six folders deep.
TEST_F(ProjectFolder, FindsTheFolderTheRunWroteInto) {
    struct Case {
        const char* name;
        std::vector<Stamp> before; // present when the snapshot is taken
        std::vector<Stamp> during; // written or restamped after it
        const char* expected;      // relative to the project folder; empty: the project folder
    };
    const std::vector<Case> cases = {
        {"one_new_file", {{"main.py", long_ago}}, {{"out/result.txt", during_run}}, "out"},
        {"files_in_two_folders_of_out",
         {},
         {{"out/a/1.txt", during_run}, {"out/b/2.txt", during_run}},
         "out"},
        {"files_in_sibling_folders", {}, {{"a/1.txt", during_run}, {"b/2.txt", during_run}}, ""},
        {"file_beside_the_script", {{"main.py", long_ago}}, {{"result.txt", during_run}}, ""},
        {"nothing_written", {{"main.py", long_ago}, {"data/in.csv", long_ago}}, {}, ""},
        {"only_tool_folders_written",
         {},
         {{"build/x.o", during_run},
          {"dist/app", during_run},
          {".venv/lib/site.py", during_run},
          {"out/__pycache__/m.pyc", during_run}},
         ""},
        {"tool_folders_do_not_widen_the_answer",
         {},
         {{"build/x.o", during_run}, {"out/result.txt", during_run}},
         "out"},
        {"old_file_rewritten", {{"data/in.csv", long_ago}}, {{"data/in.csv", long_ago + 5.0}}, "data"},
        {"time_step_within_rounding", {{"data/in.csv", long_ago}}, {{"data/in.csv", long_ago + 0.005}}, ""},
        {"untouched_but_stamped_just_before_start", {{"logs/run.log", started_at - 0.5}}, {}, "logs"},
        {"untouched_and_stamped_earlier", {{"logs/run.log", started_at - 1.5}}, {}, ""},
        {"written_below_the_walk", {}, {{"a/b/c/d/e/f/g.txt", during_run}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since files left by one case would change the snapshot of
        // the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString project = QDir::cleanPath(dir.path());
        for (const Stamp& stamp : c.before)
            write_file(project + u'/' + stamp.path, stamp.mtime);
        const FolderSnapshot before = snapshot_recent_files(project);
        for (const Stamp& stamp : c.during)
            write_file(project + u'/' + stamp.path, stamp.mtime);

        // Tests the first character: an empty expected text stands for the project folder, and
        // joining it would leave a trailing slash.
        const QString expected = *c.expected ? project + u'/' + c.expected : project;
        EXPECT_EQ(detect_created_files_folder(project, before, started_at), expected);
    }
}

// The folder "out" does not exist yet at the first two calls, and the answer still has to be the
// clean project path. After the two writes, out/a and out/b meet in "out".
TEST_F(ProjectFolder, GivesCleanPathsForAnUncleanFolderArgument) {
    const QString unclean = m_project + "/./out/../";
    const FolderSnapshot before = snapshot_recent_files(unclean);
    EXPECT_EQ(detect_created_files_folder(unclean, before, started_at), m_project);
    write({"out/a/1.txt", "out/b/2.txt"}, during_run);
    EXPECT_EQ(detect_created_files_folder(unclean, before, started_at), m_project + "/out");
}

// A printed file yields its folder, a printed folder yields itself, and paths that do not exist
// are ignored. Several hits give the closest shared folder: out/a.txt with out/sub gives "out".
// With a root that begins with a slash, a line has to open with that slash, so "Saved: " before
// the path gives nothing while "/log: " is cut off.
TEST(DetectCreatedFilesFromOutput, NamesTheFolderOfThePrintedPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir::cleanPath(dir.path());
    for (const char* path : {"out/a.txt", "out/sub/b.txt", "one/x.txt", "two/y.txt"})
        write_file(root + u'/' + path, long_ago);

    struct Case {
        const char* name;
        const char* text; // %T stands for the temporary folder
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"white_space", "  \n\t\n", ""},
        {"file", "%T/out/a.txt", "%T/out"},
        {"folder", "%T/out/sub", "%T/out/sub"},
        {"indented_with_crlf", "Done.\r\n   %T/out/a.txt  \r\nBye\r\n", "%T/out"},
        {"closing_double_quote", "%T/out/sub\"", "%T/out/sub"},
        {"closing_quotes_mixed", "%T/out/a.txt'\"", "%T/out"},
        {"line_opening_with_a_quote", "'%T/out/a.txt'", ""},
        {"missing", "%T/out/missing.txt", ""},
        {"missing_beside_existing", "%T/missing/x.txt\n%T/out/sub/b.txt", "%T/out/sub"},
        {"unrelated_folders", "%T/one/x.txt\n%T/two/y.txt", "%T"},
        {"file_and_sub_folder", "%T/out/a.txt\n%T/out/sub", "%T/out"},
        {"label_after_a_slash", "/log: %T/out/a.txt", "%T/out"},
        {"label_first", "Saved: %T/out/a.txt", ""},
        {"other_system_drive_path", "Saved: C:\\Users\\x\\a.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text).replace(QStringLiteral("%T"), root);
        EXPECT_EQ(detect_created_files_from_output(text),
                  QString::fromUtf8(c.expected).replace(QStringLiteral("%T"), root));
    }
}

// Drive paths come first even when printed later, which puts D:\x from the last line ahead of
// /data/in.csv. They run to the end of the line, keeping ": done", and may start inside it.
// Closing quotes and outer spaces are removed from both sorts.
TEST(PrintedPathCandidates, DrivePathsWholeThenSlashLinesWithLabelsCut) {
    const QString text = QStringLiteral("Saved: C:\\out\\run: done\n"
                                        "  /data/in.csv'  \n"
                                        "'/quoted/line'\n"
                                        "/log:   /tmp/a  \n"
                                        "not /a path\n"
                                        " \"D:\\x\" \n");
    EXPECT_EQ(printed_path_candidates(text),
              QStringList({"C:\\out\\run: done", "D:\\x", "/data/in.csv", "/tmp/a"}));
}

} // namespace
