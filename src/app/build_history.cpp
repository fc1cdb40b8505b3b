/*
 * Loads the build history, falling back to an empty object, and saves it by replacing the whole
 * file.
 */
#include "app/build_history.h"

#include "app/atomic_write.h"

Json load_build_history(const AppPaths& paths) {
    return load_json_file(paths.build_history_file, Json::object());
}

void save_build_history(const AppPaths& paths, const Json& history, OsFamily os) {
    atomic_write_json(paths, paths.build_history_file, history, os);
}
