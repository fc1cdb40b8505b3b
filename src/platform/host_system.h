#pragma once

#include "platform/os_family.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

// What the workbench reads from the machine it runs on: the OS family, the user's home folder, the
// local clock and the process environment (PATH, ProgramFiles). Tests build one with a temporary home,
// a chosen OS family, a fixed clock and a test PATH.
struct HostSystem {
    OsFamily os_family = host_os_family();
    QString home_dir;
    std::function<QDateTime()> now;
    QProcessEnvironment environment;

    static HostSystem current();
};

// The operating system in one line: its name, release and version joined by hyphens.
QString operating_system_description();
