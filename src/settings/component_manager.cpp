/*
 * Runs the Component Manager dialog and carries out what its buttons ask for. Each round builds a
 * window, loads it from the workbench settings and connects its signals to the readiness check,
 * the package installer, the address test, the download page and the examples. Saving goes through
 * save_choices(), which writes the file before it changes the settings in memory, and the window
 * is accepted only if that worked. The way the window closed then decides whether it is opened
 * again, dropped quietly or followed by choices_saved().
 */
#include "settings/component_manager.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "examples/get_more_examples.h"
#include "packages/dependency_tools.h"
#include "packaging/build_readiness.h"
#include "packaging/toolchain.h"
#include "platform/failure.h"
#include "settings/component_manager_window.h"
#include "settings/url_test.h"
#include "ui/busy_indicator.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"

#include <QDialog>
#include <QWidget>

#include <exception>
#include <optional>

namespace {

const QString TEST_TITLE = QStringLiteral("Connection Test");
const QString INNO_SETUP_DOWNLOAD_URL = INNO_SETUP_SITE + QStringLiteral("/isdl.php");

} // namespace

ComponentManager::ComponentManager(Workbench& workbench, QWidget& window, BuildReadiness& readiness,
                                   DependencyTools& dependencies, GetMoreExamples& online_examples)
    : m_workbench(workbench), m_window(window), m_readiness(readiness), m_dependencies(dependencies),
      m_online_examples(online_examples) {}

void ComponentManager::register_commands(CommandRegistry& commands) {
    commands.add(cmd::component_manager_dialog)
        .text(QStringLiteral("Component Manager"))
        .on_triggered([this] { component_manager_dialog(); });
}

QString ComponentManager::current_update_url() const {
    return m_workbench.settings.current_update_url();
}

void ComponentManager::component_manager_dialog() {
    // Recheck opens a fresh window once the old one is gone, so its status line is computed again.
    int closing = run_window();
    // Each round loads from the settings again, so entries that were not saved do not carry over
    // into the fresh window.
    while (closing == ComponentManagerWindow::RECHECK)
        closing = run_window();
    if (closing != QDialog::Accepted) return;
    // Emitted ahead of the box, so directly connected listeners have already reacted while the
    // user is still reading it.
    Q_EMIT choices_saved();
    m_workbench.dialogs.show_information(COMPONENT_MANAGER_TITLE,
                                         QStringLiteral("Component and update settings saved."));
}

// The window lives on this function's stack and exec() blocks until it closes. The handlers may
// therefore hold it by reference, and naming it as the context object ends the connections when it
// is destroyed.
int ComponentManager::run_window() {
    const bool installer_tab = m_workbench.host.os_family == OsFamily::windows;
    // The compiler is looked up once per window, and only where its tab is shown.
    ComponentManagerWindow window(&m_window, installer_tab,
                                  installer_tab ? m_readiness.find_inno_compiler() : std::nullopt);
    window.load(stored_component_choices(m_workbench.settings));

    QObject::connect(&window, &ComponentManagerWindow::check_project_requested, &window,
                     [this] { m_readiness.show_build_readiness(QStringLiteral("build_exe")); });
    // The installer reads the saved package source, not an entry that is not saved yet.
    QObject::connect(&window, &ComponentManagerWindow::install_missing_requested, &window, [this] {
        m_dependencies.install_packages_with_permission(m_dependencies.analyze_dependencies());
    });
    QObject::connect(&window, &ComponentManagerWindow::test_requested, &window,
                     [this, &window](const QString& url, bool package_source) {
                         test_address(&window, url, package_source);
                     });
    QObject::connect(&window, &ComponentManagerWindow::download_page_requested, &window,
                     [this] { open_download_page(); });
    QObject::connect(&window, &ComponentManagerWindow::more_examples_requested, &window,
                     [this] { m_online_examples.get_more_examples(); });
    // Accepting makes exec() return Accepted; after a failed save the window stays open with the
    // entries as typed.
    QObject::connect(&window, &ComponentManagerWindow::save_requested, &window, [this, &window] {
        if (save_choices(window.choices())) window.accept();
    });
    return window.exec();
}

bool ComponentManager::save_choices(const ComponentChoices& choices) {
    // Works on a copy: the workbench settings stay untouched until the file has been written, so a
    // failed save leaves nothing to roll back.
    const SettingsValue updated = with_component_choices(m_workbench.settings, choices);
    try {
        save_settings(m_workbench.paths, updated, m_workbench.host.os_family);
    } catch (const std::exception& failure) {
        // Nothing changes, and the window stays open for another try or Cancel.
        try {
            m_workbench.log.log_exception(QStringLiteral("Component Manager save failed"), failure);
        } catch (const std::exception&) {
            // The data folders are broken too; the box below still tells the user.
        }
        m_workbench.dialogs.show_error(
            COMPONENT_MANAGER_TITLE,
            QStringLiteral("Could not save the settings:\n\n%1").arg(describe_failure(failure).message));
        return false;
    }
    // Reached only when save_settings did not throw, which keeps the settings in memory in step
    // with the file.
    m_workbench.settings.set(updated);
    return true;
}

// The address and the flag are captured by value, so the worker has its own copies and does not
// touch the window's widgets. An empty result means the test did not finish; a test that failed
// still brings a text to show.
void ComponentManager::test_address(QWidget* owner, const QString& url, bool package_source) {
    // On a worker, so the window keeps painting for the up to 8 seconds a test may take.
    const std::optional<UrlTestResult> result = run_behind_busy_indicator<std::optional<UrlTestResult>>(
        owner, TEST_TITLE, QStringLiteral("Testing the connection..."),
        [url, package_source](const BusyOutput&) {
            return std::optional<UrlTestResult>(package_source ? test_package_source(url) : test_url(url));
        },
        std::nullopt);
    // Cut short only when the window or the program is going away: nobody is left to tell.
    if (!result) return;
    m_workbench.dialogs.show_information(TEST_TITLE, result->text);
}

// open_url reports a failure as text, and an empty string means success. The warning repeats the
// address so the user can open it by hand.
void ComponentManager::open_download_page() {
    const QString failure = m_workbench.shell.open_url(INNO_SETUP_DOWNLOAD_URL);
    if (failure.isEmpty()) return;
    m_workbench.log.log_event(QStringLiteral("Open Inno Setup download page failed"), failure);
    m_workbench.dialogs.show_warning(
        COMPONENT_MANAGER_TITLE,
        QStringLiteral("Could not open %1:\n%2").arg(INNO_SETUP_DOWNLOAD_URL, failure));
}
