/*
 * Decides what to tell a user whose script could not import a module. advise_on_failed_import goes
 * through the cases that need no network, from the script's own files over the standard library to
 * the table of known packages. What is left comes back as look_up; the caller then asks the place
 * that project_location names and hands the answer to advice_after_lookup, which settles on an
 * install or a search. The functions share no changing state, and the advice itself carries all
 * that the second step needs.
 */
#include "packages/missing_module.h"

#include "app/app_identity.h"
#include "packages/dependency_analysis.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

using Kind = MissingModuleAdvice::Kind;

// The comparison is exact, case included, and the first matching entry wins. An empty result means
// that the table does not know the module, not that no package exists.
QString mapped_package(const QString& module) {
    for (const ImportPackage& entry : IMPORT_TO_PACKAGE)
        if (module == QLatin1String(entry.import_name)) return QString::fromLatin1(entry.package);
    return {};
}

// Works on the text alone, so links are not resolved and the path need not exist. On Windows
// "C:\work\..\tool\" becomes "C:/tool".
QString with_forward_slashes(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool lies_in(const QString& file, const QString& folder) {
    if (file.isEmpty() || folder.isEmpty()) return false;
    // The closing slash makes the prefix end at a folder's name: without it /work/app2/util.py
    // would count as lying in /work/app. Files in subfolders match too.
    const QString inside = with_forward_slashes(folder) + QLatin1Char('/');
    // Drive paths compare without regard to case, as Windows does.
    const Qt::CaseSensitivity sensitivity =
        inside.size() > 1 && inside[1] == QLatin1Char(':') ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return with_forward_slashes(file).startsWith(inside, sensitivity);
}

bool is_module_of_folder(const QString& top_level, const QString& folder) {
    // An empty path would make QDir use this program's current folder and find modules that have
    // nothing to do with the script.
    if (folder.isEmpty()) return false;
    const QDir dir(folder);
    // A plain folder is enough, with or without __init__.py, since Python imports such a folder as
    // a namespace package.
    return QFileInfo(dir.filePath(top_level + QStringLiteral(".py"))).isFile() ||
           QFileInfo(dir.filePath(top_level)).isDir();
}

QString source_or_default(const QString& package_index_url) {
    const QString source = package_index_url.trimmed();
    return source.isEmpty() ? PUBLIC_PACKAGE_INDEX_URL : source;
}

bool is_web_address(const QString& source) {
    return source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// For advice that only explains: no button is set, and the console repeats the panel's sentence.
MissingModuleAdvice told(MissingModuleAdvice advice, Kind kind, const QString& explanation) {
    advice.kind = kind;
    advice.explanation = explanation;
    advice.console_line = explanation + QLatin1Char('\n');
    return advice;
}

MissingModuleAdvice install(MissingModuleAdvice advice, const QString& package, const QString& explanation) {
    advice.kind = Kind::install;
    advice.package = package;
    advice.explanation = explanation;
    // Set before the console line, which quotes the button's text: for numpy both say "Install
    // numpy".
    advice.button = install_button_text(package);
    advice.console_line =
        QStringLiteral("Missing package: %1. Use \"%2\" in the error panel to install it and "
                       "run again.\n")
            .arg(package, advice.button);
    return advice;
}

QString not_installed_text(const QString& module, const QString& package) {
    return QStringLiteral("The module '%1' comes from the package %2, which is not installed in Tessellar's "
                          "Python environment.")
        .arg(module, package);
}

} // namespace

QString install_button_text(const QString& package) {
    return QStringLiteral("Install ") + package;
}

MissingModuleAdvice advise_on_failed_import(const FailedImport& failed, const QString& script_folder,
                                            const QSet<QString>& standard_library) {
    // Starts as Kind::none, so each early `return advice` below means that there is nothing to
    // offer beyond the error itself.
    MissingModuleAdvice advice;
    advice.module = failed.module;
    // The name comes from the script's own error text: only a real module name may go on to pip's
    // command line or into an address, never an option such as "--index-url=...".
    static const QRegularExpression module_name(QStringLiteral(R"(^[A-Za-z_]\w*(\.[A-Za-z_]\w*)*$)"));
    if (!module_name.match(failed.module).hasMatch()) return advice;
    // For "google.cloud.storage" this is "google", the part that is looked for in the script's
    // folder.
    const QString top_level = failed.module.section(QLatin1Char('.'), 0, 0);
    const QString folder = QDir::toNativeSeparators(script_folder);

    // Comes before the other cases because the module was found here: going on to the table or the
    // look-up could offer a package that is already installed.
    if (!failed.imported_name.isEmpty()) {
        // The module was found and lacks a name: no package to add, unless it is the script's own file.
        if (!lies_in(failed.module_file, script_folder)) return advice;
        return told(
            advice, Kind::local_file,
            QStringLiteral("'%1' is a file of the script's own folder (%2), not a package, and it has "
                           "no '%3'.")
                .arg(failed.module, QDir::toNativeSeparators(failed.module_file), failed.imported_name));
    }
    if (failed.module.contains(QLatin1Char('.'))) {
        // Python names a dotted module only once the part before it was found.
        if (!is_module_of_folder(top_level, script_folder)) return advice;
        // replace() changes the string in place, hence the copy. "utils.io" gives utils/io.py, or
        // utils\io.py on Windows.
        const QString file =
            QString(failed.module).replace(QLatin1Char('.'), QDir::separator()) + QStringLiteral(".py");
        return told(advice, Kind::local_file,
                    QStringLiteral("'%1' is not a package: it belongs to the script's own folder (%2), where "
                                   "%3 is missing.")
                        .arg(failed.module, folder, file));
    }
    // Dotted names have all returned above, so top_level is the whole module name from here on.
    // This test must precede the table and the look-up, because a package source may hold an
    // unrelated project with a standard module's name.
    if (standard_library.contains(top_level))
        return told(
            advice, Kind::standard_library,
            QStringLiteral("'%1' is part of Python's standard library, which the Python that runs the "
                           "script lacks here; no package from the package source provides it.")
                .arg(failed.module));
    // The table goes first because a package may be named differently from its module, which a
    // look-up by module name would miss.
    if (const QString package = mapped_package(top_level); !package.isEmpty())
        return install(advice, package, not_installed_text(failed.module, package));
    // Provisional: the package is assumed to bear the module's name. Button and console line stay
    // empty until advice_after_lookup has decided.
    advice.kind = Kind::look_up;
    advice.package = top_level;
    advice.explanation =
        QStringLiteral("Looking for a package that provides the module '%1'...").arg(top_level);
    return advice;
}

MissingModuleAdvice advice_after_lookup(const MissingModuleAdvice& look_up, PackageLookup answer,
                                        const QString& package_index_url) {
    // Advice that was already decided passes through unchanged, whatever the answer.
    if (look_up.kind != Kind::look_up) return look_up;
    MissingModuleAdvice advice = look_up;
    switch (answer) {
    case PackageLookup::found:
        return install(advice, look_up.package, not_installed_text(look_up.module, look_up.package));
    // No answer is no evidence against the package, so it is still offered, with wording that
    // admits the doubt.
    case PackageLookup::unreachable:
        return install(
            advice, look_up.package,
            QStringLiteral("The module '%1' most likely comes from the package %2; the package source "
                           "could not be reached to confirm it.")
                .arg(look_up.module, look_up.package));
    case PackageLookup::not_found:
        break;
    }
    advice.kind = Kind::unknown;
    // The source has just denied the assumed name, so it must not stay behind as something to
    // install.
    advice.package.clear();
    advice.explanation =
        QStringLiteral("No package is known for the module '%1'. Search the package source for "
                       "it or, if it is a file of your own, put %1.py in the script's folder.")
            .arg(look_up.module);
    advice.button = QLatin1String(SEARCH_PACKAGE_SOURCE_BUTTON);
    // The search gets the name as Python gave it, not the normalized project name.
    advice.search_url = package_search_address(package_index_url, look_up.module);
    advice.console_line =
        QStringLiteral("No package is known for the module '%1'. Use \"%2\" in the error panel "
                       "to look for it.\n")
            .arg(look_up.module, advice.button);
    return advice;
}

// Example: "My__Pkg.Name" becomes "my-pkg-name", as the two underscores form a single run.
QString normalized_project_name(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[-_.]+"));
    return QString(name).replace(separators, QStringLiteral("-")).toLower();
}

ProjectLocation project_location(const QString& package_index_url, const QString& project) {
    const QString source = source_or_default(package_index_url);
    const QString name = normalized_project_name(project);
    if (is_web_address(source)) {
        // Adds the slash only where it is lacking, so an index ending in /simple or in /simple/
        // gives /simple/foo-bar/ for the project Foo_Bar.
        const QString index = source.endsWith(QLatin1Char('/')) ? source : source + QLatin1Char('/');
        return {false, index + name + QLatin1Char('/')};
    }
    // A file: address must become a path before QDir can use it; a plain folder path is taken as
    // it stands.
    const QString folder =
        source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(source).toLocalFile() : source;
    return {true, QDir(folder).filePath(name)};
}

QString package_search_address(const QString& package_index_url, const QString& module) {
    const QString source = source_or_default(package_index_url);
    if (is_web_address(source)) {
        // Comparing the parsed host leaves the index's path out of it: a source ending in /simple
        // still leads to the site's search page.
        const QString host = QUrl(source).host().toLower();
        if (host == QLatin1String("pypi.org") || host == QLatin1String("test.pypi.org"))
            return QStringLiteral("https://%1/search/?q=%2")
                .arg(host, QString::fromLatin1(QUrl::toPercentEncoding(module)));
        return source;
    }
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return source;
    // Made absolute first, since a file address cannot express a path relative to this program's
    // current folder.
    return QUrl::fromLocalFile(QDir(source).absolutePath()).toString();
}
