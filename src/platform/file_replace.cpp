/*
 * Puts one file in the place of another with a single system call per platform, and throws an
 * OperationFailure when that call fails. Windows error codes are translated to errno values first,
 * because os_failure picks its kind and wording from errno.
 */
#include "platform/file_replace.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {

#if defined(Q_OS_WIN)
// A file held open or locked by another process becomes EACCES and so is reported as
// PermissionError; codes not listed become EIO, which ends up as a plain OSError.
int errno_from_windows_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}
#endif

} // namespace

// QFile::rename refuses to overwrite an existing target, so go to the system call.
void replace_file(const QString& source, const QString& target) {
#if defined(Q_OS_WIN)
    const QString native_source = QDir::toNativeSeparators(source);
    const QString native_target = QDir::toNativeSeparators(target);
    // MOVEFILE_COPY_ALLOWED is not passed, so a target on another volume fails instead of becoming
    // a copy and a delete.
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(native_source.utf16()),
                     reinterpret_cast<const wchar_t*>(native_target.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw os_failure(QStringLiteral("replace the file"), native_target,
                         errno_from_windows_error(GetLastError()));
#else
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw os_failure(QStringLiteral("replace the file"), target, errno);
#endif
}
