#pragma once

#include <QString>

#include <memory>

// An exclusive lock on a file that the operating system drops when the process ends, however it
// ends: a crashed or killed program never leaves a lock that looks held.
class InstanceLock final {
  public:
    // The lock, or null when another open file holds it (in this process or another).
    static std::unique_ptr<InstanceLock> try_take(const QString& path);
    ~InstanceLock(); // lets go; the file stays

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Lets go and deletes the file.
    void release_and_remove();

  private:
    InstanceLock(QString path, qintptr handle) : m_path(std::move(path)), m_handle(handle) {}
    void release();

    QString m_path;
    qintptr m_handle = -1;
};
