#include "packaging/built_program_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    QTemporaryDir script_folder;
    QDir().mkpath(script_folder.filePath("data"));
    QFile(script_folder.filePath("data/prices.csv")).open(QIODevice::WriteOnly);
    const QString copy = "/tmp/tessellar-check-abc";
    const QString traceback =
        "Traceback (most recent call last):\n  File \"report.py\", line 3, in <module>\n";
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
        const CheckOutcome outcome = judge_check_run(c.run, c.windowed, copy, script_folder.path());
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.name, c.named);
    }
}

// The report says what happened and the fix, and keeps the failure's last lines.
TEST(BuiltProgramCheck, ReportsInPlainWords) {
    CheckOutcome module{CheckVerdict::missing_module, "plugins.csv_reader", "", 1, false};
    EXPECT_EQ(
        check_report_text(module),
        "Check Built Program: PyInstaller did not include the module plugins.csv_reader, so the program "
        "stopped at once (ModuleNotFoundError). Fix: add plugins.csv_reader to this project's hidden "
        "imports (Build > Build Options...) and build again.");
    CheckOutcome file{CheckVerdict::missing_file, "data/prices.csv", "", 1, false};
    EXPECT_TRUE(check_report_text(file).startsWith(
        "Check Built Program: the file data/prices.csv is not in the built program"));
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QString("line %1").arg(i);
    const CheckOutcome failed = judge_check_run(ended(3, lines.join('\n') + "\n"), false, "/tmp/c", "/tmp/p");
    EXPECT_EQ(check_report_text(failed),
              "Check Built Program: the program stopped with an error (exit status 3). Its last lines:\n" +
                  lines.mid(8).join('\n'));
}

// The copy is the program as built: its folder whole (links and permissions kept), or the one file.
TEST(BuiltProgramCheck, CopiesTheProgramAsBuilt) {
    QTemporaryDir dist;
    QTemporaryDir target;
    QDir().mkpath(dist.filePath("tool/_internal"));
    QFile program(dist.filePath("tool/tool"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    QFile(dist.filePath("tool/_internal/libpython3.so.1")).open(QIODevice::WriteOnly);
    QFile::link("libpython3.so.1", dist.filePath("tool/_internal/libpython3.so"));

    const QString copied = copy_built_program(dist.filePath("tool/tool"), dist.path(), "tool", target.path());
    EXPECT_EQ(copied, target.filePath("tool/tool"));
    EXPECT_TRUE(QFileInfo(copied).isExecutable());
    EXPECT_EQ(QFileInfo(target.filePath("tool/_internal/libpython3.so")).symLinkTarget(),
              target.filePath("tool/_internal/libpython3.so.1"));

    QTemporaryDir one_file_target;
    QFile::copy(dist.filePath("tool/tool"), dist.filePath("single"));
    EXPECT_EQ(copy_built_program(dist.filePath("single"), dist.path(), "single", one_file_target.path()),
              one_file_target.filePath("single"));
}
