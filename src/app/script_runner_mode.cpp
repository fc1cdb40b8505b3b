#include "app/script_runner_mode.h"

std::optional<int> frozen_script_runner_bootstrap(int, char**, bool) { return std::nullopt; }
