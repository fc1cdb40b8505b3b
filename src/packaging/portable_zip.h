#pragma once

#include "platform/os_family.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Zip It Up!: the program that Build Program produced, packed into one portable ZIP with a short read-me.
// Everything here runs without a window; the controller shows the refusals and the outcome.

// With no project file: empty. Otherwise the first existing of dist/{name}/{exe} (one-folder build) and
// dist/{exe} (one-file build), where {exe} follows built_executable_name; the first when neither exists.
QString latest_built_exe_path(const QString& build_folder, const QString& name, const QString& current_file,
                              OsFamily os);

// What goes into the archive for a given executable: the folder holding it when that folder's name is
// {name} in any letter case, else the executable alone; empty when the executable is empty or missing.
QString package_source_for(const QString& exe_path, const QString& name);

// package_source_for applied to latest_built_exe_path.
QString latest_built_package_source(const QString& build_folder, const QString& name,
                                    const QString& current_file, OsFamily os);

// "{build_folder}/packages/{name}_Portable.zip".
QString portable_zip_path(const QString& build_folder, const QString& name);

// Makes the "packages" folder (with missing parents) and returns portable_zip_path.
// Throws OperationFailure when the folder cannot be made.
QString prepare_portable_zip_path(const QString& build_folder, const QString& name);

// The read-me's exact bytes: UTF-8, line feeds only, the last line ended too. Its steps start the
// program the way `os` does.
QByteArray portable_readme_text(const QString& name, OsFamily os);

inline constexpr const char* PORTABLE_README_NAME = "README_FIRST.txt";

enum class ZipRefusalReason { build_not_passed, operation_running, no_project, no_build, source_newer };
enum class ZipRefusalBox { information, warning };

// Why Zip It Up! does not start, with the box to show.
struct ZipRefusal {
    ZipRefusalReason reason;
    ZipRefusalBox box;
    QString title;
    QString text;
};

struct ZipRequest {
    bool workflow_build_passed = false;
    bool operation_running = false;
    QString operation_name;
    QString current_file; // the project file, empty when none is open
    QString build_folder;
    QString name; // the safe project name
    OsFamily os = host_os_family();
};

// The checks before the worker starts, in order; the first that fails is the refusal. Reads the file
// system (existence and modification times) but changes nothing.
std::optional<ZipRefusal> portable_zip_refusal(const ZipRequest& request);

struct PortableZipResult {
    QString archive_path;
    int entry_count = 0; // the read-me included
    qint64 archive_size = 0;
};

// The worker's step. Writes "{archive_path}.tmp" (removing a stale one first) with the program folder's
// files in walk order, or the lone executable as built_executable_name, then the read-me, all Deflate
// (ZIP_DEFLATE_LEVEL, as small as zlib's level 9) with their modification times and Unix modes, and
// renames it over archive_path. Makes the archive's folder when missing. Compresses on `workers` threads,
// one per core when 0. Throws OperationFailure; archive_path is then untouched and no ".tmp" is left.
// `cancelled`, when given, is asked between pieces; once it says yes the packing stops that way too.
PortableZipResult create_portable_zip(const QString& source, const QString& archive_path, const QString& name,
                                      OsFamily os, int workers = 0,
                                      const std::function<bool()>& cancelled = {});
