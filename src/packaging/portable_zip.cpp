/*
 * Finds the built program, decides whether it may be packed, and writes it with a read-me into one
 * ZIP. Lookup goes from project name to executable to package source, and the refusal check uses
 * that same path before any packing. Packing lists and measures all files first, then streams
 * their compressed pieces from worker threads through a single writer into a temporary file, which
 * replaces the archive only once complete. Entries and pieces are matched by position alone, so
 * both lists have to keep the same order.
 */
#include "packaging/portable_zip.h"

#include "app/platform_wording.h"
#include "app/project_names.h"
#include "packaging/deflate_piece.h"
#include "packaging/parallel_deflate.h"
#include "packaging/zip_format_writer.h"

#include "platform/failure.h"
#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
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

// Windows paths go through wide characters and others through Qt's file name encoding, so that
// names beyond ASCII reach the standard library intact.
std::filesystem::path filesystem_path(const QString& path) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The error_code overload keeps a missing or unreadable file from throwing; the caller gets no
// value and decides what that means.
std::optional<std::filesystem::file_time_type> modification_time(const QString& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(filesystem_path(path), error);
    if (error) return std::nullopt;
    return time;
}

void make_folder(const QString& folder) {
    std::error_code error;
    // A folder that already exists is not an error here, so repeated calls are harmless.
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
    // QDir returns an empty list for a folder it cannot read, so without this check its files
    // would be left out of the archive without a word.
    if (!QFileInfo(folder).isReadable()) throw os_failure(QStringLiteral("list the folder"), folder, EACCES);
    const QFileInfoList listed = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QFileInfoList subfolders;
    for (const QFileInfo& info : listed) {
        if (info.isDir()) {
            // isDir() follows links, so a linked folder arrives here too. Skipping it keeps a link
            // that points back to a parent from recursing endlessly.
            if (!info.isSymLink()) subfolders.append(info);
            continue;
        }
        entries.append({info.filePath(), prefix + info.fileName()});
    }
    // The prefix grows by one folder name per level: "App/" with subfolder "lib" holding "x.so"
    // gives "App/lib/x.so". ZIP names use forward slashes on every system. A folder without files
    // adds no entry.
    for (const QFileInfo& info : subfolders)
        collect_folder(info.filePath(), prefix + info.fileName() + QLatin1Char('/'), entries);
}

QList<ArchiveEntry> archive_entries(const QString& source, const QString& name, OsFamily os) {
    const QFileInfo info(source);
    if (source.isEmpty() || !info.exists())
        throw os_failure(QStringLiteral("read the program"), source, ENOENT);
    QList<ArchiveEntry> entries;
    // A folder keeps its own name as the archive's top level, so everything unpacks into one
    // place; a lone executable sits at the root.
    if (info.isDir())
        collect_folder(source, info.fileName() + QLatin1Char('/'), entries);
    else
        entries.append({source, built_executable_name(name, os)});
    return entries;
}

void remove_stale_file(const QString& path) {
    // exists() follows links and reports a dangling one as missing, so the link itself is tested
    // as well.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return;
    QFile file(path);
    if (!file.remove())
        throw OperationFailure(QStringLiteral("OSError"),
                               QStringLiteral("Could not remove '%1': %2").arg(path, file.errorString()));
}

// What the archive records of one file, measured before anything is written.
ZipEntryInfo measured_entry(const ArchiveEntry& entry) {
    ZipEntryInfo info;
    info.name = entry.name.toUtf8();
#if defined(Q_OS_UNIX)
    // The mode travels so that the program stays executable when unpacked on such a system.
    struct stat status {};
    // stat follows links, so size, mode and time belong to the target, whose content is what gets
    // packed.
    if (::stat(QFile::encodeName(entry.path).constData(), &status) != 0)
        throw os_failure(QStringLiteral("read the file"), entry.path, errno);
    info.mtime = status.st_mtime;
    info.unix_mode = static_cast<quint32>(status.st_mode);
    info.expected_size = static_cast<qint64>(status.st_size);
#else
    const QFileInfo file(entry.path);
    if (!file.exists()) throw os_failure(QStringLiteral("read the file"), entry.path, ENOENT);
    info.mtime = static_cast<std::time_t>(file.lastModified().toSecsSinceEpoch());
    info.expected_size = file.size();
#endif
    return info;
}

// Pulls pieces until the one marked last, which leaves the source at the first piece of the
// following entry. Checksum and sizes are summed on the way and handed over at the end, since they
// are known only after compression. An empty file still delivers one piece, so the loop ends for
// it too.
void write_entry(ZipFormatWriter& writer, const ZipEntryInfo& info,
                 const std::function<ParallelDeflate::Piece()>& next) {
    writer.begin_entry(info);
    DeflatedTotals totals;
    for (bool last = false; !last;) {
        const ParallelDeflate::Piece piece = next();
        writer.write_data(piece.deflated.bytes.data(), piece.deflated.bytes.size());
        totals.add(piece.deflated);
        last = piece.last_of_file;
    }
    writer.end_entry(totals.crc, totals.compressed_size, totals.size);
}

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
    // This path may not exist; callers have to test it, as package_source_for does by returning an
    // empty source.
    return one_folder;
}

QString package_source_for(const QString& exe_path, const QString& name) {
    if (!is_existing_file(exe_path)) return {};
    const QFileInfo exe(exe_path);
    const QString folder = exe.path();
    // For the name "App", "dist/app/App" yields the folder "dist/app", while "dist/App" has the
    // parent "dist" and yields the executable alone.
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

QByteArray portable_readme_text(const QString& name, OsFamily os) {
    const QStringList lines = {
        name + QStringLiteral(" - Portable Package"),
        QString(60, QLatin1Char('=')),
        QString(),
        QStringLiteral("1. Extract the entire ZIP file to a folder."),
        QStringLiteral("2. Open the ") + name + QStringLiteral(" folder if one is shown."),
        worded(wording::zip_readme_start_line, os).arg(name),
        QString(),
        QStringLiteral("No installation is required. Keep all extracted files together."),
    };
    // join() puts line feeds only between lines, so the last one is added separately.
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
    // Tested before the lookup, which returns an empty path without a project and would make this
    // case look like a missing build.
    if (!is_existing_file(request.current_file))
        return ZipRefusal{ZipRefusalReason::no_project, ZipRefusalBox::warning, zip_title,
                          QStringLiteral("Open and save a project before creating a portable ZIP.")};

    const QString exe =
        latest_built_exe_path(request.build_folder, request.name, request.current_file, request.os);
    const QString source = package_source_for(exe, request.name);
    if (source.isEmpty() || !QFileInfo::exists(source) || !is_existing_file(exe))
        return ZipRefusal{ZipRefusalReason::no_build, ZipRefusalBox::warning, zip_title,
                          worded(wording::zip_no_build, request.os)};

    const auto exe_time = modification_time(exe);
    const auto project_time = modification_time(request.current_file);
    // Only a strictly older executable is refused: built at 10:00 and saved at 10:05 fails, equal
    // times pass. When either time cannot be read, the comparison is skipped.
    if (exe_time && project_time && *exe_time < *project_time)
        return ZipRefusal{ZipRefusalReason::source_newer, ZipRefusalBox::warning, zip_title,
                          worded(wording::zip_source_newer, request.os)};
    return std::nullopt;
}

PortableZipResult create_portable_zip(const QString& source, const QString& archive_path, const QString& name,
                                      OsFamily os, int workers, const std::function<bool()>& cancelled) {
    // Sits beside the archive, so the final replacement stays within one folder.
    const QString temporary = archive_path + QStringLiteral(".tmp");
    const QString folder = QFileInfo(archive_path).path();
    make_folder(folder);
    remove_stale_file(temporary);

    const QList<ArchiveEntry> entries = archive_entries(source, name, os);
    QList<ZipEntryInfo> infos;
    QList<ParallelDeflate::File> files;
    // Both lists are filled in one pass, so the nth info meets the nth file's pieces. The size
    // measured here also fixes how the file is cut into jobs.
    for (const ArchiveEntry& entry : entries) {
        infos.append(measured_entry(entry));
        files.append({entry.path, infos.back().expected_size});
    }
    const QByteArray readme = portable_readme_text(name, os);
    ZipEntryInfo readme_info;
    readme_info.name = QByteArray(PORTABLE_README_NAME);
    readme_info.mtime = std::time(nullptr);
    readme_info.expected_size = readme.size();
    qint64 archive_size = 0;
    try {
        ZipFormatWriter writer(temporary);
        {
            // The inner block ends the workers before the read-me is written. If an entry throws,
            // unwinding joins them and destroys the writer before the handler below removes the
            // temporary file.
            ParallelDeflate pieces(files, workers);
            for (const ZipEntryInfo& info : infos)
                write_entry(writer, info, [&pieces, &cancelled] {
                    // Asked before waiting for each piece of the program's files. The read-me and
                    // the final steps do not ask, so a cancel after the last piece no longer stops
                    // the packing.
                    if (cancelled && cancelled())
                        throw OperationFailure(QStringLiteral("Cancelled"),
                                               QStringLiteral("Cancelled by user"));
                    return pieces.next();
                });
        }
        PieceDeflater deflater;
        // The read-me is compressed on this thread as a single piece marked last, so write_entry
        // calls this function exactly once.
        write_entry(writer, readme_info, [&] {
            return ParallelDeflate::Piece{
                deflater.deflate(reinterpret_cast<const unsigned char*>(readme.constData()),
                                 static_cast<size_t>(readme.size()), true),
                true};
        });
        // The archive has to be finished before it takes the final name, or an incomplete file
        // would replace the previous one.
        archive_size = writer.finish();
        replace_file(temporary, archive_path);
    } catch (...) {
        // Covers every failure since the writer was opened, cancelling and a failed replacement
        // included; the original exception then continues to the caller.
        QFile::remove(temporary);
        throw;
    }
    // The extra one is the read-me: 12 program files give 13 entries.
    return {archive_path, static_cast<int>(entries.size()) + 1, archive_size};
}
