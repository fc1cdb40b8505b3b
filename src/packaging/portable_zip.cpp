#include "packaging/portable_zip.h"

#include "app/project_names.h"

#include "platform/failure.h"
#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <zip.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

const QString zip_title = QStringLiteral("Zip It Up");

struct ArchiveEntry {
    QString path; // on disk
    QString name; // inside the archive
};

// libzip takes UTF-8 paths on Windows and the locale's bytes elsewhere.
QByteArray path_bytes(const QString& path) {
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

std::filesystem::path filesystem_path(const QString& path) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

std::optional<std::filesystem::file_time_type> modification_time(const QString& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(filesystem_path(path), error);
    if (error) return std::nullopt;
    return time;
}

void make_folder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(filesystem_path(folder), error);
    if (error)
        throw os_failure(QStringLiteral("create the folder"), folder,
                         error.default_error_condition().value());
}

bool is_existing_file(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Top-down and depth first: a folder's files, in the order the file system lists them, before its
// subfolders. Linked folders are not entered; linked files are packed with their target's content.
void collect_folder(const QString& folder, const QString& prefix, QList<ArchiveEntry>& entries) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isReadable()) throw os_failure(QStringLiteral("list the folder"), folder, EACCES);
    const QFileInfoList listed = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QFileInfoList subfolders;
    for (const QFileInfo& info : listed) {
        if (info.isDir()) {
            if (!info.isSymLink()) subfolders.append(info);
            continue;
        }
        entries.append({info.filePath(), prefix + info.fileName()});
    }
    for (const QFileInfo& info : subfolders)
        collect_folder(info.filePath(), prefix + info.fileName() + QLatin1Char('/'), entries);
}

QList<ArchiveEntry> archive_entries(const QString& source, const QString& name, OsFamily os) {
    const QFileInfo info(source);
    if (source.isEmpty() || !info.exists())
        throw os_failure(QStringLiteral("read the program"), source, ENOENT);
    QList<ArchiveEntry> entries;
    if (info.isDir())
        collect_folder(source, info.fileName() + QLatin1Char('/'), entries);
    else
        entries.append({source, built_executable_name(name, os)});
    return entries;
}

OperationFailure zip_failure(const QString& what, const QString& path, zip_error_t* error) {
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return os_failure(what, path, zip_error_code_system(error));
    return OperationFailure(
        QStringLiteral("OSError"),
        QStringLiteral("%1: '%2'").arg(QString::fromUtf8(zip_error_strerror(error)), path),
        {QStringLiteral("While trying to %1").arg(what)});
}

// libzip only says that some source failed while it compressed; name the first file that cannot be read.
std::optional<OperationFailure> unreadable_entry(const QList<ArchiveEntry>& entries) {
    for (const ArchiveEntry& entry : entries) {
        QFile file(entry.path);
        if (!file.open(QIODevice::ReadOnly))
            return os_failure(QStringLiteral("read the file"), entry.path,
                              QFileInfo::exists(entry.path) ? EACCES : ENOENT);
    }
    return std::nullopt;
}

void remove_stale_file(const QString& path) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return;
    QFile file(path);
    if (!file.remove())
        throw OperationFailure(QStringLiteral("OSError"),
                               QStringLiteral("Could not remove '%1': %2").arg(path, file.errorString()));
}

// Owns the open archive until it is closed; an archive never closed is discarded, writing nothing.
class ArchiveWriter {
  public:
    explicit ArchiveWriter(const QString& path) : m_path(path) {
        int code = 0;
        m_zip = zip_open(path_bytes(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!m_zip) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const OperationFailure failure = zip_failure(QStringLiteral("create the archive"), path, &error);
            zip_error_fini(&error);
            throw failure;
        }
    }
    ~ArchiveWriter() {
        if (m_zip) zip_discard(m_zip);
    }
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void add_file(const ArchiveEntry& entry) {
        const QByteArray bytes = path_bytes(entry.path);
        std::time_t mtime = 0;
        zip_uint32_t attributes = 0;
#if defined(Q_OS_UNIX)
        // The mode travels so that the program stays executable when unpacked on such a system.
        struct stat status {};
        if (::stat(bytes.constData(), &status) != 0)
            throw os_failure(QStringLiteral("read the file"), entry.path, errno);
        mtime = status.st_mtime;
        attributes = static_cast<zip_uint32_t>(status.st_mode) << 16;
#else
        const QFileInfo info(entry.path);
        if (!info.exists()) throw os_failure(QStringLiteral("read the file"), entry.path, ENOENT);
        mtime = static_cast<std::time_t>(info.lastModified().toSecsSinceEpoch());
#endif
        zip_source_t* source = zip_source_file(m_zip, bytes.constData(), 0, 0);
        if (!source) throw zip_failure(QStringLiteral("read the file"), entry.path, zip_get_error(m_zip));
        const zip_int64_t index = add(entry.name, source);
        set_properties(index, mtime);
#if defined(Q_OS_UNIX)
        if (zip_file_set_external_attributes(m_zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             attributes) < 0)
            throw zip_failure(QStringLiteral("add to the archive"), entry.name, zip_get_error(m_zip));
#endif
    }

    // The bytes must stay alive until close().
    void add_bytes(const QString& name, const QByteArray& bytes, std::time_t mtime) {
        zip_source_t* source =
            zip_source_buffer(m_zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source) throw zip_failure(QStringLiteral("add to the archive"), name, zip_get_error(m_zip));
        set_properties(add(name, source), mtime);
    }

    // Compresses everything and writes the file; libzip goes through a temporary file of its own, removed
    // again when this fails.
    void close(const QList<ArchiveEntry>& entries) {
        if (zip_close(m_zip) == 0) {
            m_zip = nullptr;
            return;
        }
        zip_error_t* error = zip_get_error(m_zip);
        const int code = zip_error_code_zip(error);
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT)
            if (std::optional<OperationFailure> unreadable = unreadable_entry(entries)) throw *unreadable;
        throw zip_failure(QStringLiteral("write the archive"), m_path, error);
    }

  private:
    zip_int64_t add(const QString& name, zip_source_t* source) {
        const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw zip_failure(QStringLiteral("add to the archive"), name, zip_get_error(m_zip));
        }
        return index;
    }

    void set_properties(zip_int64_t index, std::time_t mtime) {
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(m_zip, at, ZIP_CM_DEFLATE, 9) < 0 ||
            zip_file_set_mtime(m_zip, at, mtime, 0) < 0)
            throw zip_failure(QStringLiteral("add to the archive"), m_path, zip_get_error(m_zip));
    }

    QString m_path;
    zip_t* m_zip = nullptr;
};

} // namespace

QString latest_built_exe_path(const QString& build_folder, const QString& name, const QString& current_file,
                              OsFamily os) {
    if (current_file.isEmpty()) return {};
    const QDir dist(QDir(build_folder).filePath(QStringLiteral("dist")));
    const QString executable = built_executable_name(name, os);
    const QString one_folder = dist.filePath(name + QLatin1Char('/') + executable);
    const QString one_file = dist.filePath(executable);
    for (const QString& candidate : {one_folder, one_file})
        if (is_existing_file(candidate)) return candidate;
    return one_folder;
}

QString package_source_for(const QString& exe_path, const QString& name) {
    if (!is_existing_file(exe_path)) return {};
    const QFileInfo exe(exe_path);
    const QString folder = exe.path();
    if (QFileInfo(folder).fileName().compare(name, Qt::CaseInsensitive) == 0) return folder;
    return exe_path;
}

QString latest_built_package_source(const QString& build_folder, const QString& name,
                                    const QString& current_file, OsFamily os) {
    return package_source_for(latest_built_exe_path(build_folder, name, current_file, os), name);
}

QString portable_zip_path(const QString& build_folder, const QString& name) {
    return QDir(build_folder).filePath(QStringLiteral("packages/") + name + QStringLiteral("_Portable.zip"));
}

QString prepare_portable_zip_path(const QString& build_folder, const QString& name) {
    const QString path = portable_zip_path(build_folder, name);
    const QString folder = QFileInfo(path).path();
    make_folder(folder);
    return path;
}

QByteArray portable_readme_text(const QString& name) {
    const QStringList lines = {
        name + QStringLiteral(" - Portable Package"),
        QString(60, QLatin1Char('=')),
        QString(),
        QStringLiteral("1. Extract the entire ZIP file to a folder."),
        QStringLiteral("2. Open the ") + name + QStringLiteral(" folder if one is shown."),
        QStringLiteral("3. Double-click ") + name + QStringLiteral(".exe to run the program."),
        QString(),
        QStringLiteral("No installation is required. Keep all extracted files together."),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

std::optional<ZipRefusal> portable_zip_refusal(const ZipRequest& request) {
    if (!request.workflow_build_passed)
        return ZipRefusal{
            ZipRefusalReason::build_not_passed, ZipRefusalBox::information,
            QStringLiteral("Complete Step 2 First"),
            QStringLiteral("Please complete Step 2 — Build Program successfully before creating the "
                           "portable ZIP.")};
    if (request.operation_running)
        return ZipRefusal{ZipRefusalReason::operation_running, ZipRefusalBox::information,
                          QStringLiteral("Operation Running"),
                          QStringLiteral("%1 is already in progress.").arg(request.operation_name)};
    if (!is_existing_file(request.current_file))
        return ZipRefusal{ZipRefusalReason::no_project, ZipRefusalBox::warning, zip_title,
                          QStringLiteral("Open and save a project before creating a portable ZIP.")};

    const QString exe =
        latest_built_exe_path(request.build_folder, request.name, request.current_file, request.os);
    const QString source = package_source_for(exe, request.name);
    if (source.isEmpty() || !QFileInfo::exists(source) || !is_existing_file(exe))
        return ZipRefusal{
            ZipRefusalReason::no_build, ZipRefusalBox::warning, zip_title,
            QStringLiteral("No completed EXE build was found.\n\nPress Build Program first, wait for "
                           "it to finish, then press Zip It Up!")};

    const auto exe_time = modification_time(exe);
    const auto project_time = modification_time(request.current_file);
    if (exe_time && project_time && *exe_time < *project_time)
        return ZipRefusal{
            ZipRefusalReason::source_newer, ZipRefusalBox::warning, zip_title,
            QStringLiteral("The project source is newer than the completed EXE.\n\nBuild the EXE "
                           "again before creating the ZIP package.")};
    return std::nullopt;
}

PortableZipResult create_portable_zip(const QString& source, const QString& archive_path, const QString& name,
                                      OsFamily os) {
    const QString temporary = archive_path + QStringLiteral(".tmp");
    const QString folder = QFileInfo(archive_path).path();
    make_folder(folder);
    remove_stale_file(temporary);

    const QList<ArchiveEntry> entries = archive_entries(source, name, os);
    const QByteArray readme = portable_readme_text(name);
    try {
        ArchiveWriter writer(temporary);
        for (const ArchiveEntry& entry : entries)
            writer.add_file(entry);
        writer.add_bytes(QString::fromLatin1(PORTABLE_README_NAME), readme, std::time(nullptr));
        writer.close(entries);
        replace_file(temporary, archive_path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    return {archive_path, static_cast<int>(entries.size()) + 1, QFileInfo(archive_path).size()};
}
