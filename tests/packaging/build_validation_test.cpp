/*
 * Checks the steps around a PyInstaller run that need no real build: deriving a safe name and
 * folder, composing the command line, judging the files left behind, and telling the user and the
 * build history about the result. The judging tests put files into temporary folders and pass in
 * an exit code, so PyInstaller is never started. A BuildValidation carries the outcome as an
 * ordered list of checks with an overall verdict and the executable's path. The summary and
 * history tests fill one in by hand and need no files.
 */
#include "app/project_names.h"
#include "packaging/build_validation.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Keeps the order of the checks, so a comparison with its result pins which checks fail and also
// their sequence.
QStringList failing_labels(const BuildValidation& validation) {
    QStringList labels;
    for (const ValidationCheck& check : validation.checks)
        if (!check.holds) labels << check.label;
    return labels;
}

} // namespace

TEST(BuildNames, SafeNamesAndFolders) {
    // The folder and the extension are dropped and spaces stay. The opening bracket becomes an
    // underscore, while the closing one, being last, leaves nothing behind.
    EXPECT_EQ(safe_project_name("/p/My Report (final).py"), "My Report _final");
    // A name with no usable character falls back to a fixed one, so the build folder never has an
    // empty last part. The empty path below takes the same fallback.
    EXPECT_EQ(safe_project_name("/p/###.py"), "Tessellar_Project");
    EXPECT_EQ(current_build_folder("/root/builds", "/p/My Report (final).py"),
              "/root/builds/My Report _final");
    EXPECT_EQ(current_build_folder("/root/builds", ""), "/root/builds/Tessellar_Project");
    EXPECT_EQ(built_executable_name("tool", OsFamily::windows), "tool.exe");
    EXPECT_EQ(built_executable_name("tool", OsFamily::linux_other), "tool");
}

TEST(OwnSourceGuard, FileNameOrMarkerInTheFirst79Lines) {
    const QString marker = "# Tovi Notepad Executable Script Editor for Python\n";
    const QString lines_78 = QString("x = 1\n").repeated(78);
    const QString lines_79 = QString("x = 1\n").repeated(79);
    const struct {
        const char* name;
        QString path;
        QString text;
        bool expected;
    } cases[] = {
        {"no path", "", marker, false},
        {"name holds both words", "/p/My_TOVI_Editor_v2.py", "", true},
        {"name holds one word", "/p/tovi.py", "", false},
        {"marker on line 79", "/p/a.py", lines_78 + marker, true},
        {"marker on line 80", "/p/a.py", lines_79 + marker, false},
        {"marker without a line end", "/p/a.py", "TOVI NOTEPAD EXECUTABLE SCRIPT EDITOR FOR PYTHON", true},
    };
    // Either sign is enough by itself: a file name holding both words with empty text, or the
    // marker under an unrelated name. Letter case does not matter for either, and without a path
    // even the marker is ignored.
    for (const auto& c : cases)
        EXPECT_EQ(looks_like_tovi_source(c.path, c.text), c.expected) << c.name;
}

TEST(BuildCommandLine, OneArgumentPerItem) {
    // Starts out empty, so the first two expectations carry no icon argument.
    QTemporaryDir assets;
    BuildCommandInput input;
    input.pyinstaller_command = {"C:/Py/py.exe", "-3", "-m", "PyInstaller"};
    input.name = "My Report _final";
    input.dist = "/b/My Report _final/dist";
    input.work = "/b/My Report _final/build";
    input.specpath = "/b/My Report _final/pyinstaller";
    input.assets_dir = assets.path();
    input.os = OsFamily::windows;
    input.project_file = "/home/u/My Report (final).py";
    // The part shared by all three expectations. Names and paths with spaces stay single list
    // items without quotes, and the script's path comes after every option.
    const QStringList plain = {"C:/Py/py.exe",
                               "-3",
                               "-m",
                               "PyInstaller",
                               "--onedir",
                               "--noconfirm",
                               "--clean",
                               "--name",
                               "My Report _final",
                               "--distpath",
                               "/b/My Report _final/dist",
                               "--workpath",
                               "/b/My Report _final/build",
                               "--specpath",
                               "/b/My Report _final/pyinstaller"};
    EXPECT_EQ(build_command_line(input), plain + QStringList{"/home/u/My Report (final).py"});

    // The two flags add separate things: the first gives --windowed, the second the assets folder
    // as data. Both are placed before the script.
    input.windowed = true;
    input.own_source = true;
    const QStringList windows_own =
        plain + QStringList{"--windowed", "--add-data", assets.path() + ";v3.1.4_Assets",
                            "/home/u/My Report (final).py"};
    EXPECT_EQ(build_command_line(input), windows_own);
    // Two inputs change before the last expectation: the icon file now exists and the system is
    // Linux. The result gains --icon ahead of --add-data, and the data separator turns from a
    // semicolon into a colon.
    TestHome::write_at(assets.filePath("tessellar.ico"), "icon");
    input.os = OsFamily::linux_other;
    const QStringList linux_own = plain + QStringList{"--windowed",
                                                      "--icon",
                                                      assets.filePath("tessellar.ico"),
                                                      "--add-data",
                                                      assets.path() + ":v3.1.4_Assets",
                                                      "/home/u/My Report (final).py"};
    EXPECT_EQ(build_command_line(input), linux_own);
}

// The stages share one folder tree and each adds to what the previous one left, so their order
// matters. The failed run, for example, needs the executable written by the stage before it.
TEST(BuildValidation, ChecksWhatTheBuildLeftBehind) {
    QTemporaryDir root;
    // Only the temporary root exists at this point; the build folder below it has not been
    // created.
    const QString build = root.filePath("tool");
    const QString dist = build + "/dist";

    // Exit 0 but nothing built at all.
    BuildValidation nothing = validate_built_program(build, dist, "tool", 0, OsFamily::linux_other);
    EXPECT_FALSE(nothing.passed);
    // Five of the six checks fail. The remaining one, on the build command, holds because the exit
    // code is 0.
    EXPECT_EQ(failing_labels(nothing),
              QStringList({"Build folder found", "Distribution folder found", "Program folder found",
                           "Program executable found", "Program executable is not empty"}));
    // Checks are read by position here: 0 is the command, 4 the executable's presence and 5 its
    // size. Inserting a check earlier in the list would shift these indexes.
    EXPECT_EQ(nothing.checks[4].detail, "tool");
    EXPECT_EQ(nothing.checks[5].detail, "Not found");

    // The program folder without an executable.
    QDir().mkpath(dist + "/tool");
    // Creating the innermost folder also created its parents, so all three folder checks now hold
    // and only the two on the executable fail.
    BuildValidation folder_only = validate_built_program(build, dist, "tool", 0, OsFamily::linux_other);
    EXPECT_EQ(failing_labels(folder_only),
              QStringList({"Program executable found", "Program executable is not empty"}));
    EXPECT_EQ(failed_check_labels(folder_only), "Program executable found, Program executable is not empty");

    // A one-folder build; the Windows name is not this system's.
    TestHome::write_at(dist + "/tool/tool", QByteArray(1234567, 'x'));
    BuildValidation built = validate_built_program(build, dist, "tool", 0, OsFamily::linux_other);
    EXPECT_TRUE(built.passed);
    EXPECT_EQ(built.exe_path, dist + "/tool/tool");
    EXPECT_EQ(built.checks[5].detail, "1,234,567 bytes");
    // On Windows the expected file is tool.exe, so the file named tool does not satisfy the check
    // although it is there and has content.
    EXPECT_FALSE(validate_built_program(build, dist, "tool", 0, OsFamily::windows).passed);

    // An old executable never passes a failed run.
    BuildValidation failed_run = validate_built_program(build, dist, "tool", 2, OsFamily::linux_other);
    // All files from the good build are still in place, so the exit code of 2 is the sole reason
    // for failing.
    EXPECT_EQ(failing_labels(failed_run), QStringList{"Build command completed"});
    EXPECT_EQ(failed_run.checks[0].detail, "Return code: 2");

    // A one-file build lies directly in dist.
    const QString one_file_dist = root.filePath("single/dist");
    TestHome::write_at(one_file_dist + "/app.exe", "MZ");
    BuildValidation one_file =
        validate_built_program(root.filePath("single"), one_file_dist, "app", 0, OsFamily::windows);
    EXPECT_TRUE(one_file.passed);
    EXPECT_EQ(one_file.exe_path, one_file_dist + "/app.exe");
    // Sections count from 0, so 3 picks the fourth line, which belongs to the program folder
    // check. It passes although no folder named app exists, because the executable itself was
    // found directly in dist.
    EXPECT_EQ(validation_check_lines(one_file).section('\n', 3, 3),
              "PASS: Program folder found \u2014 " + one_file_dist + "/app");
}

TEST(BuildValidation, GroupedNumbers) {
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345678, "12,345,678"}, {-1234, "-1,234"}};
    // Groups of three are counted from the right. The minus sign is not a digit, so -1234 becomes
    // -1,234.
    for (const auto& c : cases)
        EXPECT_EQ(grouped_number(c.value), c.text);
}

TEST(BuildSummary, SuccessTextAndDetailedRows) {
    BuildValidation validation;
    validation.passed = true;
    validation.exe_path = "/b/dist/tool/tool";
    validation.checks = {{"Build command completed", true, "Return code: 0"},
                         {"Build folder found", true, "/b"}};
    // 75.5 seconds are shown as 01:15: one minute and fifteen seconds, with the half second
    // dropped. Just the labels of the checks appear, without their details.
    EXPECT_EQ(
        build_success_summary_text(validation, "/p/tool.py", 75.5, 20, 12),
        "Build completed and validated successfully.\n\nProject: tool.py\nTotal lines: 20\nCode lines: 12\n"
        "Build time: 01:15\n\n\u2713 Build command completed\n\u2713 Build folder found\n\nProgram:\n"
        "/b/dist/tool/tool\n\nOpen the build folder now?");
    EXPECT_TRUE(build_success_summary_text(validation, "", 1, 1, 1).contains("Project: Current project\n"));

    Json history = Json::object();
    // A fixed time makes the date in the stored rows predictable.
    const QDateTime now(QDate(2026, 5, 6), QTime(7, 8, 9));
    // The loop number doubles as the build's seconds, which identifies each row. Of the 101 rows,
    // 0 to 100, the oldest is dropped at the limit of 100, so the list begins at 1.0 and ends at
    // 100.0.
    for (int i = 0; i < 101; ++i)
        append_detailed_build_row(history, "tool", "/p/tool.py", 20, 12, i, true, validation, now);
    // A build without any validation result is stored as Failed with an empty program path, and an
    // empty script path is stored as Unsaved.
    append_detailed_build_row(history, "unsaved", "", 1, 1, 2.5, false, std::nullopt, now);
    ASSERT_EQ(history["tool"]["build_details"].size(), 100u);
    EXPECT_EQ(history["tool"]["build_details"][0]["seconds"], 1.0);
    // Comparing the dumped text rather than single values also fixes the order of the keys and the
    // number format, such as 100.0 for whole seconds.
    EXPECT_EQ(
        history["tool"]["build_details"].back().dump(),
        R"({"date":"2026-05-06T07:08:09","file":"tool.py","total_lines":20,"code_lines":12,"seconds":100.0,)"
        R"("success":true,"validation":"Passed","exe_path":"/b/dist/tool/tool"})");
    EXPECT_EQ(
        history["unsaved"]["build_details"][0].dump(),
        R"({"date":"2026-05-06T07:08:09","file":"Unsaved","total_lines":1,"code_lines":1,"seconds":2.5,)"
        R"("success":false,"validation":"Failed","exe_path":""})");
}
