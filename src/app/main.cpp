/*
 * Runs either as a script runner, which ends with the runner's own status, or as the desktop
 * workbench, whose event loop gives the exit code.
 */
#include "app/assets_dir.h"
#include "app/script_runner_mode.h"
#include "ui/startup_sequence.h"
#include "ui/tessellar_application.h"

int main(int argc, char** argv) {
    // The runner switch comes first, before any Qt object exists: it needs no display.
    if (const auto status = frozen_script_runner_bootstrap(argc, argv, true))
        return *status;

    // Needed before the options: applicationFilePath() and applicationDirPath() rely on a living
    // application object.
    TessellarApplication application(argc, argv);
    StartupOptions options;
    options.host = HostSystem::current();
    options.mode = RunMode{true, QCoreApplication::applicationFilePath(), {}, {}};
    options.assets_dir = application_assets_dir(assets_base_candidates(QCoreApplication::applicationDirPath()));
    options.application = &application;

    RunningWorkbench workbench(std::move(options));
    workbench.show();
    return application.exec();
}
