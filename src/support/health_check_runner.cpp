/*
 * Runs the start-up health check on a worker and returns to the caller at once. The result comes
 * back to a second callback, which logs the report, shows it if asked and then calls the caller's
 * Done. One flag, m_running, spans the whole run and keeps two checks from overlapping.
 */
#include "support/health_check_runner.h"

#include "app/health_check.h"
#include "app/workbench.h"
#include "packages/interpreter_discovery.h"
#include "platform/worker.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"

#include <QPointer>
#include <QProgressDialog>

HealthCheckRunner::HealthCheckRunner(Workbench& workbench, QWidget* owner)
    : m_workbench(workbench), m_owner(owner) {}

void HealthCheckRunner::register_commands(CommandRegistry& commands) {
    commands.add(cmd::startup_health_summary_dialog)
        .text(QStringLiteral("Startup Health Check"))
        .on_triggered([this] { startup_health_summary(true); });
}

void HealthCheckRunner::startup_health_summary(bool show_dialog, Done done) {
    // A request made during a run is dropped, and its done callback is not called.
    if (m_running) return;
    m_running = true;

    // The owner may destroy its child dialog before the worker ends; QPointer then reads as null
    // and the callback skips it.
    QPointer<QProgressDialog> busy;
    if (show_dialog) {
        // A range of 0 to 0 gives a moving busy bar, as the length of the check is unknown.
        busy = new QProgressDialog(QStringLiteral("Running the startup health check..."), QString(), 0, 0,
                                   m_owner);
        busy->setWindowTitle(QStringLiteral("Startup Health Check"));
        busy->setWindowModality(Qt::WindowModal);
        busy->setMinimumDuration(300);
        busy->setValue(0);
    }

    // The worker gets its own copies and does not reach into the workbench from another thread.
    const AppPaths paths = m_workbench.paths;
    const DiscoveryContext discovery = workbench_discovery_context(m_workbench);
    run_in_worker<HealthReport>(
        this,
        [paths, discovery] {
            return run_startup_health_checks(paths,
                                             [&] { return find_python_interpreter(discovery).has_value(); });
        },
        [this, show_dialog, busy, done](HealthReport report) {
            // Cleared before the log, the dialog and done, so done may itself start a new check.
            m_running = false;
            if (busy) busy->deleteLater();
            try {
                m_workbench.log.log_event(QStringLiteral("Startup health check"), report.text());
            } catch (const std::exception&) {
                // The report still reaches the user; the failed check says why the log could not.
            }
            if (show_dialog)
                m_workbench.dialogs.show_information(QStringLiteral("Startup Health Check"),
                                                     report.dialog_text());
            if (done) done(report.all_passed(), report.text());
        });
}
