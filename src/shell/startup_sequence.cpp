/*
 * Brings the workbench up in a fixed order: dialogs and shell, the workbench state, the window,
 * then the controller that works on both. Stored records are loaded before the parts that read
 * settings are made, and commands are wired before the theme and project state are applied. Slower
 * tasks are put on timers so that the window can appear first. A failure during the wiring stage
 * is reported and leaves the window in place.
 */
#include "shell/startup_sequence.h"

#include "ai_tools/ai_requests.h"
#include "ai_tools/ai_source_mark.h"
#include "app/app_identity.h"
#include "app/assets_dir.h"
#include "app/settings.h"
#include "platform/failure.h"
#include "shell/tessellar_application.h"
#include "ui/console_view.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/window_geometry.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

namespace {

// The PNG is applied last and replaces the .ico, which therefore stays only when the PNG cannot be
// loaded. Without either file the icon is left as it was.
void apply_application_icon(MainWindow& window, const QString& assets_dir, OsFamily os) {
    const QString ico = QDir(assets_dir).filePath(QStringLiteral("tessellar.ico"));
    if (os == OsFamily::windows && QFileInfo::exists(ico)) window.setWindowIcon(QIcon(ico));
    const QPixmap image(QDir(assets_dir).filePath(QStringLiteral("python_snake_256.png")));
    if (!image.isNull()) {
        window.setWindowIcon(QIcon(image));
        QGuiApplication::setWindowIcon(QIcon(image)); // every window opened later
    }
}

QRect computed_geometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is nothing to measure, so the window gets the fallback size
    // at the top left corner.
    if (!screen) return QRect(QPoint(0, 0), MAIN_WINDOW_FALLBACK_SIZE);
    return initial_window_geometry(screen->size());
}

AiMenuNames ai_menu_names() {
    AiMenuNames names;
    for (const AiProvider& provider : AI_PROVIDER_URLS)
        names.providers.append(provider.name);
    names.sources = AI_SOURCE_NAMES;
    return names;
}

} // namespace

// Needs the application object to exist already, since Qt derives the program's path from it.
// Dialogs and shell are left null, which makes RunningWorkbench create its own.
StartupOptions options_for_this_program(TessellarApplication& application) {
    StartupOptions options;
    options.host = HostSystem::current();
    options.mode = RunMode{true, QCoreApplication::applicationFilePath(), {}, {}};
    options.assets_dir =
        application_assets_dir(assets_base_candidates(QCoreApplication::applicationDirPath()));
    options.application = &application;
    return options;
}

RunningWorkbench::RunningWorkbench(StartupOptions options) {
    m_first_run_wizard = options.first_run_wizard;
    m_prepare_python_environment = options.prepare_python_environment;
    Dialogs* dialogs = options.dialogs;
    // Dialogs passed in are borrowed and must outlive this object; only those made here are owned.
    if (!dialogs) {
        m_own_dialogs = std::make_unique<QtDialogs>();
        dialogs = m_own_dialogs.get();
    }
    DesktopShell* shell = options.shell;
    if (!shell) {
        // Reads the host before it is moved into the workbench below; after that move options.host
        // no longer holds its value.
        m_own_shell = std::make_unique<SystemDesktopShell>(options.host.os_family);
        shell = m_own_shell.get();
    }
    // Constants, folders and the in-memory state's starting values.
    m_workbench = std::make_unique<Workbench>(std::move(options.host), std::move(options.mode),
                                              std::move(options.assets_dir), *dialogs, *shell, m_python);
    start_up(options.application);
}

// Members go in reverse order of declaration: the window with its controller first, then the
// tooltips, the workbench they refer to, the Python runtime, and the shell and dialogs last.
RunningWorkbench::~RunningWorkbench() = default;

void RunningWorkbench::start_up(TessellarApplication* application) {
    Workbench& workbench = *m_workbench;

    m_window = std::make_unique<MainWindow>(ai_menu_names(), workbench.host.os_family);
    // When the caller passed its own dialogs, m_own_dialogs is empty, the cast gives null and no
    // owner is set.
    if (auto* qt_dialogs = dynamic_cast<QtDialogs*>(m_own_dialogs.get()))
        qt_dialogs->set_owner(m_window.get());
    apply_application_icon(*m_window, workbench.assets_dir, workbench.host.os_family);

    // Comes before the tooltips, the controller and the theme, which take their values from the
    // settings.
    workbench.load_stored_records();

    m_window->setWindowTitle(APP_TITLE);
    // Set even when the window will open maximised: it is then the size to which the window can be
    // restored.
    m_window->setGeometry(computed_geometry());

    // The controller's constructor takes the window's menus and views by reference, so these must
    // be built before it.
    m_window->build_menu_bar();
    m_window->build_dashboard(workbench.assets_dir);
    m_tooltips = m_window->make_tooltips(workbench.settings, workbench.operation_running);
    m_window->attach_control_help(*m_tooltips);
    m_controller = new WorkbenchController(workbench, *m_window);

    try {
        ensure_app_folders(workbench.paths);
    } catch (const std::exception&) {
        // The health check reports it; the window still opens.
    }

    // From here on an exception that escapes an event handler is reported by the controller
    // instead of being thrown on by the application.
    if (application)
        application->set_failure_handler([controller = m_controller](std::exception_ptr failure) {
            controller->global_exception_handler(failure);
        });

    m_controller->unsaved_work.start();

    // A throw in this block skips the steps after it, but timers already set still run and the
    // constructor finishes normally.
    try {
        m_controller->wire_commands();
        m_controller->load_project_state();
        m_controller->themes.set_theme(theme_name(workbench.settings.theme));
        m_controller->editor.update_line_numbers();
        // The controller is the context of these timers, so Qt drops a call whose controller is
        // gone. They fire by delay, not by their order here: recovery at 400 ms, health at 1200,
        // workflow at 1500, the welcome window at 1900.
        QTimer::singleShot(WORKFLOW_REFRESH_DELAY_MS, m_controller, [controller = m_controller] {
            controller->workflow.refresh_build_button_states();
        });
        QTimer::singleShot(HEALTH_CHECK_DELAY_MS, m_controller,
                           [controller = m_controller] { controller->health.startup_health_summary(false); });
        if (m_first_run_wizard)
            QTimer::singleShot(FIRST_RUN_WIZARD_DELAY_MS, m_controller,
                               [controller = m_controller] { controller->wizard.first_run_wizard(); });
        QTimer::singleShot(RECOVERY_OFFER_DELAY_MS, m_controller,
                           [controller = m_controller] { controller->recovery.offer_left_copies(); });
        m_window->apply_late_tooltip_texts(*m_tooltips);
        m_controller->apply_startup_status_text();
        m_controller->editor.update_editor_statistics();
        m_controller->write_greeting_lines();
        // Once the window is up: the first Test Program then finds the environment made, or being made.
        if (m_prepare_python_environment)
            QTimer::singleShot(0, m_controller,
                               [controller = m_controller] { controller->python.prepare_in_background(); });
    } catch (...) {
        m_controller->global_exception_handler(std::current_exception());
    }
}

void RunningWorkbench::open_at_start(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // Making the path absolute does not check that the file exists, so a wrong name reaches
    // open_path as well.
    m_controller->files.open_path(QFileInfo(paths.first()).absoluteFilePath());
    for (const QString& ignored : paths.mid(1))
        m_window->console().write(QStringLiteral("Only one script is opened at a time; not opened: %1\n")
                                      .arg(QDir::toNativeSeparators(QFileInfo(ignored).absoluteFilePath())));
}

void RunningWorkbench::show() {
    // Read when the window appears, on every system: the setting is the user's, not the platform's.
    if (m_workbench->settings.auto_maximise)
        m_window->showMaximized();
    else
        m_window->show();
}
