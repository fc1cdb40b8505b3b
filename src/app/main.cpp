#include "app/script_runner_mode.h"

int main(int argc, char** argv) {
    // The runner switch comes first, before any Qt object exists: no display is needed for it.
    if (const auto status = frozen_script_runner_bootstrap(argc, argv, true))
        return *status;
    return 0;
}
