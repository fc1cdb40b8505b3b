#pragma once

#include "app/recovery_copy.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class InstanceLock;
class ProjectFiles;
class UnsavedWorkKeeper;
class Workbench;

// At start-up: finds the recovery copies of programs that did not close normally and asks, one copy
// at a time, whether to restore it into the editor, discard it, or keep it for the next start. A copy
// whose program still runs is left alone; a damaged or foreign one is set aside and logged.
class RecoveryOffer final : public QObject {
    Q_OBJECT
  public:
    RecoveryOffer(Workbench& workbench, ProjectFiles& files, UnsavedWorkKeeper& keeper, QString folder,
                  QObject* parent = nullptr);
    ~RecoveryOffer() override;

    // Reads the copies on a worker, then asks on the window's thread.
    void offer_left_copies();

    struct Found {
        QString stem;
        QString path;
        std::optional<RecoveryCopy> copy;
        QString problem;
        QString disk_sha256_now; // the project file's digest as it is today
    };

  Q_SIGNALS:
    void finished(); // every question answered, or nothing to ask

  private:
    void answer_all(std::vector<Found> found);
    // False when the answer ends the questions (a copy was restored).
    bool ask_about(const Found& found);
    void set_aside(const Found& found);
    void let_go(const QString& stem);

    Workbench& m_workbench;
    ProjectFiles& m_files;
    UnsavedWorkKeeper& m_keeper;
    QString m_folder;
    std::map<QString, std::unique_ptr<InstanceLock>> m_claimed; // stem → the lock of a program gone
};

// The question for one copy; the disk note appears when the project file changed or went since.
QString recovery_question_text(const RecoveryCopy& copy, const QString& disk_sha256_now);
