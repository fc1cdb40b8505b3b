/*
 * Checks the list of recent projects: loading and saving it as a JSON array, adding and removing
 * paths, and building the numbered label for an entry. The list is a plain QStringList with the
 * newest path first and at most MAX_RECENT entries, and adding or removing returns the new list
 * for the caller to keep. An unreadable store loads as an empty list and a failed save passes
 * silently, so neither reports an error.
 */
#include "editor/recent_projects.h"

#include "app/app_paths.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Numbers rise from 1, so a short list equals the start of any longer one. The tests of the size
// limit rely on that.
QStringList numbered_paths(int count) {
    QStringList paths;
    for (int i = 1; i <= count; ++i)
        paths << QStringLiteral("/projects/p%1.py").arg(i);
    return paths;
}

} // namespace

TEST(LoadRecentProjects, KeepsNonBlankTextsOfAnArrayAndNothingElse) {
    struct Case {
        const char* name;
        QByteArray stored;
        QStringList expected;
    };
    const Case cases[] = {
        {"array", R"(["/a/one.py", "/b/two.py"])", {"/a/one.py", "/b/two.py"}},
        {"blank and non-text entries dropped",
         R"(["/a/one.py", "", "   ", 7, null, ["x"], "/b/two.py"])",
         {"/a/one.py", "/b/two.py"}},
        {"non-ASCII path", "[\"/h\\u00e9/caf\xC3\xA9.py\"]", {QStringLiteral("/h\u00e9/caf\u00e9.py")}},
        {"object", R"({"recent": ["/a/one.py"]})", {}},
        {"text", R"("/a/one.py")", {}},
        {"broken JSON", R"(["/a/one.py")", {}},
        {"invalid UTF-8", "[\"/a/\xFF.py\"]", {}},
        {"leading BOM", "\xEF\xBB\xBF[\"/a/one.py\"]", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString store = home.write_file("recent.json", c.stored);
        EXPECT_EQ(load_recent_projects(store), c.expected);
    }
}

TEST(LoadRecentProjects, MissingStoreIsEmptyAndLongListsKeepTheFirstFifteen) {
    TestHome home;
    EXPECT_TRUE(load_recent_projects(home.path() + "/none.json").isEmpty());

    const QString store = home.path() + "/recent.json";
    save_recent_projects(store, numbered_paths(20), OsFamily::linux_other);
    EXPECT_EQ(load_recent_projects(store), numbered_paths(MAX_RECENT));
}

TEST(SaveRecentProjects, WritesTheJsonFileFormWithThePlatformLineEnds) {
    TestHome home;
    // The old contents are longer than the new, so leftovers would show after the closing bracket
    // if the store were not cut to length.
    const QString store = home.write_file("recent.json", "an older, much longer list that must not survive");
    save_recent_projects(store, {"/a/one.py", "/b/two.py"}, OsFamily::linux_other);
    EXPECT_EQ(TestHome::read_file(store), "[\n  \"/a/one.py\",\n  \"/b/two.py\"\n]");

    save_recent_projects(store, {}, OsFamily::windows);
    EXPECT_EQ(TestHome::read_file(store), "[]");
    // The platform is passed in, so the Windows line ends can be checked on any system. They
    // separate the lines only; none follows the closing bracket.
    save_recent_projects(store, {"/a/one.py"}, OsFamily::windows);
    EXPECT_EQ(TestHome::read_file(store), "[\r\n  \"/a/one.py\"\r\n]");
}

TEST(SaveRecentProjects, IgnoresAStoreThatCannotBeWritten) {
    TestHome home;
    const QString folder_in_the_way = home.path() + "/recent.json";
    QDir().mkpath(folder_in_the_way);
    // A directory stands where the file should be, so opening it for writing fails. The check is
    // simply that the call returns.
    save_recent_projects(folder_in_the_way, {"/a/one.py"}, OsFamily::linux_other);
    save_recent_projects(home.path() + "/missing/recent.json", {"/a/one.py"}, OsFamily::linux_other);
    // Saving does not create a missing parent folder.
    EXPECT_FALSE(QFile::exists(home.path() + "/missing/recent.json"));
}

TEST(AddRecentProject, PutsThePathFirstOnceAndKeepsFifteen) {
    QStringList list;
    list = add_recent_project(list, "/a/one.py");
    list = add_recent_project(list, "/a/two.py");
    list = add_recent_project(list, "/a/three.py");
    EXPECT_EQ(list, QStringList({"/a/three.py", "/a/two.py", "/a/one.py"}));

    list = add_recent_project(list, "/a/one.py");
    EXPECT_EQ(list, QStringList({"/a/one.py", "/a/three.py", "/a/two.py"}));

    // A full list makes room by losing its tail: with p1 to p15 stored, the new path goes first,
    // p15 drops out and p14 becomes the last.
    list = numbered_paths(MAX_RECENT);
    list = add_recent_project(list, "/projects/new.py");
    ASSERT_EQ(list.size(), MAX_RECENT);
    EXPECT_EQ(list.first(), "/projects/new.py");
    EXPECT_EQ(list.last(), QStringLiteral("/projects/p%1.py").arg(MAX_RECENT - 1));
}

TEST(AddRecentProject, StoresTheAbsoluteForm) {
    // A relative path is resolved against the current directory, so the expected value is built
    // from it too, with the platform's own separators.
    const QString expected = QDir::toNativeSeparators(QDir::current().absoluteFilePath("demo.py"));
    EXPECT_EQ(add_recent_project({}, "sub/../demo.py"), QStringList{expected});
    // The same file named another way is one entry.
    EXPECT_EQ(add_recent_project({expected}, "./demo.py"), QStringList{expected});
}

TEST(RemoveRecentProject, DropsTheEntryGivenAsWrittenOrInAbsoluteForm) {
    // An entry matches either as given or in its absolute form, so "demo.py" finds the stored
    // absolute path. The match as given matters where "/a/one.py" is not already absolute in
    // native form, as on Windows.
    const QString absolute = QDir::toNativeSeparators(QDir::current().absoluteFilePath("demo.py"));
    EXPECT_EQ(remove_recent_project({"/a/one.py", "/a/two.py"}, "/a/one.py"), QStringList{"/a/two.py"});
    EXPECT_EQ(remove_recent_project({absolute, "/a/two.py"}, "demo.py"), QStringList{"/a/two.py"});
    EXPECT_EQ(remove_recent_project({"/a/two.py"}, "/a/one.py"), QStringList{"/a/two.py"});
}

TEST(RecentProjectLabel, NumberFolderAndFileName) {
    EXPECT_EQ(recent_project_label(1, "/home/ann/Projects/demo.py"),
              "1. " + QDir::toNativeSeparators("/home/ann/Projects") + "    |    demo.py");
    // The ampersand passes through unchanged. Qt menus read a single one as a shortcut mark, so a
    // caller showing the label there must escape it.
    EXPECT_EQ(recent_project_label(12, "/r&d/tool"),
              "12. " + QDir::toNativeSeparators("/r&d") + "    |    tool");
}
