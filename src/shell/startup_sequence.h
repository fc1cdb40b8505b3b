#pragma once

#include "app/run_mode.h"
#include "app/workbench.h"
#include "platform/host_system.h"
#include "shell/workbench_controller.h"
#include "ui/main_window.h"
#include "ui/tooltips.h"

#include <memory>

class TessellarApplication;

// What start-up is given. Dialogs and the desktop shell are the real ones unless a test passes its
// doubles.
struct StartupOptions {
    HostSystem host;
    RunMode mode;
    QString assets_dir;
    Dialogs* dialogs = nullptr;
    DesktopShell* shell = nullptr;
    TessellarApplication* application = nullptr; // receives the handler of last resort when given
    bool first_run_wizard = true; // tests turn it off, so that the welcome window does not stop them
    // Makes Tessellar's Python environment in the background when none has been made; tests turn it off
    // unless they test it, since a Python on their PATH would otherwise be made into one each time.
    bool prepare_python_environment = true;
};

// The real program's options: this machine, this executable (packaged), the assets beside it.
StartupOptions options_for_this_program(TessellarApplication& application);

// The running workbench: its services, state, window and controllers, alive until it is destroyed.
class RunningWorkbench final {
  public:
    explicit RunningWorkbench(StartupOptions options);
    ~RunningWorkbench();

    Workbench& workbench() { return *m_workbench; }
    MainWindow& window() { return *m_window; }
    WorkbenchController& controller() { return *m_controller; }
    Tooltips& tooltips() { return *m_tooltips; }
    // Shows the window: maximised when the setting auto_maximise says so, else at the computed size.
    void show();
    // The files named on the command line, as a desktop passes them: the first is opened as Open
    // would open it (relative to the working folder); any other is named in the console and left.
    void open_at_start(const QStringList& paths);

  private:
    void start_up(TessellarApplication* application);

    std::unique_ptr<Dialogs> m_own_dialogs;
    std::unique_ptr<DesktopShell> m_own_shell;
    PythonRuntime m_python;
    std::unique_ptr<Workbench> m_workbench;
    std::unique_ptr<Tooltips> m_tooltips; // outlives the window, whose controls point to it
    std::unique_ptr<MainWindow> m_window;
    WorkbenchController* m_controller = nullptr; // owned by the window
    bool m_first_run_wizard = true;
    bool m_prepare_python_environment = true;
};

// Once the window is up, before the other start-up tasks.
inline constexpr int RECOVERY_OFFER_DELAY_MS = 400;
inline constexpr int HEALTH_CHECK_DELAY_MS = 1200;
inline constexpr int WORKFLOW_REFRESH_DELAY_MS = 1500;
inline constexpr int FIRST_RUN_WIZARD_DELAY_MS = 1900;
