#pragma once

#include <optional>

// The runner-mode test made first at start: in packaged mode, "PROGRAM --brelvik-run-script SCRIPT
// [ARGS...]" runs SCRIPT as the main program and gives the exit status to return from main.
// Otherwise (unpackaged, no script path, the switch elsewhere) absent: the workbench starts.
std::optional<int> frozen_script_runner_bootstrap(int argc, char** argv, bool packaged);
