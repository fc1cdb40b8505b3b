/*
 * Formats events as text records and appends them to a log file named after the day. The exception
 * overloads turn a failure into its full description and go through log_event, which makes the
 * folders, picks the file and writes.
 */
#include "app/event_log.h"

#include "platform/failure.h"

#include <QFile>

namespace {

// Only the end is trimmed, so the indentation of the first line of the details survives.
QString without_trailing_white_space(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString event_log_record(const QDateTime& when, const QString& title, const QString& details) {
    QString record =
        QStringLiteral("[%1] %2\n").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), title);
    const QString trimmed = without_trailing_white_space(details);
    // The test is on the untrimmed details: white space alone still adds an empty line, while no
    // details add none.
    if (!details.isEmpty()) record += trimmed + QLatin1Char('\n');
    record += QString(72, QLatin1Char('-')) + QLatin1Char('\n');
    return record;
}

QString EventLog::log_file_for(const QDate& day) const {
    return m_paths.logs_dir + QLatin1Char('/') + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

QString EventLog::log_event(const QString& title, const QString& details) const {
    ensure_app_folders(m_paths);
    // The file's date and the record's time are read from the clock separately.
    const QString path = log_file_for(m_host.now().date());
    const QString record = event_log_record(m_host.now(), title, details);
    QFile file(path);
    // Line ends are converted explicitly and the file is opened without Text mode, so they are not
    // translated twice.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(with_platform_line_ends(record, m_host.os_family).toUtf8());
    return path;
}

QString EventLog::log_exception(const QString& title, const std::exception& failure) const {
    return log_event(title, describe_failure(failure).full);
}

QString EventLog::log_exception(const QString& title, const std::exception_ptr& failure) const {
    return log_event(title, describe_failure(failure).full);
}
