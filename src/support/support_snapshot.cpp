/*
 * Turns facts already gathered by the caller into the snapshot text, and a time into its file
 * name. Nothing is looked up here, so the output depends only on the arguments and the
 * application's constants. The interpreter command goes through the list formatter on its way into
 * the text.
 */
#include "support/support_snapshot.h"

#include "app/app_identity.h"

QString python_list_text(const QStringList& arguments) {
    QStringList quoted;
    for (QString argument : arguments) {
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled and the quote would end the item.
        argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        // A quote inside would end the item early; escaped, the list still reads back as written.
        argument.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        quoted << QLatin1Char('\'') + argument + QLatin1Char('\'');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString support_snapshot_text(const SupportSnapshotFacts& facts) {
    // An absent interpreter reads "Not detected", whereas a command that is present but empty
    // reads "[]".
    QStringList lines{
        QStringLiteral("%1 v%2 - Support Snapshot").arg(APP_NAME, APP_VERSION),
        QString(72, QLatin1Char('=')),
        QStringLiteral("Release channel: ") + RELEASE_CHANNEL,
        QStringLiteral("Generated: ") + facts.generated.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
        QStringLiteral("Operating system: ") + facts.operating_system,
        QStringLiteral("Python runtime: ") + facts.python_runtime_version,
        QStringLiteral("Python executable: ") + (facts.interpreter_command
                                                     ? python_list_text(*facts.interpreter_command)
                                                     : QStringLiteral("Not detected")),
        QStringLiteral("Current project: ") + facts.project_name,
        QStringLiteral("Project location: ") + facts.project_location,
        QString(),
        QStringLiteral("Build readiness:"),
    };
    // One arg call fills all three, so a "%1" inside a detail stays as written.
    for (const CheckRecord& check : facts.checks)
        lines << QStringLiteral("%1 %2: %3").arg(check.status, check.name, check.detail);
    if (facts.checks.isEmpty()) lines << QStringLiteral("No readiness data available.");
    lines << QString() << QStringLiteral("Logs folder: ") + facts.logs_dir
          << QStringLiteral("Settings folder: ") + facts.settings_dir
          << QStringLiteral("Build folder: ") + facts.build_folder;
    return lines.join(QLatin1Char('\n'));
}

QString support_snapshot_file_name(const QDateTime& when) {
    // Names sort by time; two snapshots within one second get the same name.
    return QStringLiteral("Tessellar_Support_Snapshot_%1.txt")
        .arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}
