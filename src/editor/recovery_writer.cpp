/*
 * Writes the editor's text to one recovery file, together with the project and digest that
 * set_project stored earlier, and turns a failed write into a signal so that the exception does
 * not escape into the thread's event loop.
 */
#include "editor/recovery_writer.h"

#include "app/atomic_write.h"
#include "platform/failure.h"

#include <QFile>

void RecoveryWriter::set_project(const QString& project) {
    set_project(project, project.isEmpty() ? QString() : file_sha256(project));
}

void RecoveryWriter::set_project(const QString& project, const QString& disk_sha256) {
    m_project = project;
    m_disk_sha256 = disk_sha256;
}

void RecoveryWriter::write(const QString& text, quint64 sequence) {
    // If write 5 is requested while 4 still waits, latest_sequence is 5 when 4 runs, and 4 returns
    // without touching the disk.
    if (sequence < latest_sequence.load()) return;
    try {
        atomic_write_bytes(
            m_copy_path, recovery_copy_bytes({m_project, QDateTime::currentDateTime(), m_disk_sha256, text}));
    } catch (const std::exception& failure) {
        Q_EMIT write_failed(describe_failure(failure).message);
    }
}

void RecoveryWriter::remove() {
    QFile::remove(m_copy_path);
}
