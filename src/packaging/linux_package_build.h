#pragma once

#include "packaging/linux_package.h"
#include "platform/child_process.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CancelFlag;

// Everything the worker needs, fixed on the GUI thread before it starts.
struct LinuxPackageJob {
    // A one-folder build's program folder (copied whole) or a one-file build's executable.
    QString program_path;
    bool program_is_folder = true;
    QString icon_path;               // a PNG shown in the menu; none when it does not exist
    QString output_folder;           // the package goes here
    QString dpkg_deb;                // its full path
    QProcessEnvironment environment; // where dpkg, dpkg-shlibdeps and gzip are looked for
    // The architecture, Depends and Installed-Size are worked out by the worker.
    LinuxPackageTexts texts;
    // Cancel ends the running tool with its process group; no step begins after it, and no partial
    // package is left.
    std::shared_ptr<CancelFlag> cancel;
};

struct LinuxPackageResult {
    ChildOutcome outcome = ChildOutcome::error; // of dpkg-deb, error when the tree could not be laid
                                                // out, cancelled when Cancel came first
    QString package_path;                       // where the package is when dpkg-deb succeeded
    QString steps;                              // what was done, as the progress told it
    ChildProcessResult build;                   // dpkg-deb's own result
    QString error;                              // why it failed, for outcome error
};

inline constexpr int LINUX_PACKAGE_TIMEOUT_MS = 600 * 1000;

// The package's compression: xz, as dpkg-deb makes it by default, at its fastest level. dpkg-deb's own
// level 6 took most of a package's time (10 to 15 s for a 17 MB program, 25 to 35 s for a 39 MB one,
// against 2 s and 4 s) for a package only 10 to 15 percent smaller.
inline const QStringList LINUX_PACKAGE_COMPRESSION = {QStringLiteral("-Zxz"), QStringLiteral("-z0")};

// What the worker says as it goes, called on the worker's thread: each piece of console text as soon
// as it is known. `step` is true for the line naming a step that begins now ("Copying the program…").
using LinuxPackageProgress = std::function<void(const QString& text, bool step)>;

// Lays the package tree out in a temporary folder inside the output folder, works out the
// architecture and the libraries the program needs, and runs
// "dpkg-deb --root-owner-group --build" into a temporary name that replaces the package when
// complete; `progress`, when given, hears every step as it begins. Blocking: run it on a worker.
// Never throws.
LinuxPackageResult make_linux_package(const LinuxPackageJob& job, const LinuxPackageProgress& progress = {});

// The value of "shlibs:Depends=" in dpkg-shlibdeps's output, empty when there is none.
QString shlibs_depends_value(const QString& output);
