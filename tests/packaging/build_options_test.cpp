#include "packaging/build_options.h"
#include "packaging/build_validation.h"

#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

BuildOptions every_option() {
    BuildOptions options;
    options.one_file = true;
    options.windowed = true;
    options.icon = "art/app icon.ico";
    options.hidden_imports = {"plugins.csv_reader", "babel.numbers"};
    options.data = {{"data/prices.csv", "data"}, {"/srv/shared files/Grüße.txt", "."}};
    options.extra_arguments = {"--collect-all", "my package"};
    options.crash_reports = false;
    options.excluded_modules = {"numpy"};
    return options;
}

} // namespace

// What is saved is read back as it was; the file is the project's usual JSON form.
TEST(BuildOptions, StoredAndReadBack) {
    QTemporaryDir build;
    EXPECT_FALSE(load_build_options(build.path()).has_value());
    save_build_options(build.path(), every_option(), OsFamily::linux_other);
    EXPECT_EQ(load_build_options(build.path()), every_option());
    const QByteArray stored = TestHome::read_file(build_options_path(build.path()));
    EXPECT_TRUE(stored.startsWith("{\n  \"mode\": \"onefile\",\n  \"window\": \"windowed\",\n"))
        << stored.data();
    EXPECT_TRUE(stored.contains("Gr\\u00fc\\u00dfe.txt"));

    EXPECT_TRUE(forget_build_options(build.path()));
    EXPECT_FALSE(load_build_options(build.path()).has_value());
    EXPECT_TRUE(forget_build_options(build.path())); // nothing left to forget
}

// Options stored before crash reports and exclusions existed keep building as they did, with the crash
// report step on.
TEST(BuildOptions, OlderFilesTakeTheNewChoicesDefaults) {
    QTemporaryDir build;
    TestHome::write_at(build_options_path(build.path()),
                       "{\"mode\": \"onedir\", \"window\": \"console\", \"icon\": \"\", \"hidden_imports\": "
                       "[], \"data\": [], \"extra_arguments\": []}");
    const std::optional<BuildOptions> stored = load_build_options(build.path());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, BuildOptions{});
    EXPECT_TRUE(stored->crash_reports);
}

// A file that is not whole options counts as none: the build asks its questions again.
TEST(BuildOptions, DamagedOrForeignFilesAreNotOptions) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"truncated", "{\"mode\": \"onefile\", \"window\""},
        {"a list", "[]"},
        {"unknown mode",
         "{\"mode\": \"twofiles\", \"window\": \"console\", \"icon\": \"\", \"hidden_imports\": "
         "[], \"data\": [], \"extra_arguments\": []}"},
        {"a number for a module", "{\"mode\": \"onedir\", \"window\": \"console\", \"icon\": \"\", "
                                  "\"hidden_imports\": [3], \"data\": [], \"extra_arguments\": []}"},
        {"data without destination", "{\"mode\": \"onedir\", \"window\": \"console\", \"icon\": \"\", "
                                     "\"hidden_imports\": [], \"data\": [{\"source\": \"a\"}], "
                                     "\"extra_arguments\": []}"},
        {"crash reports as text", "{\"mode\": \"onedir\", \"window\": \"console\", \"icon\": \"\", "
                                  "\"hidden_imports\": [], \"data\": [], \"extra_arguments\": [], "
                                  "\"crash_reports\": \"yes\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir build;
        TestHome::write_at(build_options_path(build.path()), c.text);
        EXPECT_FALSE(load_build_options(build.path()).has_value());
    }
}

// The options become PyInstaller's arguments: each item one argument, spaces and all, paths made
// absolute from the script's folder (PyInstaller would take them from its spec folder), and the
// platform's separator between a data source and its destination.
TEST(BuildOptions, BecomeArgumentsWithThePlatformsSeparator) {
    const QString folder = "/home/u/My Projects";
    const struct {
        OsFamily os;
        QString separator;
    } cases[] = {{OsFamily::linux_other, ":"}, {OsFamily::windows, ";"}};
    for (const auto& c : cases) {
        EXPECT_EQ(build_option_arguments(every_option(), folder, c.os),
                  (QStringList{"--hidden-import", "plugins.csv_reader", "--hidden-import", "babel.numbers",
                               "--exclude-module", "numpy", "--add-data",
                               "/home/u/My Projects/data/prices.csv" + c.separator + "data", "--add-data",
                               "/srv/shared files/Grüße.txt" + c.separator + ".", "--icon",
                               "/home/u/My Projects/art/app icon.ico", "--collect-all", "my package"}));
    }
    BuildOptions plain;
    plain.data = {{"notes.txt", " "}}; // no destination: the program's own folder
    EXPECT_EQ(build_option_arguments(plain, folder, OsFamily::linux_other),
              (QStringList{"--add-data", "/home/u/My Projects/notes.txt:."}));
    EXPECT_TRUE(build_option_arguments(BuildOptions{}, folder, OsFamily::linux_other).isEmpty());
}

// One file replaces one folder; the crash report step, then the options' arguments come just before
// the script.
TEST(BuildOptions, OneFileAndTheirPlaceInTheCommandLine) {
    BuildCommandInput input;
    input.pyinstaller_command = {"python3", "-m", "PyInstaller"};
    input.name = "tool";
    input.dist = "/b/dist";
    input.work = "/b/build";
    input.specpath = "/b/spec";
    input.one_file = true;
    input.option_arguments = {"--hidden-import", "x"};
    input.runtime_hook = "/b/crash_report_hook.py";
    input.project_file = "/p/tool.py";
    EXPECT_EQ(
        build_command_line(input),
        (QStringList{"python3", "-m", "PyInstaller", "--onefile", "--noconfirm", "--clean", "--name", "tool",
                     "--distpath", "/b/dist", "--workpath", "/b/build", "--specpath", "/b/spec",
                     "--runtime-hook", "/b/crash_report_hook.py", "--hidden-import", "x", "/p/tool.py"}));
}

// Entries that cannot build are named before PyInstaller is started.
TEST(BuildOptions, ProblemsAreNamed) {
    QTemporaryDir project;
    TestHome::write_at(project.filePath("app.ico"), "icon");
    TestHome::write_at(project.filePath("data/prices.csv"), "a,b\n");
    BuildOptions good;
    good.icon = "app.ico";
    good.data = {{"data/prices.csv", "data"}, {project.filePath("data"), "data"}};
    good.hidden_imports = {"pkg.module"};
    EXPECT_TRUE(build_options_problems(good, project.path()).isEmpty());

    BuildOptions bad;
    bad.icon = "missing.ico";
    bad.data = {{"gone.csv", "."}, {"", "data"}};
    bad.hidden_imports = {"two words"};
    EXPECT_EQ(
        build_options_problems(bad, project.path()),
        (QStringList{"The icon file does not exist: " + project.filePath("missing.ico"),
                     "The data file or folder does not exist: " + project.filePath("gone.csv"),
                     "A data entry has no source file or folder.", "Not a module name: \"two words\""}));
}
