#pragma once

#include "app/run_mode.h"
#include "platform/os_family.h"

#include <QDateTime>
#include <QProcessEnvironment>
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

inline constexpr const char* RUN_OUTPUT_FOLDER = "Test Runs";
inline constexpr int RUN_OUTPUTS_KEPT = 10;

// The file a test run's whole output goes to: `logs_dir`/Test Runs/Test Run {yyyyMMdd_HHmmss}.txt.
// Makes the folder and removes the oldest files there, so that with this run's the newest
// RUN_OUTPUTS_KEPT remain.
QString prepare_run_output_file(const QString& logs_dir, const QDateTime& now);

// The environment a script runs in: this program's own, with Python's output unbuffered, so that what
// the script prints reaches the console as it prints it. The script runs from a temporary copy, so
// `script_folder` goes first on Python's module path: modules beside the script import as they do
// when the script is run in place.
QProcessEnvironment script_environment(const QString& script_folder = QString());
