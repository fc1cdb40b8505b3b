/*
 * Opens the logs folder, or the most recently modified log file in it, for the user. Both commands
 * call ensure_app_folders first, then hand the target to the shell and keep what it answers in one
 * problem text, where empty means success. An exception is turned into the same kind of text, so
 * the error box at the end serves both ways of failing.
 */
#include "app/log_commands.h"

#include "app/workbench.h"
#include "platform/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

void LogCommands::open_logs_folder() {
    QString problem;
    try {
        ensure_app_folders(m_workbench.paths);
        problem = m_workbench.shell.open_path(m_workbench.paths.logs_dir);
    } catch (const std::exception& failure) {
        problem = describe_failure(failure).message;
    }
    if (!problem.isEmpty())
        m_workbench.dialogs.show_error(QStringLiteral("Logs"),
                                       QStringLiteral("Could not open the logs folder:\n\n") + problem);
}

void LogCommands::view_latest_log() {
    QString problem;
    try {
        ensure_app_folders(m_workbench.paths);
        QFileInfo newest;
        const QFileInfoList entries =
            QDir(m_workbench.paths.logs_dir).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& entry : entries) {
            if (!entry.fileName().endsWith(QLatin1String(".log"), Qt::CaseInsensitive)) continue;
            // A default QFileInfo names no file, so exists() is false and the first log is taken
            // whatever its time. A later one replaces it only when strictly newer: of two equal
            // times, the one listed first stays.
            if (!newest.exists() || entry.lastModified() > newest.lastModified()) newest = entry;
        }
        if (!newest.exists()) {
            m_workbench.dialogs.show_information(QStringLiteral("Logs"),
                                                 QStringLiteral("No log files have been created yet."));
            return;
        }
        // Windows opens the file with its associated program; elsewhere the browser shows it.
        problem = m_workbench.host.os_family == OsFamily::windows
                      ? m_workbench.shell.open_path(newest.absoluteFilePath())
                      : m_workbench.shell.open_url(
                            QUrl::fromLocalFile(newest.absoluteFilePath()).toString(QUrl::FullyEncoded));
    } catch (const std::exception& failure) {
        problem = describe_failure(failure).message;
    }
    if (!problem.isEmpty())
        m_workbench.dialogs.show_error(QStringLiteral("Logs"),
                                       QStringLiteral("Could not open the latest log:\n\n") + problem);
}
