/*
 * Derives the workbench's data locations from the home folder and creates the ones needed at
 * start-up. from_home only computes strings and touches no disk; ensure_app_folders does the
 * creating, so it must run before anything is written under those folders.
 */
#include "app/app_paths.h"

#include "platform/failure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// cleanPath folds doubled separators, so "/home/a/" and "Logs" give "/home/a/Logs".
QString join(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

void make_data_folder(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return;
    // Folders have already returned above, so whatever exists here is something else holding the
    // name, hence EEXIST.
    if (info.exists())
        throw os_failure(QStringLiteral("create the folder"), QDir::toNativeSeparators(path), EEXIST);
    if (!QDir().mkpath(path))
        throw os_failure(QStringLiteral("create the folder"), QDir::toNativeSeparators(path),
                         errno ? errno : EACCES);
}

} // namespace

AppPaths AppPaths::from_home(const QString& home_dir) {
    AppPaths paths;
    paths.home_dir = QDir::cleanPath(home_dir);
    paths.app_data_dir =
        join(join(join(paths.home_dir, QStringLiteral("Documents")), QStringLiteral("Brelvik")),
             QStringLiteral("Tessellar"));
    paths.settings_dir = join(paths.app_data_dir, QStringLiteral("Settings"));
    paths.logs_dir = join(paths.app_data_dir, QStringLiteral("Logs"));
    paths.examples_dir = join(paths.home_dir, QStringLiteral("Brelvik Tessellar Examples"));
    paths.online_examples_download_dir = join(paths.examples_dir, QStringLiteral("Downloaded"));
    paths.projects_dir = join(paths.home_dir, QStringLiteral("Brelvik Tessellar Projects"));
    paths.build_root = join(paths.home_dir, QStringLiteral("Brelvik Tessellar Builds"));
    paths.ui_settings_file = join(paths.settings_dir, QStringLiteral("ui_settings.json"));
    paths.build_history_file = join(paths.settings_dir, QStringLiteral("build_history.json"));
    paths.ai_history_file = join(paths.settings_dir, QStringLiteral("ai_repair_history.json"));
    paths.recent_file_store = join(paths.home_dir, QStringLiteral(".brelvik_tessellar_recent_projects.json"));
    return paths;
}

void ensure_app_folders(const AppPaths& paths) {
    // Parents come before their children. The first failure throws and leaves the later folders
    // unmade; a repeated call is cheap because existing folders return at once. projects_dir and
    // build_root are deliberately not in the list.
    for (const QString& folder : {paths.app_data_dir, paths.settings_dir, paths.logs_dir, paths.examples_dir,
                                  paths.online_examples_download_dir})
        make_data_folder(folder);
}
