/*
 * Finds the assets folder by probing candidate base folders in order, and supplies the candidates
 * for an executable's location.
 */
#include "app/assets_dir.h"

#include <QDir>
#include <QFileInfo>

QString application_assets_dir(const QStringList& candidate_base_dirs) {
    for (const QString& base : candidate_base_dirs) {
        // QDir would take an empty path as the current folder, so it is skipped here.
        if (base.isEmpty()) continue;
        for (const QString& name : {QStringLiteral("v3.1.4_Assets"), QStringLiteral("Assets")}) {
            const QString folder = QDir(base).filePath(name);
            if (QFileInfo(folder).isDir()) return folder;
        }
    }
    const QString first = candidate_base_dirs.isEmpty() || candidate_base_dirs.first().isEmpty()
                              ? QDir::currentPath()
                              : candidate_base_dirs.first();
    return QDir(first).filePath(QStringLiteral("v3.1.4_Assets"));
}

// cleanPath resolves the "..": "/opt/t/bin" gives "/opt/t/share/tessellar" as second candidate.
QStringList assets_base_candidates(const QString& executable_dir) {
    return {executable_dir, QDir::cleanPath(executable_dir + QStringLiteral("/../share/tessellar"))};
}
