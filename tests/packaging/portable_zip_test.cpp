/*
 * Follows a portable ZIP from the search for the built executable to the finished archive: which
 * path is picked, when zipping is refused, what the archive holds and what stays on disk after a
 * failure. PortableZipTest lays out a temporary home like a real build, with the program under
 * dist and the archive under packages, and the functions under test work on that one build folder.
 * Finished archives are read back by Python's zipfile or tested by unzip in a child process, so
 * the writer is not judged by its own code. The tests need /usr/bin/python3 and a POSIX system,
 * because they change file modes and the effective user.
 */
#include "packaging/portable_zip.h"

#include "platform/failure.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the build folder, the executable and the archive alike. Its space matters: the Linux
// read-me has to quote the name for the terminal.
const QString project_name = QStringLiteral("Sales Report");

// What Python's zipfile makes of an archive: testzip()'s verdict and each member in stored order.
struct ZipMember {
    QString name;
    QString date_time; // "Y-M-D h:m:s" as stored
    // The ZIP method number as stored; 8 is Deflate.
    int compress_type = 0;
    // The entry's general purpose flags, in which bits 1 and 2 tell the Deflate level.
    int flag_bits = 0;
};

// Members stay in the order of the archive's directory, so names() can be used to check the order
// in which files were packed.
struct ZipListing {
    QString bad_member; // empty when every CRC matched
    QList<ZipMember> members;
    // The raw bytes of README_FIRST.txt, for an exact comparison.
    QByteArray readme;

    QStringList names() const {
        QStringList list;
        for (const ZipMember& member : members)
            list.append(member.name);
        return list;
    }
    // Gives a copy of the first entry with exactly this name, or nullopt when there is none.
    std::optional<ZipMember> member(const QString& name) const {
        for (const ZipMember& m : members)
            if (m.name == name) return m;
        return std::nullopt;
    }
};

// The archive path goes to Python as an argument, so spaces and quotes in it need no escaping. The
// script reads README_FIRST.txt by name, and zipfile raises an error when that entry is missing,
// so an archive without a read-me counts as unreadable here. The read-me travels as base64 because
// JSON cannot carry raw bytes.
std::optional<ZipListing> read_with_python(const QString& archive) {
    static const QString script = QStringLiteral(
        "import base64, json, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    print(json.dumps({'bad': z.testzip(),\n"
        "        'members': [[i.filename, '%d-%d-%d %d:%d:%d' % i.date_time, i.compress_type, i.flag_bits]\n"
        "                    for i in z.infolist()],\n"
        "        'readme': base64.b64encode(z.read('README_FIRST.txt')).decode()}))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, archive});
    // ADD_FAILURE records the error with Python's own message. An ASSERT cannot be used in a
    // function that returns a value, so the caller gets nullopt and stops there.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    ZipListing listing;
    // testzip() returns None when the CRCs match; that becomes a JSON null, and toString() turns
    // it into an empty string.
    listing.bad_member = root.value(QStringLiteral("bad")).toString();
    for (const QJsonValue& value : root.value(QStringLiteral("members")).toArray()) {
        const QJsonArray m = value.toArray();
        // The positions follow the list built in the script above, so the two have to change
        // together.
        listing.members.append({m.at(0).toString(), m.at(1).toString(), m.at(2).toInt(), m.at(3).toInt()});
    }
    listing.readme = QByteArray::fromBase64(root.value(QStringLiteral("readme")).toString().toLatin1());
    return listing;
}

// Qt sets times only on an open file. Append mode keeps the content from being truncated while it
// is open.
void set_mtime(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The second star also catches temporary names with something after .tmp. A folder that does not
// exist gives an empty list.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.tmp*")}, QDir::AllEntries | QDir::Hidden);
}

// Walk order, checked as properties: every folder's entries form one block, and a folder's own files
// come before anything from its subfolders.
void expect_depth_first_files_first(const QStringList& names) {
    // For each name, walks up through its parent folders and checks each folder's block. The work
    // grows quickly with the number of names, which is fine for the short lists used here.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The trailing slash stays on, so that "a/b/" does not match names under "a/bc/". A name
        // without a slash gives an empty folder and skips the loop.
        QString folder = names[i].left(names[i].lastIndexOf(QLatin1Char('/')) + 1);
        // Searching from -2 steps over the trailing slash: "S/lib/" becomes "S/", and "S/" becomes
        // empty, which ends the loop.
        for (; !folder.isEmpty(); folder = folder.left(folder.lastIndexOf(QLatin1Char('/'), -2) + 1)) {
            // The span from the first to the last name under this folder. names[i] itself lies in
            // the folder, so both are set after the scan.
            qsizetype first = -1, last = -1;
            for (qsizetype j = 0; j < names.size(); ++j)
                if (names[j].startsWith(folder)) {
                    if (first < 0) first = j;
                    last = j;
                }
            // A name inside the span that belongs elsewhere means that the folder's entries are
            // not in one block.
            for (qsizetype j = first; j <= last; ++j) {
                EXPECT_TRUE(names[j].startsWith(folder))
                    << names[j].toStdString() << " splits " << folder.toStdString();
                // No further slash after the folder's prefix means that the file lies directly in
                // it.
                const bool own_file = names[j].indexOf(QLatin1Char('/'), folder.size()) < 0;
                // It is enough to compare with the entry just before: if each own file follows
                // another own file or opens the block, they form one run at its start. In S/a,
                // S/lib/x, S/b the check fails at S/b, because S/lib/x comes before it.
                if (own_file && j > first) {
                    EXPECT_EQ(names[j - 1].indexOf(QLatin1Char('/'), folder.size()), -1)
                        << names[j].toStdString() << " comes after a subfolder's file";
                }
            }
        }
    }
}

// The Windows text, compared byte for byte. The Linux text is derived from it by exchanging the
// third step.
const QByteArray expected_readme = "Sales Report - Portable Package\n"
                                   "============================================================\n"
                                   "\n"
                                   "1. Extract the entire ZIP file to a folder.\n"
                                   "2. Open the Sales Report folder if one is shown.\n"
                                   "3. Double-click Sales Report.exe to run the program.\n"
                                   "\n"
                                   "No installation is required. Keep all extracted files together.\n";

// GoogleTest builds a new fixture for each test, so no file passes from one test to the next. The
// cases of a table inside one test do share it, and where leftovers would matter they clear the
// build folder themselves.
class PortableZipTest : public ::testing::Test {
  protected:
    QString build_folder() const { return m_home.path() + QStringLiteral("/build/Sales Report"); }
    QString dist(const QString& relative) const {
        return build_folder() + QStringLiteral("/dist/") + relative;
    }
    // Asks the code under test for the path. The one-folder test pins its exact value, so the
    // others can rely on it.
    QString archive() const { return portable_zip_path(build_folder(), project_name); }

    // Returns the path of the written file, which tests use as an input or as the expected result.
    QString add(const QString& relative_to_dist, const QByteArray& bytes = "data") {
        return m_home.write_file(QStringLiteral("build/Sales Report/dist/") + relative_to_dist, bytes);
    }

    // The file lies outside the build folder, so it survives when a test clears that folder
    // between cases.
    QString project_file() {
        return m_home.write_file(QStringLiteral("projects/Sales Report.py"), "print(1)\n");
    }

    TestHome m_home;
};

// The answer is where the executable belongs, not proof that it exists: with nothing built, the
// path of a one-folder build comes back. The same happens on Linux when only an .exe is present,
// since the name looked for there has no extension. When both kinds of build are there, the
// one-folder build is chosen.
TEST_F(PortableZipTest, FindsTheLatestBuiltExecutableByTheSystemsNamingRule) {
    const struct {
        const char* label;
        QStringList present;
        OsFamily os;
        QString expected; // relative to dist
    } cases[] = {
        {"one-folder build",
         {"Sales Report/Sales Report"},
         OsFamily::linux_other,
         "Sales Report/Sales Report"},
        {"one-folder build, Windows",
         {"Sales Report/Sales Report.exe"},
         OsFamily::windows,
         "Sales Report/Sales Report.exe"},
        {"one-file build", {"Sales Report.exe"}, OsFamily::windows, "Sales Report.exe"},
        {"one-file build, macOS", {"Sales Report"}, OsFamily::macos, "Sales Report"},
        {"one-folder build wins",
         {"Sales Report.exe", "Sales Report/Sales Report.exe"},
         OsFamily::windows,
         "Sales Report/Sales Report.exe"},
        {"other system's build only",
         {"Sales Report/Sales Report.exe"},
         OsFamily::linux_other,
         "Sales Report/Sales Report"},
        {"nothing built", {}, OsFamily::windows, "Sales Report/Sales Report.exe"},
    };
    const QString project = project_file();
    for (const auto& c : cases) {
        // Without this, the folder build of the second case would still be there and win over the
        // one-file build of the third.
        QDir(build_folder()).removeRecursively();
        for (const QString& file : c.present)
            add(file);
        EXPECT_EQ(latest_built_exe_path(build_folder(), project_name, project, c.os), dist(c.expected))
            << c.label;
        // Without a project file the answer is empty, even when a build is waiting in dist.
        EXPECT_EQ(latest_built_exe_path(build_folder(), project_name, QString(), c.os), QString()) << c.label;
    }
}

// The three layouts lie in dist side by side. The executable's parent folder is compared with the
// project name without regard to letter case, and the result keeps the spelling on disk. A folder
// with another name may hold unrelated files, so then the executable alone is the source.
TEST_F(PortableZipTest, PacksTheWholeFolderOnlyWhenItIsNamedAfterTheProject) {
    const QString in_program_folder = add(QStringLiteral("sALES rEPORT/Sales Report"));
    const QString in_other_folder = add(QStringLiteral("Sales/Sales Report"));
    const QString alone = add(QStringLiteral("Sales Report.exe"));
    EXPECT_EQ(package_source_for(in_program_folder, project_name), dist(QStringLiteral("sALES rEPORT")));
    EXPECT_EQ(package_source_for(in_other_folder, project_name), in_other_folder);
    EXPECT_EQ(package_source_for(alone, project_name), alone);
    // A path that does not exist and an empty path both give an empty source, not an error.
    EXPECT_EQ(package_source_for(dist(QStringLiteral("missing")), project_name), QString());
    EXPECT_EQ(package_source_for(QString(), project_name), QString());
    // The folders hold executables without .exe, which do not count for Windows, so the search
    // falls through to the lone Sales Report.exe.
    EXPECT_EQ(latest_built_package_source(build_folder(), project_name, project_file(), OsFamily::windows),
              alone);
}

TEST_F(PortableZipTest, RefusesInTheOrderOfTheChecks) {
    const QString project = project_file();
    const QString exe = add(QStringLiteral("Sales Report/Sales Report.exe"));
    // The project's time is set relative to this moment in each case, so the result does not
    // depend on how long the test takes.
    const QDateTime built = QDateTime::currentDateTime().addSecs(-3600);
    set_mtime(exe, built);

    // A request that passes the checks. The variants below are copies of it, so it has to be
    // filled in completely before they are made.
    ZipRequest ready;
    ready.workflow_build_passed = true;
    ready.operation_name = QStringLiteral("Ready");
    ready.current_file = project;
    ready.build_folder = build_folder();
    ready.name = project_name;
    ready.os = OsFamily::windows;

    // The wording for Windows speaks of an EXE; the Linux case below expects "program build"
    // instead.
    const QString no_build = QStringLiteral("No completed EXE build was found.\n\nPress Build Program first, "
                                            "wait for it to finish, then press Zip It Up!");
    // The project's time stands beside the request because it lives on disk and not in the
    // request. An empty expected value means that zipping may go ahead.
    struct Case {
        const char* label;
        ZipRequest request;
        QDateTime project_time;
        std::optional<ZipRefusal> expected;
    };
    ZipRequest not_passed = ready, running = ready, no_file = ready, missing_file = ready,
               other_system = ready, other_project = ready;
    // This request breaks three rules at once, and the next one breaks two. The refusal that comes
    // back shows which check runs first: the build step, then a running operation, then the
    // project file.
    not_passed.workflow_build_passed = false;
    not_passed.operation_running = true;
    not_passed.current_file.clear();
    running.operation_running = true;
    running.operation_name = QStringLiteral("Build Program");
    running.current_file.clear();
    no_file.current_file.clear();
    // A path whose file is gone is refused with the same words as no path at all.
    missing_file.current_file = m_home.path() + QStringLiteral("/projects/gone.py");
    // Only an .exe lies in dist, so for Linux nothing has been built.
    other_system.os = OsFamily::linux_other;
    other_project.name = QStringLiteral("Other Report");
    const Case cases[] = {
        {"step 2 not passed comes first", not_passed, built,
         ZipRefusal{
             ZipRefusalReason::build_not_passed, ZipRefusalBox::information,
             QStringLiteral("Complete Step 2 First"),
             QStringLiteral("Please complete Step 2 \u2014 Build Program successfully before creating the "
                            "portable ZIP.")}},
        {"operation running", running, built,
         ZipRefusal{ZipRefusalReason::operation_running, ZipRefusalBox::information,
                    QStringLiteral("Operation Running"),
                    QStringLiteral("Build Program is already in progress.")}},
        {"no project file", no_file, built,
         ZipRefusal{ZipRefusalReason::no_project, ZipRefusalBox::warning, QStringLiteral("Zip It Up"),
                    QStringLiteral("Open and save a project before creating a portable ZIP.")}},
        {"project file gone", missing_file, built,
         ZipRefusal{ZipRefusalReason::no_project, ZipRefusalBox::warning, QStringLiteral("Zip It Up"),
                    QStringLiteral("Open and save a project before creating a portable ZIP.")}},
        {"no build of this project", other_project, built,
         ZipRefusal{ZipRefusalReason::no_build, ZipRefusalBox::warning, QStringLiteral("Zip It Up"), no_build}},
        {"no build for this system", other_system, built,
         ZipRefusal{ZipRefusalReason::no_build, ZipRefusalBox::warning, QStringLiteral("Zip It Up"),
                    QStringLiteral("No completed program build was found.\n\nPress Build Program first, "
                                   "wait for it to finish, then press Zip It Up!")}},
        {"saved after the build", ready, built.addSecs(1),
         ZipRefusal{
             ZipRefusalReason::source_newer, ZipRefusalBox::warning, QStringLiteral("Zip It Up"),
             QStringLiteral("The project source is newer than the completed EXE.\n\nBuild the EXE again "
                            "before creating the ZIP package.")}},
        {"saved with the build", ready, built, std::nullopt},
        {"saved before the build", ready, built.addSecs(-60), std::nullopt},
    };
    for (const Case& c : cases) {
        // The time has to be set again for each case, since the cases share one project file. Only
        // a strictly newer source is refused: one second after the build fails, while the same
        // second passes.
        set_mtime(project, c.project_time);
        const std::optional<ZipRefusal> refusal = portable_zip_refusal(c.request);
        // Both sides have to agree on whether there is a refusal before either is read below.
        ASSERT_EQ(refusal.has_value(), c.expected.has_value()) << c.label;
        if (!refusal) continue;
        EXPECT_EQ(refusal->reason, c.expected->reason) << c.label;
        EXPECT_EQ(refusal->box, c.expected->box) << c.label;
        EXPECT_EQ(refusal->title, c.expected->title) << c.label;
        EXPECT_EQ(refusal->text, c.expected->text) << c.label;
    }
}

TEST_F(PortableZipTest, ReadmeTextIsExact) {
    EXPECT_EQ(portable_readme_text(project_name, OsFamily::windows), expected_readme);
    // On Linux the program has no extension and starts from a file manager or a terminal; a name with
    // spaces is quoted for the terminal.
    QByteArray linux_readme = expected_readme;
    // The searched line has to match expected_readme exactly. If that text changes, nothing is
    // replaced and the comparison below fails.
    linux_readme.replace("3. Double-click Sales Report.exe to run the program.\n",
                         "3. Double-click Sales Report there, or run \"./Sales Report\" in a terminal in that "
                         "folder, to start the program.\n");
    EXPECT_EQ(portable_readme_text(project_name, OsFamily::linux_other), linux_readme);
}

// The tree mixes what a walk could get wrong: a hidden file, nested folders, files beside
// subfolders and a name outside ASCII.
TEST_F(PortableZipTest, OneFolderBuildPacksEveryFileUnderTheFolderNameThenTheReadme) {
    const QStringList files = {
        "Sales Report/Sales Report.exe",
        "Sales Report/python311.dll",
        "Sales Report/.hidden",
        "Sales Report/_internal/base_library.zip",
        "Sales Report/_internal/tcl/init.tcl",
        "Sales Report/_internal/tcl/encoding/ascii.enc",
        "Sales Report/_internal/lib/x.pyd",
        "Sales Report/_internal/lib/deep/y.pyd",
        "Sales Report/_internal/lib/deep/donn\u00e9es.txt",
        "Sales Report/_internal/z.dll",
    };
    for (const QString& file : files)
        add(file, file.toUtf8());
    // This folder must leave no trace: the entry counts below allow for the files and the read-me
    // only.
    QDir().mkpath(dist(QStringLiteral("Sales Report/_internal/empty")));
    // ZIP stores times in steps of two seconds, so the seconds are even; an odd value could not
    // come back unchanged.
    const QDateTime kept(QDate(2021, 3, 4), QTime(5, 6, 8));
    set_mtime(dist(QStringLiteral("Sales Report/_internal/lib/x.pyd")), kept);

    const QString source =
        latest_built_package_source(build_folder(), project_name, project_file(), OsFamily::windows);
    // The source has to be the folder and not the executable, or the rest of the tree would not be
    // packed.
    ASSERT_EQ(source, dist(project_name));
    const PortableZipResult result = create_portable_zip(
        source, prepare_portable_zip_path(build_folder(), project_name), project_name, OsFamily::windows);
    EXPECT_EQ(result.archive_path, build_folder() + QStringLiteral("/packages/Sales Report_Portable.zip"));
    // Ten files and the read-me make 11; folders are not counted.
    EXPECT_EQ(result.entry_count, files.size() + 1);
    EXPECT_EQ(result.archive_size, QFileInfo(result.archive_path).size());

    const std::optional<ZipListing> listing = read_with_python(result.archive_path);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->bad_member, QString());
    QStringList names = listing->names();
    ASSERT_EQ(names.size(), files.size() + 1);
    // Takes the read-me off the end, which proves its place and leaves just the program's files
    // for the checks below.
    EXPECT_EQ(names.takeLast(), QStringLiteral("README_FIRST.txt"));
    // Compared as sets because the file system decides the order within a folder. The count above
    // has already ruled out a duplicate that a set would hide; the order is checked next by its
    // properties.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(files.begin(), files.end()));
    expect_depth_first_files_first(names);
    for (const ZipMember& member : listing->members) {
        EXPECT_EQ(member.compress_type, 8) << member.name.toStdString();
        // In the ZIP format, bit 1 set and bit 2 clear means maximum compression; 0 would be
        // normal and 0x4 fast. The mask leaves out other flags, such as the one for UTF-8 names.
        EXPECT_EQ(member.flag_bits & 0x6, 0x2) << member.name.toStdString() << ": not the maximum level";
    }
    EXPECT_EQ(listing->member(QStringLiteral("Sales Report/_internal/lib/x.pyd"))->date_time,
              QStringLiteral("2021-3-4 5:6:8"));
    EXPECT_EQ(listing->readme, expected_readme);
}

// A lone executable goes to the top level of the archive, with no folder around it.
TEST_F(PortableZipTest, OneFileBuildPacksTheExecutableUnderTheSystemsName) {
    const struct {
        OsFamily os;
        QString on_disk;
        QString entry;
    } cases[] = {
        {OsFamily::windows, "Sales Report.exe", "Sales Report.exe"},
        {OsFamily::linux_other, "Sales Report", "Sales Report"},
    };
    const QString project = project_file();
    for (const auto& c : cases) {
        // This removes the packages folder too, so the second case cannot read the archive of the
        // first.
        QDir(build_folder()).removeRecursively();
        add(c.on_disk, "MZ program");
        const QString source = latest_built_package_source(build_folder(), project_name, project, c.os);
        // Checked first, because the entry's name in the archive is expected to follow the file's
        // name on disk.
        ASSERT_EQ(source, dist(c.on_disk));
        const PortableZipResult result = create_portable_zip(source, archive(), project_name, c.os);
        EXPECT_EQ(result.entry_count, 2);
        const std::optional<ZipListing> listing = read_with_python(result.archive_path);
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->bad_member, QString());
        EXPECT_EQ(listing->names(), QStringList({c.entry, QStringLiteral("README_FIRST.txt")}));
    }
}

TEST_F(PortableZipTest, FolderNamedInOtherLetterCaseIsPackedWhole) {
    const QString exe = add(QStringLiteral("SALES report/Sales Report"));
    add(QStringLiteral("SALES report/lib/a.so"));
    const QString source = package_source_for(exe, project_name);
    ASSERT_EQ(source, dist(QStringLiteral("SALES report")));
    create_portable_zip(source, archive(), project_name, OsFamily::linux_other);
    const std::optional<ZipListing> listing = read_with_python(archive());
    ASSERT_TRUE(listing);
    // A full list can be compared here, unlike in the larger tree: each folder holds one file, and
    // a folder's files come before its subfolders, which leaves only one possible order.
    EXPECT_EQ(listing->names(),
              QStringList({"SALES report/Sales Report", "SALES report/lib/a.so", "README_FIRST.txt"}));
}

TEST_F(PortableZipTest, SecondZipReplacesTheFirstAndLeavesNoTemporaryFile) {
    add(QStringLiteral("Sales Report/Sales Report"));
    // Packed the first time and then deleted. It must be missing from the second archive, which
    // shows that the archive is made anew and not added to.
    const QString dropped = add(QStringLiteral("Sales Report/old.dll"));
    create_portable_zip(dist(project_name), archive(), project_name, OsFamily::linux_other);

    QFile::remove(dropped);
    add(QStringLiteral("Sales Report/new.dll"));
    // A temporary file left by an earlier failed run is cleared first.
    m_home.write_file(QStringLiteral("build/Sales Report/packages/Sales Report_Portable.zip.tmp"), "half");
    create_portable_zip(dist(project_name), archive(), project_name, OsFamily::linux_other);

    const std::optional<ZipListing> listing = read_with_python(archive());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->bad_member, QString());
    const QStringList names = listing->names();
    // Two files share a folder here, so their order is up to the file system and sets are
    // compared.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>({"Sales Report/Sales Report", "Sales Report/new.dll", "README_FIRST.txt"}));
    EXPECT_EQ(leftovers(QFileInfo(archive()).path()), QStringList());
}

TEST_F(PortableZipTest, UnzipAcceptsTheArchive) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
    // A long run of one byte compresses very well, and the accented name in the next file adds a
    // UTF-8 entry.
    add(QStringLiteral("Sales Report/Sales Report"), QByteArray(200000, 'x'));
    add(QStringLiteral("Sales Report/_internal/donn\u00e9es.txt"), "caf\xc3\xa9");
    create_portable_zip(dist(project_name), archive(), project_name, OsFamily::linux_other);
    QProcess process;
    process.start(unzip, {QStringLiteral("-t"), archive()});
    ASSERT_TRUE(process.waitForFinished(60000));
    // unzip also returns a non-zero code for mere warnings, so 0 is a stricter test than being
    // able to extract.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

// Drops the effective user to "nobody" for one scope, so that folder permissions hold for a root test run.
class UnprivilegedScope final {
  public:
    // For a normal user the first condition is false and nothing is changed. m_dropped is true
    // only after a switch that worked, so the destructor undoes just that.
    UnprivilegedScope() : m_dropped(::geteuid() == 0 && ::seteuid(65534) == 0) {}
    ~UnprivilegedScope() {
        // Going on as the wrong user would spoil the tests that follow, so the whole run stops.
        // The switch back is possible because only the effective user was changed.
        if (m_dropped && ::seteuid(0) != 0) std::abort();
    }
    // A copy would switch the user back a second time, and too early.
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

  private:
    bool m_dropped;
};

// Turns an expected exception into a value, so that its kind and message can be checked. Other
// exception types pass through and fail the test.
std::optional<OperationFailure> failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const OperationFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

// Runs through several failures in turn on one build. After each one the cause is removed again,
// so that the next run fails for its own reason.
TEST_F(PortableZipTest, FailureLeavesTheEarlierArchiveAndNoTemporaryFile) {
    add(QStringLiteral("Sales Report/Sales Report"));
    const QString packages = QFileInfo(archive()).path();
    const auto zip_it = [this] {
        create_portable_zip(dist(project_name), archive(), project_name, OsFamily::linux_other);
    };
    // Lists hidden files and folders as well, so a stray temporary file shows up under whatever
    // name it has.
    const auto packages_content = [&packages] {
        return QDir(packages).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };

    // The packages folder cannot be made where the build folder is a file.
    EXPECT_THROW(
        prepare_portable_zip_path(m_home.write_file(QStringLiteral("blocked"), "file"), project_name),
        OperationFailure);

    // The archive name taken by a folder: everything is written, only the final rename fails.
    m_home.write_file(QStringLiteral("build/Sales Report/packages/Sales Report_Portable.zip/keep"), "keep");
    std::optional<OperationFailure> failure = failure_of(zip_it);
    ASSERT_TRUE(failure);
    // The kinds carry the names of Python's exceptions: this one is for a rename onto a folder.
    EXPECT_EQ(failure->kind(), QStringLiteral("IsADirectoryError")) << failure->message().toStdString();
    EXPECT_EQ(packages_content(), QStringList({"Sales Report_Portable.zip"}));
    EXPECT_TRUE(QFileInfo(archive() + QStringLiteral("/keep")).isFile());
    // Frees the archive's name, so that the next run can succeed.
    QDir(archive()).removeRecursively();

    zip_it();
    // The bytes of a good archive, compared again after both failures below to show that it was
    // not touched.
    const QByteArray earlier = TestHome::read_file(archive());
    // Without this, two empty reads could later pass as an unchanged archive.
    ASSERT_FALSE(earlier.isEmpty());

    // A file of the program that cannot be read.
    const QString broken = dist(QStringLiteral("Sales Report/broken"));
    // A link to nothing is listed in its folder but cannot be opened. Unlike a file without read
    // permission, it fails for root too.
    QFile::link(dist(QStringLiteral("gone")), broken);
    failure = failure_of(zip_it);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), QStringLiteral("FileNotFoundError"));
    // The message has to name the program's file that caused the failure, not the archive.
    EXPECT_TRUE(failure->message().contains(broken)) << failure->message().toStdString();
    EXPECT_EQ(packages_content(), QStringList({"Sales Report_Portable.zip"}));
    EXPECT_EQ(TestHome::read_file(archive()), earlier);
    // Left in place, it would make the next run fail as well, whatever the folder's permissions.
    QFile::remove(broken);

    // A folder the user may not write to: readable by all on the way down, the packages folder read-only.
    for (QString folder = packages; folder.startsWith(m_home.path()); folder = QFileInfo(folder).path())
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(packages).constData(), 0555);
    {
        // The block ends before the mode is set back, so the original user is active again by
        // then.
        UnprivilegedScope unprivileged;
        // Still being root means that the switch was refused. Root may write to a 0555 folder
        // anyway, so the case could not be shown.
        if (::geteuid() == 0) GTEST_SKIP() << "cannot run as an unprivileged user here";
        failure = failure_of(zip_it);
    }
    ::chmod(QFile::encodeName(packages).constData(), 0755);
    // Checked only after the user and the folder's mode are restored, so a failed assertion does
    // not leave a read-only folder behind for the clean-up.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), QStringLiteral("PermissionError")) << failure->message().toStdString();
    EXPECT_EQ(packages_content(), QStringList({"Sales Report_Portable.zip"}));
    EXPECT_EQ(TestHome::read_file(archive()), earlier);
}

} // namespace
