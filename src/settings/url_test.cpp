/*
 * Judges whether an address or a folder can serve as a source of Python packages, and answers with
 * a verdict and a sentence to show. Text that names a place on this machine is examined on disk,
 * other non-empty text without "://" is refused, and the rest is tried with one HTTP request.
 * Nothing is kept between calls, so the functions can be used in whatever order suits.
 */
#include "settings/url_test.h"

#include "examples/online_examples.h"
#include "platform/http_fetch.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString count_text(int count, const QString& one, const QString& many) {
    // Exactly 1 takes the singular; 0 takes the plural, so a count of 0 would read "0 packages".
    return count == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(count) + many;
}

// Goes by the end of the name alone, without opening the file: "Demo-1.0.TAR.GZ" counts,
// "demo.tar.bz2" does not.
bool is_distribution_file(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".whl")) || lower.endsWith(QLatin1String(".tar.gz")) ||
           lower.endsWith(QLatin1String(".zip"));
}

// Looks at the folder's own files, not below it. A folder that cannot be listed gives an empty
// list and so counts 0.
int distribution_files_in(const QDir& dir) {
    int count = 0;
    for (const QString& name : dir.entryList(QDir::Files))
        if (is_distribution_file(name)) ++count;
    return count;
}

} // namespace

UrlTestResult test_url(const QString& url, int timeout_seconds) {
    if (url.trimmed().isEmpty()) return {false, QStringLiteral("No address was given.")};
    // No body: a limit of zero ends the request once the headers are in.
    const HttpResponse response = http_get(url, online_examples_user_agent(), timeout_seconds, 0);
    if (!response.ok) return {false, response.error};
    // A successful answer without a positive status code is reported as 200, so the message does
    // not show "HTTP 0".
    const int status = response.status > 0 ? response.status : 200;
    return {true, QStringLiteral("Connected successfully (HTTP %1).").arg(status)};
}

std::optional<QString> local_package_folder(const QString& source) {
    const QString text = source.trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(text);
        // pip, like every reader of file addresses, takes "localhost" for this machine.
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) url.setHost(QString());
        return url.toLocalFile();
    }
    if (!text.contains(QLatin1String("://")) && QDir::isAbsolutePath(text)) return text;
    return std::nullopt;
}

UrlTestResult test_local_package_folder(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    // The order matters: a relative path would otherwise be looked up in the working folder, and
    // existence is settled before kind so that the user reads the true reason.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return {false, QStringLiteral("A local package source needs the folder's full path: %1").arg(shown)};
    const QFileInfo info(folder);
    if (!info.exists()) return {false, QStringLiteral("The package folder does not exist:\n%1").arg(shown)};
    if (!info.isDir())
        return {false, QStringLiteral("This is a file, not a folder; a local package source is a folder:\n%1")
                           .arg(shown)};
    const QDir dir(folder);
    // Listing a folder needs the right to read it, and reaching its sub-folders on Unix needs the
    // right to execute it, so both are asked for.
    if (!info.isReadable() || !info.isExecutable() || !dir.isReadable())
        return {false, QStringLiteral("The package folder cannot be read:\n%1").arg(shown)};

    // Two levels only, as pip reads them: a folder as large as the whole disk is answered at once too.
    int packages = 0;
    int loose = distribution_files_in(dir);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir package(entry.filePath());
        // A folder with a page counts as one package however many files it holds. With a.whl at
        // the top, demo/index.html beside two wheels, and other/b.whl, packages ends at 1 and
        // loose at 2.
        if (QFileInfo(package.filePath(QStringLiteral("index.html"))).isFile())
            ++packages;
        else
            loose += distribution_files_in(package);
    }
    // One package is enough for a success; loose files beside it are then not mentioned.
    if (packages > 0)
        return {true, QStringLiteral("Local package folder: %1.")
                          .arg(count_text(packages, QStringLiteral("package"), QStringLiteral("packages")))};

    // Files lying loose, or in folders without a page, are not found by pip's --index-url.
    const QString layout = QStringLiteral(
        "pip looks a package up in a sub-folder named after it that holds an index.html linking its "
        "files (the simple index layout).");
    if (loose > 0)
        return {false,
                QStringLiteral("Local package folder: %1, but no package pip can find there: %2")
                    .arg(count_text(loose, QStringLiteral("package file"), QStringLiteral("package files")),
                         layout)};
    return {false, QStringLiteral("Local package folder: no packages. %1").arg(layout)};
}

UrlTestResult test_package_source(const QString& source, int timeout_seconds) {
    if (const std::optional<QString> folder = local_package_folder(source))
        return test_local_package_folder(*folder);
    const QString text = source.trimmed();
    // Empty text is let through on purpose: test_url answers it with its own message.
    if (!text.isEmpty() && !text.contains(QLatin1String("://")))
        return {false, QStringLiteral("A package source is a web address (https://...), a file:// address or "
                                      "a folder's full path: %1")
                           .arg(text)};
    return test_url(source, timeout_seconds);
}
