/*
 * Prepares a test run: it picks and writes the script file, builds the command line, chooses the
 * output file and sets up the environment. The functions keep no state between them and do not
 * start the process; the caller passes the script path from one to the next.
 */
#include "operations/script_run.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

QString temporary_run_script_path() {
    return QDir(QDir::tempPath()).filePath(QString::fromLatin1(TEMP_RUN_SCRIPT_NAME));
}

void write_temporary_run_script(const QString& path, const QString& code, OsFamily os) {
    // Replaced whole, so a run never starts a half-written script left by an earlier one.
    atomic_write_text(path, with_platform_line_ends(code, os));
}

QStringList script_runner_command(const RunMode& mode, const QString& script_path) {
    if (mode.packaged) return {mode.own_executable, SCRIPT_RUNNER_SWITCH, script_path};
    return {mode.companion_interpreter, script_path};
}

QString prepare_run_output_file(const QString& logs_dir, const QDateTime& now) {
    QDir folder(QDir(logs_dir).filePath(QString::fromLatin1(RUN_OUTPUT_FOLDER)));
    folder.mkpath(QStringLiteral("."));
    // The names sort by time; a second run within the same second takes a numbered name.
    const QStringList older = folder.entryList({QStringLiteral("Test Run *.txt")}, QDir::Files, QDir::Name);
    // Leaves room for the file about to be named: with 12 older files, indexes 0 to 2 go, 9 stay,
    // and the new one makes 10.
    for (qsizetype i = 0; i + RUN_OUTPUTS_KEPT <= older.size(); ++i)
        folder.remove(older[i]);
    const QString stem = QStringLiteral("Test Run %1").arg(now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString path = folder.filePath(stem + QStringLiteral(".txt"));
    // Only a name is chosen here. The file must exist before the next call in the same second, or
    // that call gets the same path.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1_%2.txt").arg(stem).arg(n));
    return path;
}

QProcessEnvironment script_environment(const QString& script_folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    if (!script_folder.isEmpty()) {
        const QString inherited = environment.value(QStringLiteral("PYTHONPATH"));
        // The separator is added only when something follows it, as a trailing one would leave an
        // empty entry on the path.
        environment.insert(QStringLiteral("PYTHONPATH"),
                           inherited.isEmpty()
                               ? QDir::toNativeSeparators(script_folder)
                               : QDir::toNativeSeparators(script_folder) + QDir::listSeparator() + inherited);
    }
    return environment;
}
