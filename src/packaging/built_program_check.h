#pragma once

#include "platform/live_process.h"

#include <QString>

// Check Built Program: the newest build started once from a fresh copy outside the project folder,
// and what it did told in plain words.
enum class CheckVerdict {
    passed,         // ended with status 0, or a windowed program still running at the limit
    still_running,  // a console program still running at the limit: closed, nothing to judge
    missing_module, // a module PyInstaller did not see
    missing_file,   // a file beside the script that the program does not have
    failed,         // anything else: its last lines tell
};

struct CheckOutcome {
    CheckVerdict verdict = CheckVerdict::failed;
    QString name;       // the missing module, or the missing file relative to the script's folder
    QString last_lines; // what the program printed last
    int exit_code = -1;
    bool windowed = false;
};

inline constexpr int CHECK_TIME_LIMIT_MS = 20 * 1000;

// Copies the built program (its folder, or the one file) into `target_root`, symbolic links and
// permissions kept; returns the copied executable. Throws OperationFailure.
QString copy_built_program(const QString& exe_path, const QString& dist, const QString& name,
                           const QString& target_root);

// Whether the build made a windowed program, read from the spec file PyInstaller wrote.
bool built_windowed(const QString& spec_file);

// What the run says. `copy_root` is where the copy ran; `script_folder` where the project's files are.
CheckOutcome judge_check_run(const LiveRunResult& run, bool windowed, const QString& copy_root,
                             const QString& script_folder);

// The verdict in plain words, with the fix where there is one.
QString check_report_text(const CheckOutcome& outcome);
