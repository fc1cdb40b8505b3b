#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// After a test run: which folder did the user's script write its files into? Paths come back as clean
// absolute paths with '/' separators; callers convert them for display.

// Absolute file path -> modification time in seconds since the epoch, with fraction.
using FolderSnapshot = QHash<QString, double>;

// Every file in folder and up to five levels below it, leaving out tool folders (build, dist, venv,
// .venv, .git, __pycache__). Empty when folder is not an existing directory.
FolderSnapshot snapshot_recent_files(const QString& folder);

// The folder holding the files changed since before_snapshot was taken: the one folder they share, or
// their common ancestor inside folder. Falls back to folder itself; never empty.
QString detect_created_files_folder(const QString& folder, const FolderSnapshot& before_snapshot,
                                    double started_at);

// Whether any file in folder changed since before_snapshot was taken, by the same rule.
bool files_changed_since(const QString& folder, const FolderSnapshot& before_snapshot, double started_at);

// The folder named by the existing paths the script printed (their common ancestor when there are
// several); empty when it printed none.
QString detect_created_files_from_output(const QString& output_text);

// The texts of output_text that may name a file or folder, in the order they are tried. Exposed for tests.
QStringList printed_path_candidates(const QString& output_text);
