#pragma once

#include "packaging/environment_report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the support snapshot reports, gathered by the caller.
struct SupportSnapshotFacts {
    QDateTime generated; // local time
    QString operating_system;
    QString python_runtime_version;                 // the embedded runtime's
    std::optional<QStringList> interpreter_command; // absent when no interpreter was found
    QString project_name;                           // display_name
    QString project_location;                       // display_location
    QList<CheckRecord> checks;                      // of a "general" environment report
    QString logs_dir;
    QString settings_dir;
    QString build_folder;
};

// The arguments as a Python list reads: ['C:\\Python\\python.exe', '-3'].
QString python_list_text(const QStringList& arguments);

// The snapshot's lines joined by "\n", without a final line end.
QString support_snapshot_text(const SupportSnapshotFacts& facts);

// "Tessellar_Support_Snapshot_{yyyyMMdd_HHmmss}.txt"
QString support_snapshot_file_name(const QDateTime& when);
