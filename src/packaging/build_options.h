#pragma once

#include "platform/os_family.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A file or folder the built program needs beside its code: where it is (absolute, or relative to the
// script's folder) and where it goes inside the program (relative; "." for the program's own folder).
struct BuildDataEntry {
    QString source;
    QString destination;
    bool operator==(const BuildDataEntry&) const = default;
};

// How a project is built, kept in its build folder so the same choices hold for every build.
struct BuildOptions {
    bool one_file = false;
    bool windowed = false;
    QString icon; // absolute, or relative to the script's folder; empty: PyInstaller's own
    QStringList hidden_imports;
    QList<BuildDataEntry> data;
    QStringList extra_arguments;  // passed to PyInstaller as they stand, one argument each
    bool crash_reports = true;    // the program carries the start-up step that makes a crash seen
    QStringList excluded_modules; // packages left out of the program (PyInstaller's --exclude-module)
    bool operator==(const BuildOptions&) const = default;
};

QString build_options_path(const QString& build_folder);

// The stored options; absent when there are none, or the file cannot be read as options.
std::optional<BuildOptions> load_build_options(const QString& build_folder);
// Written in place of the old file at once (temporary file, then rename). Throws OperationFailure.
void save_build_options(const QString& build_folder, const BuildOptions& options, OsFamily os);
// Back to asking at every build; true when nothing is stored any more.
bool forget_build_options(const QString& build_folder);

// Why the options cannot build (a missing icon or data source), one line per problem; empty when
// they can. Relative paths are taken from `script_folder`.
QStringList build_options_problems(const BuildOptions& options, const QString& script_folder);

// The PyInstaller arguments the options add: hidden imports, exclusions, data (source, the platform's
// separator, destination), the icon, then the extra arguments; every path absolute, each item one
// argument.
QStringList build_option_arguments(const BuildOptions& options, const QString& script_folder, OsFamily os);

// The options as the console shows them before a build, one line each.
QString describe_build_options(const BuildOptions& options);
