#include "editor/recent_projects.h"

#include "app/app_paths.h"
#include "app/json_file_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 max_store_size = 4LL * 1024 * 1024;
constexpr int max_store_depth = 64;

struct TooDeep {};

QString absolute_entry(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray read_store(const QString& store_file) {
    QFile file(store_file);
    if (!file.open(QIODevice::ReadOnly) || file.size() > max_store_size) return {};
    return file.read(max_store_size);
}

} // namespace

QStringList load_recent_projects(const QString& store_file) {
    QStringList paths;
    try {
        const QByteArray bytes = read_store(store_file);
        // Like the settings store, a leading BOM makes the file unreadable rather than silently accepted.
        if (bytes.isEmpty() || bytes.startsWith("\xEF\xBB\xBF")) return {};
        const Json::parser_callback_t limit_depth = [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= max_store_depth)
                throw TooDeep{};
            return true;
        };
        const Json parsed = Json::parse(bytes.cbegin(), bytes.cend(), limit_depth, false);
        if (!parsed.is_array()) return {};
        for (const Json& entry : parsed) {
            if (paths.size() >= MAX_RECENT) break;
            if (!entry.is_string()) continue;
            const QString path = QString::fromStdString(entry.get<std::string>());
            if (!path.trimmed().isEmpty()) paths << path;
        }
    } catch (...) {
        return {};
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
    paths.removeAll(entry);
    paths.prepend(entry);
    while (paths.size() > MAX_RECENT)
        paths.removeLast();
    return paths;
}

QStringList remove_recent_project(QStringList paths, const QString& path) {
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
