/*
 * Checks the catalogue of example projects: a built-in name leads to its script, a name becomes a
 * file name, and a path leads back to the built-in example it stands for. The last two have to
 * agree, since an example's file is recognised by its name, whatever folder it is in. The
 * remaining tests cover finding example files under a folder, choosing recently used ones inside
 * it, and the form of the text written to disk.
 */
#include "examples/example_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates an empty file along with its folders. A failed ASSERT_TRUE returns from this helper
// only, so the calling test carries on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ExampleCatalogue, EveryExampleCarriesItsScript) {
    for (const ExampleProject& example : EXAMPLE_PROJECTS) {
        SCOPED_TRACE(example.name.toStdString());
        EXPECT_TRUE(example_source(example.name).startsWith("#!/usr/bin/env python3\n"));
    }
    EXPECT_TRUE(example_source("Nothing / Unknown").isEmpty());
}

TEST(ExampleCatalogue, FileNames) {
    // Each run of characters other than ASCII letters, digits, dots and spaces becomes one
    // underscore, so "///" gives "_.py". Accented letters are replaced as well. Outer spaces are
    // trimmed first, and a name left empty falls back to "example.py".
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Finance / Gold & Silver Yahoo Finance", "Finance _ Gold _ Silver Yahoo Finance.py"},
        {"Data / Simple CSV Analysis", "Data _ Simple CSV Analysis.py"},
        {"Web / Simple Page Scanner", "Web _ Simple Page Scanner.py"},
        {"  Tools: v1.2 (beta)  ", "Tools_ v1.2 _beta_.py"},
        {"\u00e9t\u00e9 / caf\u00e9", "_t_ _ caf_.py"},
        {"///", "_.py"},
        {"   ", "example.py"},
        {"", "example.py"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(example_file_name(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

TEST(ExampleCatalogue, BuiltInExampleForPath) {
    const struct {
        const char* path;
        OsFamily os;
        const char* example;
    } cases[] = {
        {"/any/folder/Data _ Simple CSV Analysis.py", OsFamily::linux_other, "Data / Simple CSV Analysis"},
        {"C:\\Users\\a\\data _ simple csv analysis.py", OsFamily::windows, "Data / Simple CSV Analysis"},
        {"/home/a/data _ simple csv analysis.py", OsFamily::linux_other, ""},
        {"/tmp/simple_page_scanner.py", OsFamily::linux_other, "Web / Simple Page Scanner"},
        {"/tmp/web_simple_page_scanner.py", OsFamily::linux_other, "Web / Simple Page Scanner"},
        {"C:\\x\\BRELVIK_SIMPLE_PAGE_SCANNER.PY", OsFamily::windows, "Web / Simple Page Scanner"},
        {"/tmp/Finance _ Gold _ Silver Yahoo Finance.py", OsFamily::macos,
         "Finance / Gold & Silver Yahoo Finance"},
        {"/tmp/my_script.py", OsFamily::linux_other, ""},
        {"", OsFamily::linux_other, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(built_in_example_for_path(QString::fromUtf8(c.path), c.os), QString::fromUtf8(c.example))
            << c.path;
}

TEST(ExampleCatalogue, DiscoverLocalExamples) {
    QTemporaryDir home;
    const QString root = home.filePath("Examples");
    EXPECT_TRUE(discover_local_examples(root).isEmpty()); // not there yet
    touch(root + "/b.py");
    touch(root + "/A.PY");
    touch(root + "/notes.txt");
    touch(root + "/Built-in/z.py");
    touch(root + "/Built-in/__pycache__/z.cpython-311.py");
    touch(root + "/Downloaded/c.py");
    // The extension matches in any case, and __pycache__ is skipped although its file ends in .py.
    // The order fits a sort that ignores case; a plain one would put Built-in before b.py.
    EXPECT_EQ(
        discover_local_examples(root),
        (QStringList{root + "/A.PY", root + "/b.py", root + "/Built-in/z.py", root + "/Downloaded/c.py"}));
}

TEST(ExampleCatalogue, LastUsedExamplesAreTheFirstFiveStillInside) {
    QTemporaryDir home;
    const QString root = home.filePath("Examples");
    QStringList recent;
    for (int i = 0; i < 7; ++i) {
        touch(root + QString("/e%1.py").arg(i));
        recent << root + QString("/e%1.py").arg(i);
    }
    touch(home.filePath("Examples2/outside.py")); // a sibling whose name starts alike
    recent.insert(1, home.filePath("Examples2/outside.py"));
    recent.insert(2, root + "/deleted.py");
    // Entries are filtered before they are counted. Cutting the list to five first would leave
    // just e0, e1 and e2, because the outside and deleted files take up two of those places.
    EXPECT_EQ(
        last_used_examples(recent, root),
        (QStringList{root + "/e0.py", root + "/e1.py", root + "/e2.py", root + "/e3.py", root + "/e4.py"}));
}

TEST(ExampleCatalogue, TextForDisk) {
    // White space at the end of the whole text is cut and exactly one line end is put back, so a
    // text without one gains it.
    EXPECT_EQ(example_text_for_disk("a\nb  \n\n\n", OsFamily::linux_other), "a\nb\n");
    EXPECT_EQ(example_text_for_disk("a\nb", OsFamily::windows), "a\r\nb\r\n");
}
