/*
 * Reads the facts about the running machine that other code takes from a HostSystem, and describes
 * its operating system in one line of text.
 */
#include "platform/host_system.h"

#include <QDir>
#include <QStringList>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <sys/utsname.h>
#endif

HostSystem HostSystem::current() {
    HostSystem host;
    host.home_dir = QDir::homePath();
    // Stored as a function so that each call reads the clock anew; the environment is a snapshot
    // taken here.
    host.now = [] { return QDateTime::currentDateTime(); };
    host.environment = QProcessEnvironment::systemEnvironment();
    return host;
}

QString operating_system_description() {
#ifdef Q_OS_WIN
    const QStringList parts{QStringLiteral("Windows"), QSysInfo::productVersion(), QSysInfo::kernelVersion()};
#else
    // The kernel's own name, release and version, as uname reports them.
    struct utsname names {};
    if (uname(&names) != 0) return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::kernelVersion();
    const QStringList parts{QString::fromLocal8Bit(names.sysname), QString::fromLocal8Bit(names.release),
                            QString::fromLocal8Bit(names.version)};
#endif
    // For example "Linux", "6.1.0" and "#1 SMP" give "Linux-6.1.0-#1 SMP"; simplified() also folds
    // line breaks and runs of spaces into one space.
    return parts.join(QLatin1Char('-')).simplified();
}
