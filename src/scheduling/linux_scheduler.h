#pragma once

#include "scheduling/linux_schedule.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Registers, lists and removes this program's jobs with systemctl or crontab, found on the PATH of
// `environment`. Every call blocks while the tools run: callers keep it off the GUI thread.
class LinuxSchedulerTools final {
  public:
    // `home_dir` is the user's home; the systemd units go under $XDG_CONFIG_HOME or its ".config".
    LinuxSchedulerTools(QProcessEnvironment environment, QString home_dir);

    // A systemd user timer when `systemctl --user` answers, else crontab when it is installed.
    std::optional<LinuxScheduler> detect() const;

    struct Outcome {
        bool ok = false;
        bool refused = false; // a tool ran and failed, its messages in the transcript
        QString transcript;   // each command run and what it printed, for the console
        QString error;        // when not ok: why, in one line
    };
    Outcome add(LinuxScheduler scheduler, const LinuxJob& job) const;
    Outcome remove(LinuxScheduler scheduler, const QString& task_name) const;

    struct Listing {
        QList<ScheduledJob> jobs;
        QString error; // empty when the jobs could be read
    };
    Listing list(LinuxScheduler scheduler) const;

    QString systemd_unit_folder() const;

  private:
    struct Crontab {
        QByteArray text;
        QString error;
    };
    Crontab read_crontab(Outcome& outcome) const;
    bool run(Outcome& outcome, const QString& tool, const QStringList& arguments,
             const QByteArray& input = {}) const;
    Outcome add_timer(const LinuxJob& job) const;
    Outcome add_crontab_line(const LinuxJob& job) const;

    QProcessEnvironment m_environment;
    QString m_home_dir;
};
