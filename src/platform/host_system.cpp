#include "platform/host_system.h"

#include <QDir>
#include <QStringList>
#include <QSysInfo>

HostSystem HostSystem::current() {
    HostSystem host;
    host.home_dir = QDir::homePath();
    host.now = [] { return QDateTime::currentDateTime(); };
    host.environment = QProcessEnvironment::systemEnvironment();
    return host;
}

QString operating_system_description() {
    QString name = QSysInfo::kernelType();
    QString release = QSysInfo::kernelVersion();
    QString version = QSysInfo::prettyProductName();
    if (name == QLatin1String("winnt")) {
        name = QStringLiteral("Windows");
        release = QSysInfo::productVersion();
        version = QSysInfo::kernelVersion();
    } else if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return QStringList{name, release, version}.join(QLatin1Char('-')).simplified();
}
