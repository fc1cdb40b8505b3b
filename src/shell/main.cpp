#include "app/script_runner_mode.h"
#include "shell/startup_sequence.h"
#include "shell/tessellar_application.h"

int main(int argc, char** argv) {
    // The runner switch comes first, before any Qt object exists: it needs no display.
    if (const auto status = frozen_script_runner_bootstrap(argc, argv, true)) return *status;

    TessellarApplication application(argc, argv);
    RunningWorkbench workbench(options_for_this_program(application));
    workbench.show();
    // Qt has taken its own options out of the arguments; what is left after the program is files.
    workbench.open_at_start(application.arguments().mid(1));
    return application.exec();
}
