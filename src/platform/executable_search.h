#pragma once

#include "platform/os_family.h"

#include <QProcessEnvironment>
#include <QString>

// The executable search along PATH, the way a shell finds a command: for the Windows family the
// extensions of PATHEXT are tried when the name has none of them. Returns the full path, or empty.
QString find_executable_on_path(const QString& name, const QProcessEnvironment& environment, OsFamily os);
