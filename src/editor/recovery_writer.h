#pragma once

#include "app/recovery_copy.h"

#include <QObject>
#include <QString>

#include <atomic>

// Writes and removes one recovery copy on a thread of its own, in the order it is asked to, so that
// a large text never holds up the window and a removal is never overtaken by an older write.
class RecoveryWriter final : public QObject {
    Q_OBJECT
  public:
    explicit RecoveryWriter(QString copy_path) : m_copy_path(std::move(copy_path)) {}

    // Each runs on the writer's thread (queued from the window's).
    void set_project(const QString& project); // digests the file as it is on disk now
    void set_project(const QString& project, const QString& disk_sha256);
    // Skipped when a later write is already queued: only the newest text matters.
    void write(const QString& text, quint64 sequence);
    void remove();

    std::atomic<quint64> latest_sequence{0};

  Q_SIGNALS:
    void write_failed(const QString& error);

  private:
    QString m_copy_path;
    QString m_project;
    QString m_disk_sha256;
};
