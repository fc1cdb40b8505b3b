/*
 * Builds the paths and text of a project's Inno Setup script, and keeps a digest that tells
 * whether the project file still matches its last build. The path functions derive everything from
 * the build folder, so later steps find the same files again from the same folder and name. The
 * script text is only assembled here; writing and compiling it is left to the caller. For the
 * digest, one function hashes a file, one stores the result, and the last compares the stored text
 * with a fresh hash.
 */
#include "packaging/installer_script.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

// RFC 4122's name space for URLs.
const QUuid url_namespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));

} // namespace

// MAKER_SITE must carry its scheme: QUrl reads a bare domain as a path, and the host would come
// out empty.
QString maker_host() {
    return QUrl(MAKER_SITE).host();
}

// Lower-casing gives "Demo" and "demo" one identifier. Changing the namespace, the host or the
// path text would give every project a new one, and its next installer would no longer match the
// installed program.
QString installer_application_id(const QString& safe_name) {
    const QString address = QStringLiteral("https://%1/products/%2").arg(maker_host(), safe_name.toLower());
    return QUuid::createUuidV5(url_namespace, address).toString(QUuid::WithoutBraces);
}

QString installer_version(const QString& entered) {
    const QString version = entered.trimmed();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QString installer_folder_path(const QString& build_folder) {
    return QDir(build_folder).filePath(QStringLiteral("installer"));
}

QString installer_script_path(const QString& build_folder, const QString& name) {
    return QDir(installer_folder_path(build_folder)).filePath(name + QStringLiteral("_installer.iss"));
}

// Must agree with OutputDir and OutputBaseFilename in the script, which decide where the compiler
// writes: for "Demo" both give Demo_Setup.exe.
QString setup_program_path(const QString& build_folder, const QString& name) {
    return QDir(installer_folder_path(build_folder)).filePath(name + QStringLiteral("_Setup.exe"));
}

QString installer_script_text(const InstallerScriptInput& input, const QString& line_end) {
    const QString& name = input.name;
    // A Windows path reads the same on any host.
    const qsizetype cut = std::max(input.executable_path.lastIndexOf(QLatin1Char('/')),
                                   input.executable_path.lastIndexOf(QLatin1Char('\\')));
    // For "C:\out\Demo.exe" the cut is 6 and the rest from 7 is "Demo.exe". Without a separator
    // the cut is -1, so the whole text is kept.
    const QString exe = input.executable_path.mid(cut + 1);
    const QString publisher = maker_host();
    // Both forms put the executable directly in {app}, where the icon and run entries look for it:
    // the folder form copies the folder's contents, not the folder itself.
    const QString files_line =
        input.program_folder.isEmpty()
            ? QStringLiteral("Source: \"%1\"; DestDir: \"{app}\"; Flags: ignoreversion")
                  .arg(input.executable_path)
            : QStringLiteral("Source: \"%1\\*\"; DestDir: \"{app}\"; Flags: ignoreversion recursesubdirs "
                             "createallsubdirs")
                  .arg(input.program_folder);
    // The empty strings become the blank lines between sections. The task name desktopicon links
    // the desktop icon to its [Tasks] entry, so the two must be renamed together.
    const QStringList lines = {
        QStringLiteral("[Setup]"),
        QStringLiteral("AppId={{%1}}").arg(installer_application_id(name)),
        QStringLiteral("AppName=") + name,
        QStringLiteral("AppVersion=") + input.version,
        QStringLiteral("AppPublisher=") + publisher,
        QStringLiteral("AppPublisherURL=https://") + publisher,
        QStringLiteral("AppSupportURL=") + CONTACT_URL,
        QStringLiteral("DefaultDirName={autopf}\\Brelvik\\") + name,
        QStringLiteral("DefaultGroupName=") + name,
        QStringLiteral("OutputDir=") + input.installer_folder,
        QStringLiteral("OutputBaseFilename=%1_Setup").arg(name),
        QStringLiteral("Compression=lzma2/ultra64"),
        QStringLiteral("SolidCompression=yes"),
        QStringLiteral("WizardStyle=modern"),
        QStringLiteral("PrivilegesRequired=admin"),
        QStringLiteral("UsePreviousAppDir=yes"),
        QStringLiteral("CloseApplications=yes"),
        QStringLiteral("RestartApplications=no"),
        QStringLiteral("SetupLogging=yes"),
        QStringLiteral("UninstallDisplayIcon={app}\\") + exe,
        QStringLiteral("VersionInfoVersion=") + input.version,
        QStringLiteral("VersionInfoCompany=Brelvik"),
        QStringLiteral("VersionInfoDescription=%1 Installer").arg(name),
        QStringLiteral("VersionInfoProductName=") + name,
        QString(),
        QStringLiteral("[Files]"),
        files_line,
        QString(),
        QStringLiteral("[Icons]"),
        QStringLiteral("Name: \"{group}\\%1\"; Filename: \"{app}\\%2\"").arg(name, exe),
        QStringLiteral("Name: \"{commondesktop}\\%1\"; Filename: \"{app}\\%2\"; Tasks: desktopicon")
            .arg(name, exe),
        QString(),
        QStringLiteral("[Tasks]"),
        QStringLiteral("Name: \"desktopicon\"; Description: \"Create a desktop shortcut\"; GroupDescription: "
                       "\"Additional icons:\"; Flags: unchecked"),
        QString(),
        QStringLiteral("[Run]"),
        QStringLiteral(
            "Filename: \"{app}\\%1\"; Description: \"Launch %2\"; Flags: nowait postinstall skipifsilent")
            .arg(exe, name),
    };
    return lines.join(line_end) + line_end;
}

QString built_source_digest_path(const QString& build_folder) {
    return QDir(build_folder).filePath(QStringLiteral("built_source.sha256"));
}

std::optional<QByteArray> file_sha256_hex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is read through the device rather than loaded whole. An empty file still has a
    // digest, so an absent result means a failed open or read.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) return std::nullopt;
    return hash.result().toHex();
}

void record_built_source_digest(const QString& build_folder, const QByteArray& digest_hex) {
    atomic_write_text(built_source_digest_path(build_folder),
                      QString::fromLatin1(digest_hex) + QLatin1Char('\n'));
}

bool source_changed_since_build(const QString& build_folder, const QString& project_file) {
    QFile record(built_source_digest_path(build_folder));
    if (!record.open(QIODevice::ReadOnly)) return true;
    const QByteArray recorded = record.readAll().trimmed();
    const std::optional<QByteArray> present = file_sha256_hex(project_file);
    // The trim above drops the line feed written with the record. A missing or empty record, or an
    // unreadable project file, counts as changed.
    return recorded.isEmpty() || !present || recorded != *present;
}
