#pragma once

#include "app/app_paths.h"
#include "app/json_file_form.h"
#include "platform/os_family.h"

// The per-project duration history, keyed by the safe project name or "unsaved".
Json load_build_history(const AppPaths& paths);
void save_build_history(const AppPaths& paths, const Json& history, OsFamily os); // throws OperationFailure
