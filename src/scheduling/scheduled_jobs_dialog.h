#pragma once

#include "scheduling/linux_schedule.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// "Scheduled Jobs": the jobs this program scheduled on Linux, each with its schedule, and Remove for
// the chosen one. It only shows; removing is the owner's business.
class ScheduledJobsDialog final : public QDialog {
  public:
    // `kept_in` says where the jobs live ("systemd user timers", "your crontab").
    ScheduledJobsDialog(QWidget* owner, const QString& kept_in);

    // Called with the chosen job's task name when Remove is pressed.
    std::function<void(const QString& task_name)> remove_job;

    void show_jobs(const QList<ScheduledJob>& jobs);
    void set_status(const QString& text);

  private:
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_remove = nullptr;
};
