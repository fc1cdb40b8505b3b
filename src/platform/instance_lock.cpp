#include "platform/instance_lock.h"

#include <QFile>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

std::unique_ptr<InstanceLock> InstanceLock::try_take(const QString& path) {
#if defined(Q_OS_WIN)
    // No sharing: a second open fails until this handle is closed, which Windows does at exit.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<InstanceLock>(new InstanceLock(path, reinterpret_cast<qintptr>(handle)));
#else
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return nullptr;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(path, descriptor));
#endif
}

InstanceLock::~InstanceLock() {
    release();
}

void InstanceLock::release() {
    if (m_handle < 0) return;
#if defined(Q_OS_WIN)
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
#else
    ::close(static_cast<int>(m_handle));
#endif
    m_handle = -1;
}

void InstanceLock::release_and_remove() {
#if defined(Q_OS_WIN)
    release(); // an open file cannot be deleted there
    QFile::remove(m_path);
#else
    // Removed while still held, so that no one locks the name in between and loses it.
    QFile::remove(m_path);
    release();
#endif
}
