#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

// What /proc says of one process: its state letter and its process group.
struct ProcessStatus {
    char state = '?';
    pid_t group = 0;
};

inline std::optional<ProcessStatus> process_status(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stat = file.readAll();
    // The command's name in parentheses may hold spaces; the fields after it do not.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3) return std::nullopt;
    return ProcessStatus{fields[0].isEmpty() ? '?' : fields[0].at(0), static_cast<pid_t>(fields[2].toInt())};
}

// The process group of a live process (not this one) whose command line holds `marker`.
inline std::optional<pid_t> process_group_holding(const QString& marker) {
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        if (pid.toInt(&number) == ::getpid() || !number) continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QByteArray command = file.readAll();
        command.replace('\0', ' ');
        if (!QString::fromLocal8Bit(command).contains(marker)) continue;
        const std::optional<ProcessStatus> status = process_status(pid);
        if (status && status->state != 'Z') return status->group;
    }
    return std::nullopt;
}

// Whether every process of the group has ended, waiting up to a second. A member that has ended and
// waits only for whoever adopted it to collect it counts as ended: it runs no more.
inline bool process_group_ended(pid_t group) {
    if (::kill(-group, 0) == -1 && errno == ESRCH) return true;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        const std::optional<ProcessStatus> status = process_status(pid);
        if (status && status->group == group && status->state != 'Z') return false;
    }
    return true;
}

inline bool process_group_gone(pid_t group) {
    const QDeadlineTimer deadline(1000);
    while (!process_group_ended(group)) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}
