/*
 * Derives the names a project's build uses from the path of its file. safe_project_name does the
 * cleaning and current_build_folder joins its result to the build root, so the folder always
 * carries the cleaned name.
 */
#include "app/project_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString fallback_name = QStringLiteral("Tessellar_Project");

bool trimmed_character(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

} // namespace

QString safe_project_name(const QString& file_path) {
    if (file_path.isEmpty()) return fallback_name;
    // The last extension only: "report.v2.py" is built as "report.v2".
    const QString file_name = QFileInfo(file_path).fileName();
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts no extension: ".tool" stays whole here and becomes "tool" in the
    // trimming.
    QString name = dot > 0 ? file_name.left(dot) : file_name;
    static const QRegularExpression unsafe_run(QStringLiteral("[^A-Za-z0-9_. -]+"));
    name.replace(unsafe_run, QStringLiteral("_"));
    // Trimming follows the replacement because that can leave underscores at the ends: "(demo).py"
    // turns into "_demo_" and then "demo".
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && trimmed_character(name.at(start)))
        ++start;
    while (end > start && trimmed_character(name.at(end - 1)))
        --end;
    name = name.mid(start, end - start);
    return name.isEmpty() ? fallback_name : name;
}

QString current_build_folder(const QString& build_root, const QString& current_file) {
    return QDir(build_root).filePath(safe_project_name(current_file));
}

QString built_executable_name(const QString& name, OsFamily os) {
    return os == OsFamily::windows ? name + QStringLiteral(".exe") : name;
}
