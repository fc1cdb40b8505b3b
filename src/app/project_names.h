#pragma once

#include "platform/os_family.h"

#include <QString>

// The name a project is built, packaged and remembered under: the file's base name with every run of
// characters other than ASCII letters, digits, "_", ".", space and "-" made one "_", then spaces, dots
// and underscores trimmed from both ends; "Tessellar_Project" when nothing is left or there is no file.
QString safe_project_name(const QString& file_path);

// Where the project's build goes: the build root joined with its safe name. Projects with the same
// file name in different folders share it.
QString current_build_folder(const QString& build_root, const QString& current_file);

// "{name}.exe" on Windows, "{name}" elsewhere: the one naming rule for a built program, used by the
// build's validation, the ZIP and the workflow alike.
QString built_executable_name(const QString& name, OsFamily os);
