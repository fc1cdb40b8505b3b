/*
 * Converts the recent projects between a stored JSON array and a list of paths, and edits that
 * list by value: a caller passes a list in, keeps the one returned, and calls save_recent_projects
 * for the change to reach disk. Adding stores a normalised absolute path, while loading takes the
 * stored texts as they stand.
 */
#include "editor/recent_projects.h"

#include "app/app_paths.h"
#include "app/json_file_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString absolute_entry(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

QStringList load_recent_projects(const QString& store_file) {
    QStringList paths;
    for (const Json& entry : load_json_array_file(store_file)) {
        // The limit counts kept entries, so skipped numbers and blank texts use up no place.
        if (paths.size() >= MAX_RECENT) break;
        if (!entry.is_string()) continue;
        const QString path = QString::fromStdString(entry.get<std::string>());
        if (!path.trimmed().isEmpty()) paths << path;
    }
    return paths;
}

void save_recent_projects(const QString& store_file, const QStringList& paths, OsFamily os) {
    try {
        Json list = Json::array();
        for (const QString& path : paths)
            list.push_back(path.toStdString());
        QFile file(store_file);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(json_file_text(list, os));
    } catch (...) {
    }
}

QStringList add_recent_project(QStringList paths, const QString& path) {
    const QString entry = absolute_entry(path);
    // Removing before prepending moves a known project to the front instead of listing it twice.
    paths.removeAll(entry);
    paths.prepend(entry);
    while (paths.size() > MAX_RECENT)
        paths.removeLast();
    return paths;
}

QStringList remove_recent_project(QStringList paths, const QString& path) {
    // Both forms are tried because a loaded entry may not be in the normalised form.
    paths.removeAll(path);
    paths.removeAll(absolute_entry(path));
    return paths;
}

QString recent_project_label(int number, const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1. %2    |    %3")
        .arg(number)
        .arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName());
}
