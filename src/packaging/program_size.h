#pragma once

#include "app/json_file_form.h"
#include "platform/os_family.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PythonRuntime;

// How big a built program is and what makes it so, from the lists PyInstaller leaves in its work folder.

struct PackageSize {
    QString name;
    qint64 bytes = 0;
    enum class Origin {
        script,
        other_package,
        standard_library,
        libraries, // the shared libraries Python and the packages load
        python,
    } origin = Origin::other_package;
    // A package another package pulls in can be left out; Python's own parts and the script's imports
    // cannot.
    bool can_leave_out() const { return origin == Origin::other_package; }
    bool operator==(const PackageSize&) const = default;
};

struct ProgramSize {
    qint64 bytes = 0; // on disk: the one file, or the whole folder
    int files = 0;
    bool one_file = false;
    QList<PackageSize> largest; // the ten largest, largest first
    bool operator==(const ProgramSize&) const = default;
};

inline constexpr int LARGEST_PACKAGES_SHOWN = 10;

// Groups PyInstaller's entries (name inside the program, source path, kind) by the package they
// belong to; Python modules count at the size of their source file. Largest first.
QList<PackageSize> package_sizes(const QList<QStringList>& entries, const QStringList& script_imports,
                                 const QStringList& standard_library);

// The program as built (the executable of a one-file build, or the folder of a one-folder one), with
// its ten largest packages read from `work_folder` (PyInstaller's --workpath for this program).
ProgramSize measure_program(PythonRuntime& python, const QString& exe_path, bool one_file,
                            const QString& work_folder, const QStringList& script_imports);

// Why a package is in the program: "imported by the script", "pulled in by another package", ...
QString origin_text(PackageSize::Origin origin);

// "12.3 MB", "456 KB".
QString size_text(qint64 bytes);

// The console's account of the size: total, the largest packages, the size before the last change of
// the packages left out when there was one, and how to leave one out.
QString program_size_text(const ProgramSize& size, std::optional<qint64> before_leaving_out,
                          const QStringList& left_out);
// The summary's short form: size and the three largest.
QString program_size_summary(const ProgramSize& size);

// The size of the last build, kept in its build folder to tell before from after.
struct RecordedSize {
    qint64 bytes = 0;
    QStringList left_out;
};
std::optional<RecordedSize> load_recorded_size(const QString& build_folder);
// Throws OperationFailure.
void record_size(const QString& build_folder, const RecordedSize& size, OsFamily os);
