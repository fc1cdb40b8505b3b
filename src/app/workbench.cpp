/*
 * Builds the program's shared state and moves its two stored records between memory and disk.
 */
#include "app/workbench.h"

#include "app/build_history.h"
#include "app/settings.h"

// Members are initialised in the order the class declares them, so host must stay declared before
// paths, and both before log, which are built from them.
Workbench::Workbench(HostSystem host_system, RunMode run_mode, QString assets, Dialogs& dialog_service,
                     DesktopShell& desktop_shell, PythonRuntime& python_runtime)
    : host(std::move(host_system)), paths(AppPaths::from_home(host.home_dir)), mode(std::move(run_mode)),
      assets_dir(std::move(assets)), log(paths, host), dialogs(dialog_service), shell(desktop_shell),
      python(python_runtime), build_history(Json::object()) {}

// Going through set() announces the loaded settings to whoever is already connected.
void Workbench::load_stored_records() {
    settings.set(load_settings(paths));
    build_history = load_build_history(paths);
}

void Workbench::save_settings() const {
    ::save_settings(paths, settings, host.os_family);
}

void Workbench::save_build_history() const {
    ::save_build_history(paths, build_history, host.os_family);
}
