#include "platform/host_system.h"

#include <QDir>

HostSystem HostSystem::current() {
    HostSystem host;
    host.home_dir = QDir::homePath();
    host.now = [] { return QDateTime::currentDateTime(); };
    host.environment = QProcessEnvironment::systemEnvironment();
    return host;
}
