/*
 * Shows the welcome window until the settings say the first run is complete, and connects its
 * buttons to the component check, the Component Manager, the PyInstaller install and the first
 * example. The check starts before the window runs and again after a successful install, and waits
 * if the Python environment is still being prepared. Both ways of completing the welcome pass
 * through finish(), which stores the theme and the completed mark before it closes the window.
 */
#include "settings/first_run_wizard.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "examples/examples_menu.h"
#include "packages/dependency_tools.h"
#include "packages/workbench_python.h"
#include "packaging/build_readiness.h"
#include "packaging/environment_report.h"
#include "settings/component_manager.h"
#include "settings/first_run_wizard_window.h"
#include "settings/settings_dialog.h"
#include "ui/theme_controller.h"

#include <QLatin1String>

#include <QWidget>

#include <optional>

namespace {

const QString CHECKING = QStringLiteral("Checking\u2026");
const QString CHECK_AFTER_PREPARATION =
    QStringLiteral("Tessellar's Python environment is being prepared; the check follows once it is ready.");

} // namespace

FirstRunWizard::FirstRunWizard(Workbench& workbench, QWidget& window, ThemeController& themes,
                               BuildReadiness& readiness, WorkbenchPython& python, Ways ways)
    : m_workbench(workbench), m_window(window), m_themes(themes), m_readiness(readiness), m_python(python),
      m_ways(ways) {}

void FirstRunWizard::first_run_wizard() {
    // Closing the window without finishing leaves this flag unset, so the welcome comes back on
    // the next call.
    if (m_workbench.settings.first_run_complete) return;

    FirstRunWizardWindow wizard(&m_window);
    wizard.load({m_workbench.current_theme});
    QObject::connect(&wizard, &FirstRunWizardWindow::check_requested, &wizard,
                     [this, &wizard] { check_components(wizard); });
    QObject::connect(&wizard, &FirstRunWizardWindow::component_manager_requested, &wizard,
                     [this] { m_ways.components.component_manager_dialog(); });
    QObject::connect(&wizard, &FirstRunWizardWindow::install_pyinstaller_requested, &wizard, [this, &wizard] {
        // The install path asks first, and waits for the environment it installs into.
        if (m_ways.dependencies.install_packages_with_permission({QLatin1String(PYINSTALLER_PACKAGE)}))
            check_components(wizard);
    });
    QObject::connect(&wizard, &FirstRunWizardWindow::finish_requested, &wizard,
                     [this, &wizard] { finish(wizard); });
    // The suggested first step ends the welcome: the example opens in the window behind it.
    QObject::connect(&wizard, &FirstRunWizardWindow::example_requested, &wizard, [this, &wizard] {
        // If the settings could not be saved, the wizard is still open, so no example is opened
        // behind it.
        if (finish(wizard)) m_ways.examples.open_first_runnable_example();
    });

    // Has to come before exec(), which blocks until the wizard closes; the report arrives while
    // the window is up.
    check_components(wizard);
    wizard.exec();
}

// The probes run on a worker while the report says "Checking", so the window keeps painting. On a
// first start the check waits for Tessellar's Python environment, whose PyInstaller it names.
void FirstRunWizard::check_components(FirstRunWizardWindow& wizard) {
    // Copied into the when_ready callback below, so it may run after this function has returned.
    // The wizard it refers to lives in first_run_wizard's frame until exec() ends.
    const auto collect = [this, &wizard] {
        m_readiness.collect_environment_report_later(
            QStringLiteral("build_exe"), &wizard, [&wizard](const EnvironmentReport& report) {
                wizard.show_report(welcome_report_text(report), report.pyinstaller_installable());
            });
    };
    if (!m_python.preparing()) {
        wizard.show_checking(CHECKING);
        collect();
        return;
    }
    wizard.show_checking(CHECKING + QStringLiteral("\n\n") + CHECK_AFTER_PREPARATION);
    // The callback ignores the value it is given, so the check runs whatever the preparation
    // reports.
    m_python.when_ready(&wizard, [collect](const std::optional<QStringList>&) { collect(); });
}

bool FirstRunWizard::finish(FirstRunWizardWindow& wizard) {
    const QString theme = wizard.choices().theme;
    // Starts from the current settings, so fields the wizard does not show keep their values.
    SettingsValue chosen = m_workbench.settings;
    chosen.theme = theme_named(theme);
    chosen.first_run_complete = true;
    // save_settings_or_report is given just the workbench, so the new values have to be in its
    // settings before the call.
    m_workbench.settings.set(chosen);
    if (!save_settings_or_report(m_workbench)) return false;
    // The theme is applied, the window closed and welcome_finished emitted only after a successful
    // save; on failure the wizard stays open for another try.
    m_themes.set_theme(theme);
    wizard.accept();
    Q_EMIT welcome_finished();
    return true;
}
