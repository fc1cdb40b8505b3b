#include "packaging/linux_package.h"

#include "app/app_identity.h"
#include "packaging/installer_script.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

namespace {

bool is_lower_alphanumeric(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Single quotes keep every character of a path as it is; a quote inside is closed, escaped, reopened.
QString shell_quoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString debian_package_name(const QString& safe_name) {
    static const QRegularExpression outside_run(QStringLiteral("[^a-z0-9+.-]+"));
    QString name = safe_name.toLower();
    name.replace(outside_run, QStringLiteral("-"));
    qsizetype start = 0;
    while (start < name.size() && !is_lower_alphanumeric(name.at(start)))
        ++start;
    qsizetype end = name.size();
    // A trailing "-" or "." is allowed, but reads as a slip.
    while (end > start && (name.at(end - 1) == QLatin1Char('-') || name.at(end - 1) == QLatin1Char('.')))
        --end;
    name = name.mid(start, end - start);
    return name.size() >= 2 ? name : QStringLiteral("python-program");
}

std::optional<QString> debian_version(const QString& entered) {
    QString version = entered.trimmed();
    if (version.isEmpty()) return QStringLiteral("1.0");
    // No epoch (":") from a typed version: it would outrank every later version without one.
    static const QRegularExpression outside_run(QStringLiteral("[^A-Za-z0-9.+~-]+"));
    version.replace(outside_run, QStringLiteral("."));
    static const QRegularExpression first_digit(QStringLiteral("[0-9]"));
    const qsizetype digit = version.indexOf(first_digit);
    if (digit < 0) return std::nullopt;
    version = version.mid(digit);
    static const QRegularExpression trailing(QStringLiteral("[.+~-]+$"));
    version.remove(trailing);
    // After the last "-" comes the package revision, which may not be empty; the ending above saw to
    // that. A revision may not hold "-" itself, and the last one is the one that counts.
    return version;
}

QString linux_package_folder_path(const QString& build_folder) {
    return QDir(build_folder).filePath(QStringLiteral("linux-package"));
}

QString linux_package_file_path(const QString& package_folder, const QString& package, const QString& version,
                                const QString& architecture) {
    return QDir(package_folder).filePath(QStringLiteral("%1_%2_%3.deb").arg(package, version, architecture));
}

QString linux_package_maintainer() {
    QString domain = maker_host();
    if (domain.startsWith(QLatin1String("www."))) domain = domain.mid(4);
    return QStringLiteral("Brelvik <packages@%1>").arg(domain);
}

QString debian_control_text(const LinuxPackageTexts& texts) {
    QStringList lines = {
        QStringLiteral("Package: ") + texts.package,
        QStringLiteral("Version: ") + texts.version,
        QStringLiteral("Architecture: ") + texts.architecture,
        QStringLiteral("Maintainer: ") + linux_package_maintainer(),
        QStringLiteral("Installed-Size: %1").arg(texts.installed_size_kib),
    };
    if (!texts.depends.isEmpty()) lines << QStringLiteral("Depends: ") + texts.depends;
    lines << QStringLiteral("Section: utils") << QStringLiteral("Priority: optional")
          << QStringLiteral("Description: Program built from the Python script %1").arg(texts.script)
          // Short lines: lintian wants each under 80 characters.
          << QStringLiteral(" %1 was built with PyInstaller by %2.").arg(texts.name, APP_NAME)
          << QStringLiteral(" It is installed in /opt/%1.").arg(texts.package)
          << QStringLiteral(" Start it with the command %1.").arg(texts.package);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString launcher_script_text(const LinuxPackageTexts& texts) {
    // The absolute path, as an installed package's launcher has: the program stays where dpkg put it.
    return QStringLiteral("#!/bin/sh\nexec %1 \"$@\"\n")
        .arg(shell_quoted(QStringLiteral("/opt/%1/%2").arg(texts.package, texts.executable)));
}

QString desktop_entry_text(const LinuxPackageTexts& texts) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Program built from the Python script %2\n"
                          "Exec=%3\n"
                          "Icon=%3\n"
                          "Terminal=%4\n"
                          "Categories=Utility;\n")
        .arg(texts.name, texts.script, texts.package,
             texts.terminal ? QStringLiteral("true") : QStringLiteral("false"));
}

QString copyright_text(const LinuxPackageTexts& texts) {
    return QStringLiteral("%1\n\nCopyright (C) %2 the author of %3.\n\n"
                          "Packaged with %4. The program carries Python and the libraries it uses, each "
                          "under its own licence.\n")
        .arg(texts.name)
        .arg(texts.year)
        .arg(texts.script, APP_NAME);
}

QString changelog_text(const LinuxPackageTexts& texts) {
    return QStringLiteral("%1 (%2) unstable; urgency=low\n\n  * Built with %3.\n\n -- %4  %5\n")
        .arg(texts.package, texts.version, APP_NAME, linux_package_maintainer(), texts.date);
}

QString lintian_overrides_text(const LinuxPackageTexts& texts) {
    // A PyInstaller program is a private Python with the libraries it was built with, kept whole in
    // /opt where add-on software belongs: these findings describe that layout, not a fault.
    QString text = QStringLiteral("# A program built with PyInstaller, installed whole in /opt/%1.\n")
                       .arg(texts.package);
    for (const char* tag :
         {"dir-or-file-in-opt", "embedded-library", "unstripped-binary-or-object",
          "custom-library-search-path", "shared-library-is-executable", "library-not-linked-against-libc"})
        text += QStringLiteral("%1: %2\n").arg(texts.package, QString::fromLatin1(tag));
    return text;
}

QString build_machine_architecture() {
    const QString cpu = QSysInfo::buildCpuArchitecture();
    if (cpu == QLatin1String("x86_64")) return QStringLiteral("amd64");
    if (cpu == QLatin1String("i386")) return QStringLiteral("i386");
    if (cpu == QLatin1String("arm64")) return QStringLiteral("arm64");
    if (cpu == QLatin1String("arm")) return QStringLiteral("armhf");
    if (cpu == QLatin1String("power64")) return QStringLiteral("ppc64el");
    if (cpu == QLatin1String("s390x")) return QStringLiteral("s390x");
    if (cpu == QLatin1String("riscv64")) return QStringLiteral("riscv64");
    return cpu;
}
