#pragma once

#include "app/run_mode.h"
#include "platform/child_process.h"
#include "platform/os_family.h"

#include <QString>
#include <QStringList>

// The pieces of a test run that need no window: where the script goes, what runs it, and the run.

inline constexpr const char* TEMP_RUN_SCRIPT_NAME = "brelvik_tessellar_temp_run.py";

// The file every run overwrites and never deletes, in the system's temporary folder.
QString temporary_run_script_path();

// Writes the script as UTF-8 with the platform's line ends. Throws OperationFailure.
void write_temporary_run_script(const QString& path, const QString& code, OsFamily os);

// Packaged: this program with the runner switch; otherwise the companion interpreter. The script
// path always comes last, as the first argument the script sees.
QStringList script_runner_command(const RunMode& mode, const QString& script_path);

struct ScriptRunRequest {
    QStringList command;
    QString run_folder;
    qint64 timeout_seconds = 0; // 0 or less: no limit
};

// Blocking: the worker's step. Output is captured separately and nothing reaches the child's input.
ChildProcessResult run_script_child(const ScriptRunRequest& request);

// The line of the run script that a Python traceback in the error output names last (the frame where
// the error arose within the script itself); 0 when no frame names it.
int script_line_in_traceback(const QString& error_output);
