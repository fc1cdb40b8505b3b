#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Inno Setup installer of a built project: its identifier, its files and the script's text.
// Everything here runs without a window; BuildInstaller asks the user and runs the compiler.

// The maker's web domain, taken from MAKER_SITE: the publisher lines name it and the product
// addresses behind the identifier live on it.
QString maker_host();

// A version 5 UUID in the URL namespace over "https://{maker host}/products/" and the safe name in
// lower case, in the 36-character form with lower-case digits. Depends on nothing but the name, so
// every later installer of a project upgrades the earlier installation.
QString installer_application_id(const QString& safe_name);

// The entered version trimmed, "1.0" when nothing is left.
QString installer_version(const QString& entered);

// "{build_folder}/installer", "{installer}/{name}_installer.iss" and "{installer}/{name}_Setup.exe".
QString installer_folder_path(const QString& build_folder);
QString installer_script_path(const QString& build_folder, const QString& name);
QString setup_program_path(const QString& build_folder, const QString& name);

struct InstallerScriptInput {
    QString name;             // the safe project name
    QString version;          // as installer_version gives it
    QString installer_folder; // absolute, written as given
    QString executable_path;  // absolute, written as given
    // A one-folder build's folder, written as given: the whole folder is installed, since its
    // executable needs the files beside it. Empty for a one-file build, which installs the
    // executable alone.
    QString program_folder;
};

// The script's 37 lines, each ended with line_end (the platform's: CR LF on Windows).
QString installer_script_text(const InstallerScriptInput& input, const QString& line_end);

// The record Build Program leaves of the script it built: the SHA-256 of the file's bytes, in hex,
// in a file of the build folder (beside "dist", so the ZIP never carries it). Comparing contents
// rather than modification times lets a re-save of the same text through, as every build's save is.
QString built_source_digest_path(const QString& build_folder);
// Absent when the file cannot be read.
std::optional<QByteArray> file_sha256_hex(const QString& path);
// Throws OperationFailure when the record cannot be written.
void record_built_source_digest(const QString& build_folder, const QByteArray& digest_hex);
// True unless the record exists and names exactly the project file's present bytes.
bool source_changed_since_build(const QString& build_folder, const QString& project_file);
