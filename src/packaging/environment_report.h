#pragma once

#include "packages/interpreter_discovery.h"
#include "platform/host_system.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One named check of the environment report. The fix is kept whatever the status; the report
// text shows it only for a check that did not pass.
struct CheckRecord {
    QString name;
    QString status; // "pass", "warning" or "fail"
    QString detail;
    QString fix;

    bool operator==(const CheckRecord&) const = default;
};

struct EnvironmentReport {
    QString kind;       // "general", "build_exe", "build_installer" or "build_linux_package"
    QString checked_at; // local time, "yyyy-MM-ddTHH:mm:ss"
    QString tessellar_version;
    QString operating_system;
    QString current_file; // empty for an unsaved project
    QList<CheckRecord> checks;
    bool in_workbench_environment = false; // the checks ran the Python of the workbench's own environment

    bool has_failed_check() const;
    // A working Python and pip without PyInstaller: pip can install it there.
    bool pyinstaller_installable() const;
    // No failed check that a build could not mend itself: it offers an installable PyInstaller first.
    bool buildable() const;
};

inline constexpr char PYINSTALLER_PACKAGE[] = "pyinstaller";

// The free space of a folder's volume in bytes, or why it could not be measured.
struct FreeSpace {
    std::optional<qint64> bytes;
    QString error;
};

FreeSpace measure_free_space(const QString& folder);

// What a report reads from the program and the machine. The collection starts child processes
// through discovery.run and may take seconds; it touches no widget and may run on a worker thread.
struct EnvironmentContext {
    DiscoveryContext discovery;
    QString current_file;
    QString project_folder; // the open file's folder, or the projects folder
    QString home_dir;
    QDateTime now;
    QString operating_system = operating_system_description();
    // The pip package names the open project imports but are not installed. Called only when a
    // project file is open; an unset hook finds none.
    std::function<QStringList()> missing_packages;
    std::function<FreeSpace(const QString& folder)> free_space = measure_free_space;
};

// Probes the tools and the project anew and returns the checks for `kind`. Never throws.
EnvironmentReport collect_environment_report(const EnvironmentContext& context,
                                             const QString& kind = QStringLiteral("general"));

// The report as text: LF line ends, one after the last line.
QString environment_report_text(const EnvironmentReport& report);

// The report as the welcome window words it for someone who has just installed the workbench: an unsaved
// project and a PyInstaller that can still be installed are notes of what comes next, never failures;
// PyInstaller's line says whether it is in the workbench's environment. The readiness gate and the Build
// Readiness window keep the report's own verdicts.
QString welcome_report_text(const EnvironmentReport& report);

// "Tessellar_Environment_Report_{yyyyMMdd_HHmmss}.txt"
QString environment_report_file_name(const QDateTime& when);
