/*
 * Checks how a trial run of a built program is judged, reported and timed, and how the program is
 * copied for it. No program is started: the tests write run results by hand, with exit code, error
 * output and times. judge_check_run turns such a result into an outcome, and check_report_text
 * turns that into the message for the user. Timing takes a similar path, from the run and a stamp
 * file through measured_start_up to the text functions. Real files are used where the code looks
 * at the disk.
 */
#include "packaging/built_program_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a finished run with just the fields the judging tests vary. They pass -1 as the exit code
// where the program timed out or could not start.
LiveRunResult ended(int exit_code, const QString& errors, LiveOutcome outcome = LiveOutcome::ok) {
    LiveRunResult run;
    run.outcome = outcome;
    run.exit_code = exit_code;
    run.standard_error = errors;
    return run;
}

} // namespace

// What a run of the built program means, from how it ended and what it printed last.
TEST(BuiltProgramCheck, JudgesHowTheProgramEnded) {
    // The project must really hold data/prices.csv: a file counts as missing from the build when
    // the project has it. The case with elsewhere.csv, which is not here, is therefore an ordinary
    // failure.
    QTemporaryDir script_folder;
    QDir().mkpath(script_folder.filePath("data"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. Its content does not matter, so it stays empty.
    QFile(script_folder.filePath("data/prices.csv")).open(QIODevice::WriteOnly);
    // Serves as text for the paths in the error messages; the test does not create this folder.
    const QString copy = "/tmp/tessellar-check-abc";
    const QString traceback =
        "Traceback (most recent call last):\n  File \"report.py\", line 3, in <module>\n";
    // For a missing file the name must come out relative to the project. The copy's folder with
    // report/_internal, or the one-file program's unpacking folder, is cut from the front, so both
    // paths give data/prices.csv, the same name as the relative case. A timeout is judged by the
    // kind of program: a windowed one still alive has passed, a console one is reported as still
    // running.
    const struct {
        const char* name;
        LiveRunResult run;
        bool windowed;
        CheckVerdict verdict;
        QString named;
    } cases[] = {
        {"ended normally", ended(0, ""), false, CheckVerdict::passed, ""},
        {"windowed, alive at the limit", ended(-1, "", LiveOutcome::timeout), true, CheckVerdict::passed, ""},
        {"console, alive at the limit", ended(-1, "", LiveOutcome::timeout), false,
         CheckVerdict::still_running, ""},
        {"a module loaded by name",
         ended(1, traceback + "ModuleNotFoundError: No module named 'plugins.csv_reader'\n"), false,
         CheckVerdict::missing_module, "plugins.csv_reader"},
        {"a data file inside the one-folder program",
         ended(1, traceback + "FileNotFoundError: [Errno 2] No such file or directory: '" + copy +
                      "/report/_internal/data/prices.csv'\n"),
         false, CheckVerdict::missing_file, "data/prices.csv"},
        {"a data file inside a one-file program",
         ended(1, traceback + "FileNotFoundError: [Errno 2] No such file or directory: "
                              "'/tmp/_MEIx81Yq/data/prices.csv'\n"),
         false, CheckVerdict::missing_file, "data/prices.csv"},
        {"a relative data file",
         ended(1, "FileNotFoundError: [Errno 2] No such file or directory: 'data/prices.csv'"), false,
         CheckVerdict::missing_file, "data/prices.csv"},
        {"a file the project does not have either",
         ended(1, "FileNotFoundError: [Errno 2] No such file or directory: 'elsewhere.csv'"), false,
         CheckVerdict::failed, ""},
        {"any other error", ended(1, traceback + "ZeroDivisionError: division by zero\n"), false,
         CheckVerdict::failed, ""},
        {"could not start", ended(-1, "", LiveOutcome::error), false, CheckVerdict::failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty last argument is the script's source. These cases compare just the verdict and
        // the name, so no source line is needed.
        const CheckOutcome outcome =
            judge_check_run(c.run, c.windowed, copy, script_folder.filePath("report.py"), "");
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.name, c.named);
    }
}

// The report says what happened and the fix, and keeps the failure's last lines.
TEST(BuiltProgramCheck, ReportsInPlainWords) {
    CheckOutcome module;
    module.verdict = CheckVerdict::missing_module;
    module.name = "plugins.csv_reader";
    EXPECT_EQ(
        check_report_text(module),
        "Check Built Program: PyInstaller did not include the module plugins.csv_reader, so the program "
        "stopped at once (ModuleNotFoundError). Fix: add plugins.csv_reader to this project's hidden "
        "imports (Build > Build Options...) and build again.");
    CheckOutcome file;
    file.verdict = CheckVerdict::missing_file;
    file.name = "data/prices.csv";
    EXPECT_TRUE(check_report_text(file).startsWith(
        "Check Built Program: the file data/prices.csv is not in the built program"));
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QString("line %1").arg(i);
    // The line end after the last line must not count as a line of its own, or the report would
    // start one line later. With no exception in the output, the message goes straight from the
    // exit status to the last lines.
    const CheckOutcome failed =
        judge_check_run(ended(3, lines.join('\n') + "\n"), false, "/tmp/c", "/tmp/p/tool.py", "");
    EXPECT_EQ(check_report_text(failed),
              "Check Built Program: the program stopped with an error (exit status 3). Its last lines:\n" +
                  lines.mid(8).join('\n'));
}

// A failure names what was raised and the script's own line, from the error output or, when the program
// had none (a windowed one), from the crash report it left.
TEST(BuiltProgramCheck, NamesTheErrorAndTheScriptsLine) {
    // The fourth line of this source is the print call, matching the line number in the traceback.
    // The judge takes the text of the faulty line from here, as /p/Tool.py is just a name.
    const QString code = "import json\n\nsettings = {}\nprint(settings['colour'])\n";
    const QString traceback = "Traceback (most recent call last):\n  File \"Tool.py\", line 4, in <module>\n"
                              "KeyError: 'colour'\n";
    // The full text has a heading before the traceback, while the second field holds the traceback
    // alone. The expected message quotes from the word Traceback onwards, so the heading must not
    // appear among the last lines.
    CrashReport report;
    report.text = "Crash report of Tool built 2026-12-18 10:00\nThread: main\n\n" + traceback;
    report.traceback = traceback;
    // Both cases must give the same outcome. The second has no error output at all, so everything
    // known about the error comes from the crash report.
    const struct {
        const char* name;
        LiveRunResult run;
        std::optional<CrashReport> report;
    } cases[] = {
        {"from the error output", ended(1, traceback), std::nullopt},
        {"from the crash report alone", ended(1, ""), report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckOutcome outcome = judge_check_run(c.run, true, "/tmp/c", "/p/Tool.py", code, c.report);
        EXPECT_EQ(outcome.verdict, CheckVerdict::failed);
        EXPECT_EQ(outcome.error, "KeyError: 'colour'");
        EXPECT_EQ(outcome.place.line, 4);
        EXPECT_EQ(outcome.place.faulty_line, "print(settings['colour'])");
        EXPECT_TRUE(check_report_text(outcome).startsWith(
            "Check Built Program: the program stopped with an error (exit status 1). KeyError: 'colour', "
            "raised at line 4 of the script. Its last lines:\nTraceback (most recent call last):"));
    }
}

// The times of a run become one line; a one-file program is told what its unpacking cost.
TEST(BuiltProgramCheck, StartUpTimeInPlainWords) {
    QTemporaryDir folder;
    LiveRunResult run = ended(0, "");
    // The start is in milliseconds since the epoch; the two times below it count from that start.
    run.started_at_ms = 1'700'000'000'000;
    run.first_output_ms = 420;
    run.ended_ms = 900;
    QFile stamp(folder.filePath("script_started"));
    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));
    // The stamp is in seconds with a fraction, unlike the start time. 1700000000.305 s is 305 ms
    // after the start, which is shown as 0.31 s.
    stamp.write("1700000000.305");
    stamp.close();
    const StartUp measured = measured_start_up(run, stamp.fileName());
    EXPECT_EQ(start_up_text(measured),
              "Start-up time: 0.42 s to its first output; the script's first line ran after 0.31 s.");
    // The advice depends on the system: Linux is pointed to its package and Windows to the
    // installer. The measured 0.31 s is quoted as the cost of unpacking.
    EXPECT_TRUE(
        one_file_cost_text(measured, OsFamily::linux_other)
            .endsWith("A one-folder build shared with Zip It Up! or the Linux package starts faster and "
                      "is flagged less."));
    EXPECT_TRUE(
        one_file_cost_text(measured, OsFamily::windows).contains("Zip It Up! or the installer starts"));
    EXPECT_TRUE(one_file_cost_text(measured, OsFamily::linux_other)
                    .contains("at every start (0.31 s here before the script's first "
                              "line)"));
    // A value of -1 means nothing was printed, so the text gives the time of the end instead, 900
    // ms as 0.90 s.
    run.first_output_ms = -1;
    // There is no file named none, so the part about the script's first line is left out instead
    // of being shown as zero.
    EXPECT_EQ(start_up_text(measured_start_up(run, folder.filePath("none"))),
              "Start-up time: it ended after 0.90 s without printing.");
    EXPECT_EQ(
        start_up_text(measured_start_up(run, stamp.fileName())),
        "Start-up time: the script's first line ran after 0.31 s; it ended after 0.90 s without printing.");
    // With nothing measured the text is empty.
    EXPECT_EQ(start_up_text(StartUp{}), "");
}

// The copy is the program as built: its folder whole (links and permissions kept), or the one file.
TEST(BuiltProgramCheck, CopiesTheProgramAsBuilt) {
    QTemporaryDir dist;
    QTemporaryDir target;
    // The one-folder layout: the program beside _internal, which holds a library and a link to it.
    QDir().mkpath(dist.filePath("tool/_internal"));
    QFile program(dist.filePath("tool/tool"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // A newly written file is normally not executable, so the permission is set here to see
    // whether the copy keeps it.
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    QFile(dist.filePath("tool/_internal/libpython3.so.1")).open(QIODevice::WriteOnly);
    // The link's target is relative to the link's own folder, so it still resolves after the whole
    // tree has moved.
    QFile::link("libpython3.so.1", dist.filePath("tool/_internal/libpython3.so"));

    const QString copied = copy_built_program(dist.filePath("tool/tool"), dist.path(), "tool", target.path());
    EXPECT_EQ(copied, target.filePath("tool/tool"));
    EXPECT_TRUE(QFileInfo(copied).isExecutable());
    // symLinkTarget gives an absolute path. Finding it under the target folder shows that the
    // copied link leads to the copied library and not back to the original.
    EXPECT_EQ(QFileInfo(target.filePath("tool/_internal/libpython3.so")).symLinkTarget(),
              target.filePath("tool/_internal/libpython3.so.1"));

    QTemporaryDir one_file_target;
    // This program lies directly in dist and there is no folder called single, so just the file is
    // copied, straight into the target. A fresh target keeps the first copy out of the result.
    QFile::copy(dist.filePath("tool/tool"), dist.filePath("single"));
    EXPECT_EQ(copy_built_program(dist.filePath("single"), dist.path(), "single", one_file_target.path()),
              one_file_target.filePath("single"));
}
