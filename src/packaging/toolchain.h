#pragma once

#include "packages/interpreter_discovery.h"
#include "platform/os_family.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What a tool said when asked for its version: whether it answered with exit status 0, and its
// trimmed output (or error text, or the reason it could not run).
struct ToolProbe {
    bool ok = false;
    QString text;
};

// Whether PyInstaller answers in the separate interpreter, and what it said.
struct PyInstallerStatus {
    bool available = false;
    QString detail;
};

inline constexpr int VERSION_PROBE_TIMEOUT_SECONDS = 20;

// The interpreter command followed by "-m PyInstaller"; absent when no interpreter answers.
// Runs interpreter discovery again on every call.
std::optional<QStringList> find_pyinstaller_command(const DiscoveryContext& context);

// Asks PyInstaller for its version through the separate interpreter. Never throws.
PyInstallerStatus pyinstaller_available(const DiscoveryContext& context);
// The same, through an interpreter already found (absent: none was).
PyInstallerStatus pyinstaller_status(const DiscoveryContext& context,
                                     const std::optional<QStringList>& interpreter);

// Runs `command` (program, then its arguments) hidden, within the time-out. Never throws.
ToolProbe command_version(const DiscoveryContext& context, const QStringList& command,
                          int timeout_seconds = VERSION_PROBE_TIMEOUT_SECONDS);

// The Inno Setup publisher's web site; its pages are opened in the browser, never fetched.
inline const QString INNO_SETUP_SITE = QStringLiteral("https://jrsoftware.org");

// The Inno Setup command-line compiler: the program folders first (32-bit, then the main one; version
// 6 before 5), then the PATH. Absent when none is found.
std::optional<QString> find_inno_compiler(const QProcessEnvironment& environment, OsFamily os);

// dpkg-deb, which builds the Linux package, from the PATH. Absent when it is not there.
std::optional<QString> find_dpkg_deb(const QProcessEnvironment& environment, OsFamily os);
