#include "platform/cancel_flag.h"

#ifdef Q_OS_WIN
#include <QProcess>
#include <QString>
#include <QStringList>
#else
#include <csignal>
#include <sys/types.h>
#endif

void CancelFlag::cancel() {
    const std::lock_guard lock(m_mutex);
    m_cancelled.store(true);
    if (m_child > 0) end_process_group(m_child);
    m_child = 0;
}

bool CancelFlag::watch_child(qint64 pid) {
    const std::lock_guard lock(m_mutex);
    if (m_cancelled.load()) return false;
    m_child = pid;
    return true;
}

void CancelFlag::forget_child() {
    const std::lock_guard lock(m_mutex);
    m_child = 0;
}

void end_process_group(qint64 pid) {
    if (pid <= 0) return;
#ifdef Q_OS_WIN
    // /T takes every process the child started along; started detached, so the caller never waits.
    QProcess::startDetached(QStringLiteral("taskkill"), {QStringLiteral("/PID"), QString::number(pid),
                                                         QStringLiteral("/T"), QStringLiteral("/F")});
#else
    // The group first, so that no member is left to start another; then the leader, should it have
    // left its group.
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}
