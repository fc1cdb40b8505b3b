#pragma once

#include "platform/os_family.h"

#include <QString>
#include <QStringList>

// The recent projects list: absolute paths, newest first, at most MAX_RECENT of them.

// The stored list: a JSON array whose non-blank texts are kept, the first MAX_RECENT of them. A missing,
// unreadable or malformed store, or one holding anything but an array, reads as an empty list.
QStringList load_recent_projects(const QString& store_file);
// Writes the list in the JSON file form straight over the store. A failure is ignored: the list is
// a convenience, never worth interrupting the user for.
void save_recent_projects(const QString& store_file, const QStringList& paths, OsFamily os);

// The path's absolute form first, any entry of the same text dropped, the list cut to MAX_RECENT.
QStringList add_recent_project(QStringList paths, const QString& path);
// Without every entry naming path, as given or in its absolute form.
QStringList remove_recent_project(QStringList paths, const QString& path);

// "{number}. {folder}    |    {file name}", the folder absolute and in native separators.
QString recent_project_label(int number, const QString& path);
