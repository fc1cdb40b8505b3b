#pragma once

#include "packaging/environment_report.h"
#include "platform/os_family.h"

#include <QString>
#include <QStringList>

// The workflow's fixed texts, made from its flags.
// The hover texts of the Build Program and Zip It Up! cards for the given state.
// The Build Program card names the program it makes on `os`.
QString build_card_hover_text(bool test_passed, bool requirements, OsFamily os);
QString zip_card_hover_text(bool build_passed, bool requirements, bool exe_current);
QString workflow_status_text(bool test_passed, bool build_passed, bool zip_passed);
// The package names of a failed "Required Python packages" check ("Missing: a, b"), in order, then
// PyInstaller's when the report could install it.
QStringList missing_packages_of(const EnvironmentReport& report);
