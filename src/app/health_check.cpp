/*
 * Runs the start-up checks and turns their results into report text. Each check appends one line
 * to the report, passed or failed, and catches its own exceptions, so a failure becomes a FAIL
 * line and the next check still runs. The verdict is computed from those lines when the text is
 * asked for.
 */
#include "app/health_check.h"

#include "platform/failure.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace {

void write_test_file(const QString& settings_dir) {
    const QString path = settings_dir + QStringLiteral("/.write_test.tmp");
    QFile file(path);
    // Cleared so that an error code left by an earlier call is not reported as the cause.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw os_failure(QStringLiteral("open the file"), path, errno ? errno : EACCES);
    if (file.write("ok") != 2) throw os_failure(QStringLiteral("write the file"), path, errno ? errno : EIO);
    file.close();
    // Deleting is part of the test as well as the clean-up: a folder that takes new files but
    // refuses to remove them fails.
    if (!file.remove()) throw os_failure(QStringLiteral("delete the file"), path, errno ? errno : EACCES);
}

} // namespace

bool HealthReport::all_passed() const {
    // all_of is true for an empty list, so a report without checks counts as passed.
    return std::all_of(checks.cbegin(), checks.cend(),
                       [](const HealthCheckLine& line) { return line.passed; });
}

QString HealthReport::text() const {
    QStringList lines{QStringLiteral("Startup Health Check"), QString(48, QLatin1Char('='))};
    for (const HealthCheckLine& line : checks)
        lines << (line.passed ? QStringLiteral("PASS - ") : QStringLiteral("FAIL - ")) + line.text;
    return lines.join(QLatin1Char('\n'));
}

QString HealthReport::dialog_text() const {
    return text() + QStringLiteral("\n\n") +
           (all_passed() ? QStringLiteral("No blocking problems found.")
                         : QStringLiteral("Review the failed items before commercial release testing."));
}

HealthReport run_startup_health_checks(const AppPaths& paths,
                                       const std::function<bool()>& python_interpreter_found) {
    HealthReport report;
    try {
        // Runs first because the write test needs the settings folder. That folder is made before
        // the logs and examples ones, so this check can fail on a later folder while the write
        // test passes.
        ensure_app_folders(paths);
        report.checks.append({true, QStringLiteral("Application data folders are available")});
    } catch (const std::exception& failure) {
        report.checks.append(
            {false, QStringLiteral("Application data folders: ") + describe_failure(failure).message});
    }
    try {
        write_test_file(paths.settings_dir);
        report.checks.append({true, QStringLiteral("Settings folder is writable")});
    } catch (const std::exception& failure) {
        report.checks.append(
            {false, QStringLiteral("Settings folder is not writable: ") + describe_failure(failure).message});
    }
    bool found = false;
    // Whatever the probe throws counts as "not found"; an empty std::function throws when called
    // and ends here too.
    try {
        found = python_interpreter_found();
    } catch (...) {
        found = false;
    }
    report.checks.append({found, found ? QStringLiteral("Python interpreter detected")
                                       : QStringLiteral("Python interpreter was not detected")});
    return report;
}
