#include "app/atomic_write.h"

#include "platform/failure.h"
#include "platform/file_replace.h"
#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void write_all(QFileDevice& file, const QByteArray& bytes) {
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw os_failure(QStringLiteral("write the file"), native_path(file.fileName()), errno);
}

// The data is on disk before the rename makes it visible. Some file systems cannot sync; the rename
// is still atomic there, so that alone is no reason to fail the save.
void sync_to_disk(QFileDevice& file) {
#if defined(Q_OS_WIN)
    _commit(file.handle());
#else
    ::fsync(file.handle());
#endif
}

// The saved file keeps the permissions of the one it replaces; a new one gets rw-r--r-- whatever the
// umask says, rather than the owner-only mode temporary files are made with. Best effort, like the sync.
void set_saved_permissions(QFileDevice& file, const QString& target) {
#if defined(Q_OS_WIN)
    if (QFileInfo::exists(target)) {
        file.setPermissions(QFile::permissions(target));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
#else
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) mode = existing.st_mode & 07777;
    ::fchmod(file.handle(), mode);
#endif
}

void make_folder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return;
    errno = 0;
    if (!QDir().mkpath(folder))
        throw os_failure(QStringLiteral("create the folder"), native_path(folder), errno ? errno : EEXIST);
}

} // namespace

void atomic_write_json(const AppPaths& paths, const QString& path, const Json& data, OsFamily os) {
    ensure_app_folders(paths);
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw os_failure(QStringLiteral("write the file"), native_path(temporary), errno);
    write_all(file, json_file_text(data, os));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw os_failure(QStringLiteral("write the file"), native_path(temporary));
    replace_file(temporary, path);
}

void atomic_write_text(const QString& path, const QString& text) {
    atomic_write_bytes(path, text.toUtf8());
}

void atomic_write_bytes(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    make_folder(folder);

    QTemporaryFile temporary(folder + QStringLiteral("/.brelvik_save_XXXXXX.tmp"));
    temporary.setAutoRemove(false);
    errno = 0;
    if (!temporary.open())
        throw os_failure(QStringLiteral("create a temporary file in"), native_path(folder), errno);

    const QString temporary_name = temporary.fileName();
    try {
        write_all(temporary, bytes);
        sync_to_disk(temporary);
        set_saved_permissions(temporary, path);
        temporary.close();
        if (temporary.error() != QFileDevice::NoError)
            throw os_failure(QStringLiteral("write the file"), native_path(temporary_name));
        replace_file(temporary_name, path);
    } catch (...) {
        temporary.close();
        QFile::remove(temporary_name);
        throw;
    }
}
