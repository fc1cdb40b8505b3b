#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class InstanceLock;
class RecoveryWriter;

// Keeps a recovery copy of the editor's text while it holds unsaved changes: written a little after
// typing pauses (and at least every half minute while it goes on), removed once nothing is unsaved
// or the program closes normally.
class UnsavedWorkKeeper final : public QObject {
    Q_OBJECT
  public:
    static constexpr int QUIET_MS = 2000;    // after the last edit
    static constexpr int LONGEST_MS = 30000; // while edits go on

    // `editor_text` is read on the window's thread when a copy is due.
    UnsavedWorkKeeper(QString folder, std::function<QString()> editor_text, QObject* parent = nullptr);
    ~UnsavedWorkKeeper() override;

    // Takes this program's lock in the folder; until then nothing is written. False when the folder
    // cannot be made or locked: the program runs on, without copies.
    bool start();
    const QString& stem() const { return m_stem; }
    QString copy_path() const;

    // The project behind the editor, and whether it holds unsaved changes (after every change of either).
    void project_state_changed(const QString& project, bool unsaved);
    void text_changed();
    // Restored work keeps the digest its copy was taken against, so the next offer still compares with it.
    void adopt(const QString& project, const QString& disk_sha256);
    // A copy now, not after the pause.
    void write_now();
    // `step` runs on the writer's thread once the copies asked for so far are written.
    void after_pending_writes(std::function<void()> step);
    // The program closes normally: the copy and the lock go.
    void finish();

  Q_SIGNALS:
    void write_failed(const QString& error);

  private:
    void queue(std::function<void(RecoveryWriter&)> step);
    void cancel_pending();

    QString m_folder;
    QString m_stem;
    std::function<QString()> m_editor_text;
    std::unique_ptr<InstanceLock> m_lock;
    QThread m_thread;
    RecoveryWriter* m_writer = nullptr; // lives on m_thread
    QTimer m_quiet;
    QTimer m_longest;
    QString m_project;
    bool m_unsaved = false;
    quint64 m_sequence = 0;
};
