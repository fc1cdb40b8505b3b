#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>

// A failure passed on to a caller: its kind (e.g. "OSError", "ValueError"), its message and,
// where known, the chain of steps that led to it. The event log writes the chain first and the
// line "{kind}: {message}" last, which is all that readers of the log rely on.
class OperationFailure final : public std::runtime_error {
  public:
    OperationFailure(QString kind, QString message, QStringList chain = {});

    const QString& kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QStringList& chain() const { return m_chain; }

  private:
    QString m_kind;
    QString m_message;
    QStringList m_chain;
};

// A failure with an operating-system cause, worded the way users know from Python tools:
// "[Errno 13] Permission denied: '/path'" when the error number is known.
OperationFailure os_failure(const QString& what, const QString& path, int error_number = 0);

struct FailureDescription {
    QString kind;
    QString message;
    QString full; // chain lines, then "{kind}: {message}"
};

FailureDescription describe_failure(const std::exception& failure);
FailureDescription describe_failure(const std::exception_ptr& failure);
