/*
 * Checks the wording that outcome_words derives from an operation's kind, its result and the
 * system family. The tests build a result with ended(), put it in a Row beside the expected texts,
 * and expect_words compares the two field by field. Separate tests cover how time limits are
 * phrased and which history kind an operation is filed under. Nothing is run here: the results are
 * made by hand, so a change of wording shows up as a mismatch in the named row.
 */
#include "app/operation_words.h"

#include <gtest/gtest.h>

namespace {

// Fills only the fields a case needs. A zero time limit and a zero exit code are the defaults, so
// rows that pass an exit code must also give a detail and a limit first.
OperationResult ended(OperationOutcome outcome, const QString& detail = {}, qint64 timeout_ms = 0,
                      int exit_code = 0) {
    OperationResult result;
    result.outcome = outcome;
    result.detail = detail;
    result.timeout_ms = timeout_ms;
    result.exit_code = exit_code;
    return result;
}

// One row: every text an outcome of one operation is told with.
struct Row {
    // Printed with each mismatch, because all rows of a table go through the same comparison lines
    // and would otherwise look alike.
    const char* name;
    OperationKind kind;
    OsFamily os;
    OperationResult result;
    // Written in the rows in this order: log title, log kind, log text, console text, status, box
    // title, box text, success. An empty string means that the outcome has nothing to say in that
    // place.
    OutcomeWords words;
};

// Uses EXPECT rather than ASSERT throughout, so one run shows every field of a row that differs,
// and the rows after it are still compared.
void expect_words(const Row& row) {
    const OutcomeWords got = outcome_words(row.kind, row.result, row.os);
    EXPECT_EQ(got.log_title, row.words.log_title) << row.name;
    EXPECT_EQ(got.log_kind, row.words.log_kind) << row.name;
    EXPECT_EQ(got.log_text, row.words.log_text) << row.name;
    EXPECT_EQ(got.console, row.words.console) << row.name;
    EXPECT_EQ(got.status, row.words.status) << row.name;
    EXPECT_EQ(got.box_title, row.words.box_title) << row.name;
    EXPECT_EQ(got.box_text, row.words.box_text) << row.name;
    EXPECT_EQ(got.success, row.words.success) << row.name;
}

constexpr OsFamily linux_os = OsFamily::linux_other;
constexpr OsFamily windows_os = OsFamily::windows;
// In milliseconds, the unit of timeout_ms: 600 seconds times 1000 is 600000.
constexpr qint64 ten_minutes = 600 * 1000;

} // namespace

// A limit that is a whole number of minutes is told in minutes, any other in seconds, and a count
// of one takes the singular. So 1200000 ms becomes "20 minutes", while 90000 ms is one and a half
// minutes and becomes "90 seconds".
TEST(OperationWords, TimeLimitsInWords) {
    EXPECT_EQ(time_limit_words(600 * 1000), "10 minutes");
    EXPECT_EQ(time_limit_words(60 * 1000), "1 minute");
    EXPECT_EQ(time_limit_words(1200 * 1000), "20 minutes");
    EXPECT_EQ(time_limit_words(90 * 1000), "90 seconds");
    EXPECT_EQ(time_limit_words(1000), "1 second");
}

// The failures keep the words each operation always used; the time limit comes from the limit.
TEST(OperationWords, FailuresAndTimeOuts) {
    const QString why = QStringLiteral("[Errno 2] No such file or directory: 'x'");
    // This detail says 600 seconds in every row that uses it, even where the limit is 20 minutes
    // or 120 seconds. The words "20 minutes" can therefore only come from timeout_ms, while the
    // detail passes into the log text unchanged.
    const QString late = QStringLiteral("Command 'x' timed out after 600 seconds");
    // Timed-out rows are logged as TimeoutExpired and rows with an error detail as OSError. The
    // two exit code rows have no detail: their log and console texts stay empty, and the box
    // points to the console instead. Run rows have no box at all, and tell their limit in seconds
    // even when it is whole minutes, so 120000 ms reads "120 seconds". Only the build row for
    // Windows changes the operation's name, from Build Program to Build EXE.
    const Row rows[] = {
        {"build timed out",
         OperationKind::build,
         linux_os,
         ended(OperationOutcome::timed_out, late, ten_minutes),
         {"Build Program timed out", "TimeoutExpired", late, "\n[Build timed out after 10 minutes]\n",
          "Build timed out", "Build Program", "Build timed out after 10 minutes.", false}},
        {"build timed out, Windows",
         OperationKind::build,
         windows_os,
         ended(OperationOutcome::timed_out, late, 20 * 60 * 1000),
         {"Build EXE timed out", "TimeoutExpired", late, "\n[Build timed out after 20 minutes]\n",
          "Build timed out", "Build EXE", "Build timed out after 20 minutes.", false}},
        {"build could not start",
         OperationKind::build,
         linux_os,
         ended(OperationOutcome::failed_to_start, why),
         {"Build Program failed", "OSError", why, "\n[Build failed]\n" + why + "\n", "Build failed",
          "Build Program", "Build failed:\n\n" + why, false}},
        {"installer timed out",
         OperationKind::installer,
         windows_os,
         ended(OperationOutcome::timed_out, late, ten_minutes),
         {"Installer build timed out", "TimeoutExpired", late,
          "\n[Installer build timed out after 10 minutes]\n", "Installer timed out", "Build Installer",
          "Installer build timed out after 10 minutes.", false}},
        {"installer could not start",
         OperationKind::installer,
         windows_os,
         ended(OperationOutcome::failed_to_start, why),
         {"Installer build failed", "OSError", why, "\n[Installer build failed]\n" + why + "\n",
          "Installer failed", "Build Installer", "Installer build failed:\n\n" + why, false}},
        {"installer exit code",
         OperationKind::installer,
         windows_os,
         ended(OperationOutcome::failed, {}, 0, 2),
         {"", "", "", "", "Installer failed", "Build Installer",
          "Installer compile failed. See Output / Console for details.", false}},
        {"package timed out",
         OperationKind::linux_package,
         linux_os,
         ended(OperationOutcome::timed_out, late, ten_minutes),
         {"Linux package build timed out", "TimeoutExpired", late,
          "\n[Linux package build timed out after 10 minutes]\n", "Linux package timed out", "Linux Package",
          "Linux package build timed out after 10 minutes.", false}},
        {"package failed",
         OperationKind::linux_package,
         linux_os,
         ended(OperationOutcome::failed_to_start, why),
         {"Linux package build failed", "OSError", why, "\n[Linux package build failed]\n" + why + "\n",
          "Linux package failed", "Linux Package", "Linux package build failed:\n\n" + why, false}},
        {"package exit code",
         OperationKind::linux_package,
         linux_os,
         ended(OperationOutcome::failed, {}, 0, 1),
         {"", "", "", "", "Linux package failed", "Linux Package",
          "Linux package build failed. See Output / Console for details.", false}},
        {"zip failed",
         OperationKind::zip,
         linux_os,
         ended(OperationOutcome::failed, why),
         {"Portable ZIP failed", "OSError", why, "\n[Portable ZIP failed]\n" + why + "\n",
          "Portable ZIP failed", "Zip It Up", "The portable ZIP could not be created:\n\n" + why, false}},
        {"run timed out, in seconds",
         OperationKind::run,
         linux_os,
         ended(OperationOutcome::timed_out, late, 120 * 1000),
         {"Run Script timed out", "TimeoutExpired", late,
          "\n[Script timed out after 120 seconds]\nThis script may still be valid. Increase the Run Script "
          "timeout in Settings, or set it to 0 for no limit.\n",
          "Run timed out", "", "", false}},
        {"run could not start",
         OperationKind::run,
         linux_os,
         ended(OperationOutcome::failed_to_start, why),
         {"Run Script failed", "OSError", why, "\n[Failed to run script]\n" + why + "\n", "Run failed", "",
          "", false}},
    };
    for (const Row& row : rows)
        expect_words(row);
}

// Cancelled is told the same way for every operation, and is no success; a run keeps Stop's words.
TEST(OperationWords, Cancelled) {
    // One result serves every kind below, so differences between the expected texts come from the
    // kind and the system family alone.
    const OperationResult cancelled = ended(OperationOutcome::cancelled);
    // Build appears twice because its name depends on the system family; the other kinds are
    // checked with one family each.
    const struct {
        OperationKind kind;
        OsFamily os;
        const char* name;
    } named[] = {
        {OperationKind::build, linux_os, "Build Program"},
        {OperationKind::build, windows_os, "Build EXE"},
        {OperationKind::check, linux_os, "Check Built Program"},
        {OperationKind::zip, linux_os, "Zip It Up"},
        {OperationKind::installer, windows_os, "Build Installer"},
        {OperationKind::linux_package, linux_os, "Linux Package"},
        {OperationKind::pip, linux_os, "Install Required Components"},
        {OperationKind::download, linux_os, "Get More Examples"},
    };
    for (const auto& c : named) {
        // Made a QString first so that the literals can be joined to it with +. For zip this gives
        // the log title "Zip It Up cancelled" and the console text "Zip It Up was cancelled."
        // between two line ends.
        const QString name = QString::fromUtf8(c.name);
        expect_words({c.name,
                      c.kind,
                      c.os,
                      cancelled,
                      {name + " cancelled", "", "Cancelled by user", "\n" + name + " was cancelled.\n",
                       "Cancelled", "", "", false}});
    }
    // A run differs in its title, log text, console text and status, but like the others it has an
    // empty log kind and no box.
    expect_words({"run",
                  OperationKind::run,
                  linux_os,
                  cancelled,
                  {"Run Script stopped", "", "Stopped by user", "\n[Stopped by user]\n", "Run stopped", "",
                   "", false}});
}

// A finished operation leaves the log, console and box texts empty and sets only the status and
// the success flag. The expected status also serves as the row's name in failure messages.
TEST(OperationWords, SuccessGivesOnlyTheLastLabel) {
    const struct {
        OperationKind kind;
        const char* status;
    } cases[] = {
        {OperationKind::build, "Build finished"},
        {OperationKind::installer, "Installer finished"},
        {OperationKind::linux_package, "Linux package finished"},
        {OperationKind::zip, "Portable ZIP finished"},
        {OperationKind::run, "Run finished"},
    };
    for (const auto& c : cases)
        expect_words({c.status,
                      c.kind,
                      linux_os,
                      ended(OperationOutcome::ok),
                      {"", "", "", "", c.status, "", "", true}});
}

// These strings do not match the kinds one to one: a ZIP is filed with builds under build_exe. The
// function is given no system family, so a Linux build is filed as build_exe too.
TEST(OperationWords, HistoryKinds) {
    EXPECT_EQ(operation_history_kind(OperationKind::run), "run_script");
    EXPECT_EQ(operation_history_kind(OperationKind::build), "build_exe");
    EXPECT_EQ(operation_history_kind(OperationKind::zip), "build_exe");
    EXPECT_EQ(operation_history_kind(OperationKind::installer), "build_installer");
    EXPECT_EQ(operation_history_kind(OperationKind::linux_package), "build_linux_package");
}
