#pragma once

#include "packaging/build_options.h"

#include <QString>

class Workbench;

// Saves a project's build options for the commands that change them; when they cannot be saved, the
// failure is logged and told in a box titled `title`, and false comes back.
bool store_build_options(Workbench& workbench, const QString& build_folder, const BuildOptions& options,
                         const QString& title);
