#pragma once

#include <QString>

#include <optional>

// The small start-up step every build carries unless Build Options switch it off: PyInstaller runs it
// before the script, and it writes a crash report beside the program, gives a windowed program a log
// file for what it prints and a message when it fails, and keeps a console window started from the
// desktop open until Enter.

// Set in the environment of a check run: the workbench reads the report itself, so the program
// shows no message and waits for no Enter.
inline constexpr char CHECK_RUN_VARIABLE[] = "TESSELLAR_CHECK_RUN";

// "{build_folder}/crash_report_hook.py": beside the build's own files.
QString crash_hook_path(const QString& build_folder);
// The step's Python text for this program.
QString crash_hook_text(const QString& program_name, const QString& version, bool windowed);
// Writes the step in place of the old one. Throws OperationFailure.
void write_crash_hook(const QString& build_folder, const QString& program_name, const QString& version,
                      bool windowed);

// The names the step writes under, beside the program or in the temporary folder.
QString crash_report_file_name(const QString& program_name);
QString output_log_file_name(const QString& program_name);

// What a crash report says, read back.
struct CrashReport {
    QString text;      // the whole report
    QString traceback; // from "Traceback (most recent call last):" to the end
    QString thread;    // "main", or the name of the thread that failed
};
// Absent when there is no report at `path` or it is not one of ours.
std::optional<CrashReport> read_crash_report(const QString& path);
