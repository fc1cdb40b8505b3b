#pragma once

#include <QString>

#include <optional>

// The Debian package of a built program: its name, version, file names and the texts it carries.
// Everything here runs without a window or a child process; linux_package_build.h lays out the tree
// and runs the tools.

// Debian's rules for a package name: lower case letters, digits and "+-.", at least two characters,
// starting with a letter or digit. Each run of other characters becomes one "-"; a name that keeps
// too little becomes "python-program".
QString debian_package_name(const QString& safe_name);

// The entered version as a Debian version, "1.0" when nothing is entered. Each run of characters a
// version cannot hold becomes ".", and whatever stands before the first digit is dropped. Absent
// when no digit is left.
std::optional<QString> debian_version(const QString& entered);

// "{build_folder}/linux-package", and "{package}_{version}_{architecture}.deb" in that folder.
QString linux_package_folder_path(const QString& build_folder);
QString linux_package_file_path(const QString& package_folder, const QString& package, const QString& version,
                                const QString& architecture);

// Who the package names as its maintainer: the workbench's maker, whose domain the installer's
// publisher lines carry too.
QString linux_package_maintainer();

struct LinuxPackageTexts {
    QString package;      // as debian_package_name gives it
    QString version;      // as debian_version gives it
    QString architecture; // dpkg's name, e.g. "amd64"
    QString name;         // the safe project name
    QString executable;   // the program's file name under /opt/{package}
    QString script;       // the project file's name, e.g. "Sales Report.py"
    QString depends;      // the Depends field's value; empty leaves the field out
    qint64 installed_size_kib = 0;
    bool terminal = true; // a console program opens in a terminal from the menu
    int year = 0;         // of the copyright line
    QString date;         // of the changelog entry, in the form "date -R" writes
};

// DEBIAN/control, /usr/bin/{package}, the menu entry, the copyright file, the changelog and the
// lintian overrides; every text ends with a line feed.
QString debian_control_text(const LinuxPackageTexts& texts);
QString launcher_script_text(const LinuxPackageTexts& texts);
QString desktop_entry_text(const LinuxPackageTexts& texts);
QString copyright_text(const LinuxPackageTexts& texts);
QString changelog_text(const LinuxPackageTexts& texts);
QString lintian_overrides_text(const LinuxPackageTexts& texts);

// dpkg's architecture name for the CPU this program was built for ("amd64", "arm64", ...), used
// when dpkg cannot be asked.
QString build_machine_architecture();
