#include "platform/executable_search.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString default_path_extensions = QStringLiteral(".COM;.EXE;.BAT;.CMD");

bool has_path_separator(const QString& name, OsFamily os) {
    return name.contains(QLatin1Char('/')) || (os == OsFamily::windows && name.contains(QLatin1Char('\\')));
}

// The names to look for: the name itself, or for the Windows family the name with each PATHEXT
// extension unless it already ends with one of them.
QStringList candidate_names(const QString& name, const QProcessEnvironment& environment, OsFamily os) {
    if (os != OsFamily::windows) return {name};
    const QStringList extensions = environment.value(QStringLiteral("PATHEXT"), default_path_extensions)
                                       .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& extension : extensions) {
        if (name.endsWith(extension, Qt::CaseInsensitive)) return {name};
    }
    QStringList names;
    for (const QString& extension : extensions)
        names.append(name + extension);
    return names;
}

bool is_runnable_file(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
#ifdef Q_OS_WIN
    // Windows has no execute bit; the extension decides.
    return true;
#else
    return info.isExecutable();
#endif
}

QString first_runnable(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
        if (is_runnable_file(path)) return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

} // namespace

QString find_executable_on_path(const QString& name, const QProcessEnvironment& environment, OsFamily os) {
    if (name.isEmpty()) return {};
    const QStringList names = candidate_names(name, environment, os);
    if (has_path_separator(name, os)) return first_runnable(QString(), names);

    // Empty entries are skipped rather than read as the current folder.
    const QStringList folders =
        environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString found = first_runnable(folder, names);
        if (!found.isEmpty()) return found;
    }
    return {};
}
