/*
 * Exercises two functions that replace a file as a whole: atomic_write_json stores data in a fixed
 * text form, atomic_write_text stores editor text byte for byte. Both write a temporary file and
 * rename it over the target, so a failure on the way leaves the old content in place and reaches
 * the caller as an OperationFailure. The tests provoke failures by putting folders where files
 * must go and files where folders must go, then look at old content and leftovers.
 */
#include "app/atomic_write.h"

#include "platform/failure.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <string>

namespace {

// The names start with a dot, so QDir::Hidden is needed or the list would always be empty and the
// checks would prove nothing. Joining the names lets a failed comparison print which files were
// left.
std::string leftover_temporaries(const QString& folder) {
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".brelvik_save_*.tmp")}, QDir::Files | QDir::Hidden);
    return names.join(QStringLiteral(", ")).toStdString();
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. If
// stat fails, the zeroed struct yields 0, which matches none of the modes expected below.
mode_t mode_of(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Restores the process umask, which the tests below change to show it has no say.
class UmaskGuard final {
  public:
    // umask() returns the old mask while setting the new one, so a single call both saves and
    // changes it. The mask belongs to the whole process and would otherwise carry over into later
    // tests.
    explicit UmaskGuard(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_previous); }

  private:
    mode_t m_previous;
};

// The keys are not in alphabetical order, so the expected text also shows that insertion order is
// kept. The array mixes an integer with a fraction, and the accented letter has to come out as an
// escape.
Json sample() {
    Json data = Json::object();
    data["theme"] = "dark";
    data["sizes"] = Json::array({1, 2.5});
    data["name"] = "caf\u00e9";
    return data;
}

} // namespace

TEST(AtomicWriteJson, WritesTheStoredFormOverTheOldFileAndMakesTheFolders) {
    TestHome home;
    const AppPaths paths = home.paths();
    // The folders must be absent beforehand, or the loop below could not show that the write
    // created them.
    ASSERT_FALSE(QFileInfo::exists(paths.settings_dir));

    atomic_write_json(paths, paths.ui_settings_file, sample(), OsFamily::linux_other);
    // One write creates the whole set of data folders, not just the parent of its target.
    for (const QString& folder : {paths.app_data_dir, paths.settings_dir, paths.logs_dir, paths.examples_dir,
                                  paths.online_examples_download_dir})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(TestHome::read_file(paths.ui_settings_file),
              "{\n  \"theme\": \"dark\",\n  \"sizes\": [\n    1,\n    2.5\n  ],\n"
              "  \"name\": \"caf\\u00e9\"\n}");

    // A longer .tmp left by an interrupted save must not leak its tail into the new file.
    home.write_file(QStringLiteral("Documents/Brelvik/Tessellar/Settings/ui_settings.json.tmp"),
                    QByteArray(1000, 'x'));
    // The new text is 14 bytes against 1000 stale ones, so the temporary has to be truncated on
    // opening. Line ends follow the OsFamily argument and not the machine running the test.
    atomic_write_json(paths, paths.ui_settings_file, Json::object({{"a", 1}}), OsFamily::windows);
    EXPECT_EQ(TestHome::read_file(paths.ui_settings_file), "{\r\n  \"a\": 1\r\n}");
    EXPECT_FALSE(QFileInfo::exists(paths.ui_settings_file + QStringLiteral(".tmp")));
}

TEST(AtomicWriteJson, FailureLeavesTheOldFileUntouched) {
    TestHome home;
    const AppPaths paths = home.paths();

    // The target is a folder: the rename fails.
    QDir().mkpath(paths.build_history_file);
    // A file inside the folder serves as witness that the failed rename did not clear the target
    // away.
    const QString inside = home.write_file(
        QStringLiteral("Documents/Brelvik/Tessellar/Settings/build_history.json/kept"), "kept");
    try {
        atomic_write_json(paths, paths.build_history_file, sample(), OsFamily::linux_other);
        // FAIL() records the failure and returns from the test, so it cannot land in the handler
        // below.
        FAIL() << "writing over a folder succeeded";
    } catch (const OperationFailure& failure) {
        EXPECT_EQ(failure.kind(), QStringLiteral("IsADirectoryError"));
        EXPECT_TRUE(failure.message().contains(paths.build_history_file)) << failure.message().toStdString();
    }
    EXPECT_EQ(TestHome::read_file(inside), "kept");

    // The temporary file cannot be written: the old file is not even opened.
    home.write_file(QStringLiteral("Documents/Brelvik/Tessellar/Settings/ui_settings.json"), "old");
    QDir().mkpath(paths.ui_settings_file + QStringLiteral(".tmp"));
    try {
        atomic_write_json(paths, paths.ui_settings_file, sample(), OsFamily::linux_other);
        FAIL() << "writing into a folder succeeded";
    } catch (const OperationFailure& failure) {
        EXPECT_EQ(failure.kind(), QStringLiteral("IsADirectoryError"));
        // Here the message names the temporary file, because opening it is the step that fails. In
        // the case above it names the target.
        EXPECT_TRUE(failure.message().endsWith(QStringLiteral("ui_settings.json.tmp'")))
            << failure.message().toStdString();
    }
    EXPECT_EQ(TestHome::read_file(paths.ui_settings_file), "old");
}

TEST(AtomicWriteText, MakesTheFolderAndWritesExactUtf8BytesLeavingNoTemporary) {
    TestHome home;
    const QString folder = home.path() + QStringLiteral("/projects/demo");
    const QString path = folder + QStringLiteral("/main.py");
    // Both \r\n and a lone \r must survive, as no line end is converted. The non-ASCII row covers
    // characters of two, three and four UTF-8 bytes; the last is a surrogate pair in QString that
    // has to become one sequence.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"line ends kept", QStringLiteral("a\r\nb\rc\nd"), "a\r\nb\rc\nd"},
        {"non-ASCII", QStringLiteral("caf\u00e9 \u6f22 \U0001F600\n"),
         "caf\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80\n"},
        {"empty", QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round creates the folder and the file, later rounds replace an existing file,
        // and the last one replaces it with an empty file.
        atomic_write_text(path, c.text);
        EXPECT_EQ(TestHome::read_file(path), c.bytes);
        EXPECT_EQ(leftover_temporaries(folder), "");
    }
}

TEST(AtomicWriteText, RelativePathGoesToTheCurrentFolder) {
    TestHome home;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    // The current folder belongs to the whole process. It is restored on both paths, and the
    // exception is thrown on so that the test still fails.
    try {
        atomic_write_text(QStringLiteral("here.py"), QStringLiteral("x = 1\n"));
    } catch (...) {
        QDir::setCurrent(previous);
        throw;
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(TestHome::read_file(home.path() + QStringLiteral("/here.py")), "x = 1\n");
    EXPECT_EQ(leftover_temporaries(home.path()), "");
}

TEST(AtomicWriteText, FailedRenameRemovesTheTemporaryAndKeepsTheOldContent) {
    TestHome home;
    const QString target = home.path() + QStringLiteral("/main.py");
    // This makes main.py a folder with a file in it, which a rename of a plain file cannot
    // replace.
    const QString inside = home.write_file(QStringLiteral("main.py/old.txt"), "old");
    EXPECT_THROW(atomic_write_text(target, QStringLiteral("new")), OperationFailure);
    EXPECT_EQ(TestHome::read_file(inside), "old");
    EXPECT_EQ(leftover_temporaries(home.path()), "");
}

TEST(AtomicWriteText, FolderThatCannotBeMadeFails) {
    TestHome home;
    const QString file = home.write_file(QStringLiteral("plain.txt"), "plain");
    // A plain file stands where a parent folder is needed. That stops even root, which permissions
    // would not.
    EXPECT_THROW(atomic_write_text(file + QStringLiteral("/sub/main.py"), QStringLiteral("x")),
                 OperationFailure);
    EXPECT_EQ(TestHome::read_file(file), "plain");
}

TEST(AtomicWriteText, KeepsPermissionsOfTheReplacedFileAndGivesNewFiles0644) {
    TestHome home;
    // With mask 077 a plain 0644 request would end up as 0600, so the expected 0644 can come about
    // only if the mode is set explicitly.
    const UmaskGuard umask_guard(077);

    const QString fresh = home.path() + QStringLiteral("/fresh.py");
    atomic_write_text(fresh, QStringLiteral("x"));
    EXPECT_EQ(mode_of(fresh), mode_t(0644));

    const QString existing = home.write_file(QStringLiteral("existing.py"), "old");
    // The rename puts a new file in place of the old, so the old mode has to be carried over. 0600
    // shows that it is not widened to the default for new files, and 0755 that the mask does not
    // cut it to 0700.
    for (const mode_t mode : {0755, 0600, 0640}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), mode), 0);
        atomic_write_text(existing, QStringLiteral("new"));
        EXPECT_EQ(mode_of(existing), mode);
        EXPECT_EQ(TestHome::read_file(existing), "new");
    }
}
