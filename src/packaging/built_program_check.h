#pragma once

#include "operations/script_traceback.h"
#include "packaging/build_options.h"
#include "packaging/crash_report_hook.h"
#include "platform/live_process.h"
#include "platform/os_family.h"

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

// How long the program took to start, as the check measured it.
struct StartUp {
    double seconds = -1;          // to its first output, else to its end; -1: neither came
    bool to_first_output = false; // else to its end
    double script_began = -1;     // when the script's first line ran: the program's own start-up
};

struct CheckOutcome {
    CheckVerdict verdict = CheckVerdict::failed;
    QString name;       // the missing module, or the missing file relative to the script's folder
    QString last_lines; // what the program printed last
    int exit_code = -1;
    bool windowed = false;
    QString error;          // what was raised, as Python names it ("KeyError: 'missing'"); may be empty
    ScriptErrorPlace place; // the script's line it was raised at, from the traceback; 0 when none
    QString crash_report;   // the report the program wrote, when it wrote one
    StartUp start_up;
};

inline constexpr int CHECK_TIME_LIMIT_MS = 20 * 1000;

// Copies the built program (its folder, or the one file) into `target_root`, symbolic links and
// permissions kept; returns the copied executable. Throws OperationFailure.
QString copy_built_program(const QString& exe_path, const QString& dist, const QString& name,
                           const QString& target_root);

// Whether the build made a windowed program, read from the spec file PyInstaller wrote.
bool built_windowed(const QString& spec_file);
// The project's stored build options; without them, options as the newest build was made.
BuildOptions stored_or_as_built(const QString& build_folder, const QString& name, OsFamily os);

// What the run says. `copy_root` is where the copy ran; `script_folder` where the project's files are,
// `script_code` the script's text for mapping the traceback to its lines. A crash report the program
// wrote stands for the error output it may not have had (a windowed program's).
CheckOutcome judge_check_run(const LiveRunResult& run, bool windowed, const QString& copy_root,
                             const QString& script_path, const QString& script_code,
                             const std::optional<CrashReport>& report = std::nullopt);

// The verdict in plain words, with the fix where there is one.
QString check_report_text(const CheckOutcome& outcome);

// The times of a run; `start_stamp` is the file the crash report step wrote the script's start into.
StartUp measured_start_up(const LiveRunResult& run, const QString& start_stamp);
// "Start-up time: ..." as one line; empty when nothing was measured.
QString start_up_text(const StartUp& start_up);
// What a one-file program costs, with the measured unpacking, and what to use instead on `os`.
QString one_file_cost_text(const StartUp& start_up, OsFamily os);
