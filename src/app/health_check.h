#pragma once

#include "app/app_paths.h"

#include <QString>
#include <QStringList>

#include <functional>

struct HealthCheckLine {
    bool passed = false;
    QString text;
};

struct HealthReport {
    QList<HealthCheckLine> checks;

    bool all_passed() const;
    // "Startup Health Check", 48 "=", then "PASS - ..." / "FAIL - ..." lines; no final line break.
    QString text() const;
    // The dialog's text: the report, an empty line and the verdict.
    QString dialog_text() const;
};

// Runs the three start-up checks: the data folders, a write test in the settings folder, and a
// working Python interpreter (the given probe, which may take seconds: run this off the GUI thread).
// Each check runs even when an earlier one failed; none throws.
HealthReport run_startup_health_checks(const AppPaths& paths,
                                       const std::function<bool()>& python_interpreter_found);
