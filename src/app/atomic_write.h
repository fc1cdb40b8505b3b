#pragma once

#include "app/app_paths.h"
#include "app/json_file_form.h"

#include <QString>

// Writes data in the JSON file form to path + ".tmp", then renames it over path. Makes the data
// folders first. Throws OperationFailure; the old file is then untouched.
void atomic_write_json(const AppPaths& paths, const QString& path, const Json& data, OsFamily os);

// Replaces a project file: a unique ".brelvik_save_*.tmp" in the target's folder, written as UTF-8
// with no line-end translation, forced to disk, then renamed over path. On failure the temporary
// file is removed, the old file is unchanged, and OperationFailure is thrown.
void atomic_write_text(const QString& path, const QString& text);
// The same for bytes as they stand.
void atomic_write_bytes(const QString& path, const QByteArray& bytes);
