#pragma once

#include "app/app_paths.h"
#include "platform/host_system.h"

#include <QString>

#include <exception>

// The plain-text event log: one UTF-8 file per local day in LOGS_DIR, only ever appended to.
// Each record: "[YYYY-mm-dd HH:MM:SS] title", the details (trailing white space removed) when there
// are any, and a line of 72 hyphens.
class EventLog final {
  public:
    EventLog(AppPaths paths, HostSystem host) : m_paths(std::move(paths)), m_host(std::move(host)) {}

    // Returns the path of today's log. A failure to make the data folders is thrown; a failure to
    // write the record is ignored.
    QString log_event(const QString& title, const QString& details = {}) const;
    QString log_exception(const QString& title, const std::exception& failure) const;
    QString log_exception(const QString& title, const std::exception_ptr& failure) const;

    QString log_file_for(const QDate& day) const;

  private:
    AppPaths m_paths;
    HostSystem m_host;
};

// The record text as appended, with LF line ends.
QString event_log_record(const QDateTime& when, const QString& title, const QString& details);
