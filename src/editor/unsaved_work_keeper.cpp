/*
 * Turns edits and project changes on the window's thread into steps for a RecoveryWriter on its
 * own thread, whose event queue keeps them in order. Until start() succeeds m_writer is null and
 * queue() drops what it is given. Two timers decide when a copy is due, and m_unsaved decides
 * whether one is made. finish() is the normal end and removes the copy, while destruction alone
 * leaves it in place.
 */
#include "editor/unsaved_work_keeper.h"

#include "app/recovery_copy.h"
#include "editor/recovery_writer.h"
#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

UnsavedWorkKeeper::UnsavedWorkKeeper(QString folder, std::function<QString()> editor_text, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_editor_text(std::move(editor_text)) {
    // The process id alone could come back after a crash (in a container it often does), so a random
    // part follows it.
    m_stem = QStringLiteral("%1-%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QUIET_MS);
    m_longest.setSingleShot(true);
    m_longest.setInterval(LONGEST_MS);
    connect(&m_quiet, &QTimer::timeout, this, &UnsavedWorkKeeper::write_now);
    connect(&m_longest, &QTimer::timeout, this, &UnsavedWorkKeeper::write_now);
}

UnsavedWorkKeeper::~UnsavedWorkKeeper() {
    // Not a normal close (that is finish()): whatever copy there is stays for the next start.
    m_thread.quit();
    // On a thread that never started, or that finish() has already ended, this returns at once.
    m_thread.wait();
}

bool UnsavedWorkKeeper::start() {
    if (m_lock) return true;
    if (!QDir().mkpath(m_folder)) return false;
    m_lock = InstanceLock::try_take(recovery_lock_path(m_folder, m_stem));
    if (!m_lock) return false;
    // Created without a parent, because Qt does not move an object with a parent to another
    // thread. The connection to the thread's finished signal deletes it instead.
    m_writer = new RecoveryWriter(copy_path());
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &RecoveryWriter::write_failed, this, &UnsavedWorkKeeper::write_failed);
    m_thread.start(QThread::LowPriority);
    // A project reported before start() was dropped by queue(), so the remembered one is sent now.
    queue([project = m_project](RecoveryWriter& writer) { writer.set_project(project); });
    return true;
}

QString UnsavedWorkKeeper::copy_path() const {
    return recovery_copy_path(m_folder, m_stem);
}

void UnsavedWorkKeeper::queue(std::function<void(RecoveryWriter&)> step) {
    if (!m_writer) return;
    // The lambda carries its own copy of the pointer, so the writer's thread never reads m_writer,
    // which belongs to the window's thread.
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, step = std::move(step)] { step(*writer); }, Qt::QueuedConnection);
}

void UnsavedWorkKeeper::cancel_pending() {
    m_quiet.stop();
    m_longest.stop();
}

void UnsavedWorkKeeper::project_state_changed(const QString& project, bool unsaved) {
    // Both comparisons need the old values, so they come before the members are overwritten.
    const bool saved_now = m_unsaved && !unsaved;
    const bool other_project = project != m_project;
    m_project = project;
    m_unsaved = unsaved;
    if (!unsaved) {
        cancel_pending();
        // Saved, opened or new: the copy goes, and the file on disk is the new point of comparison.
        if (saved_now || other_project) {
            queue([](RecoveryWriter& writer) { writer.remove(); });
            queue([project](RecoveryWriter& writer) { writer.set_project(project); });
        }
    } else if (other_project) {
        queue([project](RecoveryWriter& writer) { writer.set_project(project); });
    }
}

void UnsavedWorkKeeper::text_changed() {
    if (!m_writer) return;
    // Each edit restarts the quiet timer but not the other one. With an edit every second the 2000
    // ms pause never comes, and the copy is written 30000 ms after the first edit.
    m_quiet.start();
    if (!m_longest.isActive()) m_longest.start();
}

void UnsavedWorkKeeper::adopt(const QString& project, const QString& disk_sha256) {
    m_project = project;
    queue([project, disk_sha256](RecoveryWriter& writer) { writer.set_project(project, disk_sha256); });
}

void UnsavedWorkKeeper::write_now() {
    cancel_pending();
    // The timers start on any text change, even one that leaves nothing unsaved, so the flag is
    // tested here.
    if (!m_writer || !m_unsaved) return;
    const quint64 sequence = ++m_sequence;
    // Stored before the step is queued, so that an older write still waiting sees itself outdated.
    // It is atomic because the writer's thread reads it.
    m_writer->latest_sequence.store(sequence);
    // The editor's text is fetched while the capture is built, on the calling thread; the writer
    // gets only the finished string.
    queue([text = m_editor_text(), sequence](RecoveryWriter& writer) { writer.write(text, sequence); });
}

void UnsavedWorkKeeper::after_pending_writes(std::function<void()> step) {
    if (!m_writer) {
        // Without a writer no copies are pending, so the step runs directly on the caller's
        // thread.
        step();
        return;
    }
    queue([step = std::move(step)](RecoveryWriter&) { step(); });
}

void UnsavedWorkKeeper::finish() {
    cancel_pending();
    m_unsaved = false;
    if (!m_writer) return;
    // Waits for the writes queued before it, so none of them can bring the copy back.
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer] { writer->remove(); }, Qt::BlockingQueuedConnection);
    // The writer is deleted as its thread ends, so the pointer is cleared after the wait. The lock
    // goes last: until the copy is gone, no other program can claim it.
    m_thread.quit();
    m_thread.wait();
    m_writer = nullptr;
    m_lock->release_and_remove();
    m_lock.reset();
}
