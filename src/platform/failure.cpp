/*
 * Carries an error from the call that failed to the text that reports it. os_failure words an
 * errno value as an OperationFailure, and describe_failure later turns a caught exception into
 * kind, message and full text. An OperationFailure keeps its own kind and chain, while other
 * standard exceptions are named after their C++ type.
 */
#include "platform/failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

namespace {

QString demangled_type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so std::free has to release it, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
}

QString os_error_kind(int error_number) {
    switch (error_number) {
    case ENOENT:
        return QStringLiteral("FileNotFoundError");
    case EEXIST:
        return QStringLiteral("FileExistsError");
    case EACCES:
    case EPERM:
        return QStringLiteral("PermissionError");
    case EISDIR:
        return QStringLiteral("IsADirectoryError");
    case ENOTDIR:
        return QStringLiteral("NotADirectoryError");
    default:
        return QStringLiteral("OSError");
    }
}

} // namespace

// The base class is built before the members, so the message is converted while it is still whole;
// only then is it moved away.
OperationFailure::OperationFailure(QString kind, QString message, QStringList chain)
    : std::runtime_error(message.toStdString()), m_kind(std::move(kind)), m_message(std::move(message)),
      m_chain(std::move(chain)) {}

OperationFailure os_failure(const QString& what, const QString& path, int error_number) {
    // Zero means no error number is known, so the text carries no "[Errno ...]" part and there is
    // no chain.
    if (error_number == 0)
        return OperationFailure(QStringLiteral("OSError"), QStringLiteral("%1: '%2'").arg(what, path));
    const QString reason = QString::fromLocal8Bit(std::strerror(error_number));
    // With "replace the file", "/a" and EACCES (13 on Linux), the kind is PermissionError and the
    // message "[Errno 13] Permission denied: '/a'".
    return OperationFailure(os_error_kind(error_number),
                            QStringLiteral("[Errno %1] %2: '%3'").arg(error_number).arg(reason, path),
                            {QStringLiteral("While trying to %1").arg(what)});
}

FailureDescription describe_failure(const std::exception& failure) {
    FailureDescription description;
    QStringList lines;
    if (const auto* known = dynamic_cast<const OperationFailure*>(&failure)) {
        description.kind = known->kind();
        description.message = known->message();
        lines = known->chain();
    } else {
        // typeid on a reference gives the type actually thrown, not std::exception.
        description.kind = demangled_type_name(typeid(failure));
        description.message = QString::fromUtf8(failure.what());
    }
    lines << QStringLiteral("%1: %2").arg(description.kind, description.message);
    description.full = lines.join(QLatin1Char('\n'));
    return description;
}

FailureDescription describe_failure(const std::exception_ptr& failure) {
    try {
        // A null pointer skips the rethrow and ends in the unknown text below, as does a thrown
        // object not derived from std::exception.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return describe_failure(known);
    } catch (...) {
    }
    FailureDescription unknown{QStringLiteral("UnknownError"), QStringLiteral("an unknown failure"), {}};
    unknown.full = QStringLiteral("UnknownError: an unknown failure");
    return unknown;
}
