/*
 * Sorts a script's imports into standard library, installed and missing, and words the texts and
 * the pip command for installing what is missing. dependency_report takes the scan through
 * status_for module by module, which also collects the package names that are lacking. Those
 * names, sorted and without repeats, suit the install question and pip_install_command. Nothing
 * here starts a process: whether a module is installed is asked of the caller's function, and the
 * command is only put together.
 */
#include "packages/dependency_analysis.h"

#include <algorithm>

namespace {

// With two spaces before the name and one after it, the status starts after 2 + 18 + 1 = 21
// characters.
constexpr qsizetype module_column_width = 18;

// Python pads by code points; a QString counts UTF-16 units.
qsizetype code_point_count(const QString& text) {
    return static_cast<qsizetype>(text.toUcs4().size());
}

// The standard library is checked first, so is_installed is never asked about its modules. For a
// missing module the package name is also appended to `missing`, where a name can come up more
// than once.
QString status_for(const QString& module, const QSet<QString>& standard_library,
                   const std::function<bool(const QString&)>& is_installed, QStringList& missing) {
    if (standard_library.contains(module)) return QStringLiteral("standard library");
    if (is_installed(module)) return QStringLiteral("installed");
    const QString package = pip_package_for(module);
    missing.append(package);
    return QStringLiteral("missing - pip package likely: %1").arg(package);
}

} // namespace

QSet<QString> standard_library_modules(const QStringList& published_names) {
    QSet<QString> names(published_names.begin(), published_names.end());
    // The fallback serves only when the runtime gave no names at all; it is not merged into a
    // published list.
    if (names.isEmpty()) {
        for (const char* name : FALLBACK_STANDARD_LIBRARY_MODULES)
            names.insert(QString::fromLatin1(name));
    }
    return names;
}

QString pip_package_for(const QString& module) {
    for (const ImportPackage& entry : IMPORT_TO_PACKAGE) {
        // The comparison is case-sensitive, as Python's imports are: "PIL" gives "Pillow", while
        // "pil" is not in the table and comes back unchanged.
        if (module == QLatin1String(entry.import_name)) return QString::fromLatin1(entry.package);
    }
    return module;
}

QString module_status_line(const QString& module, const QString& status) {
    // "bs4" gets 18 - 3 = 15 spaces. A name of 20 characters would give -2, so the padding stops
    // at 0 and the single space below still parts it from the status.
    const qsizetype padding = std::max<qsizetype>(0, module_column_width - code_point_count(module));
    return QStringLiteral("  ") + module + QString(padding, QLatin1Char(' ')) + QLatin1Char(' ') + status;
}

QStringList sorted_unique(QStringList names) {
    // By code point, as Python sorts; QString's own order compares UTF-16 units.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    // std::unique removes only equal neighbours, so this works only after the sort.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

DependencyReport dependency_report(const ImportScan& scan, const QSet<QString>& standard_library,
                                   const std::function<bool(const QString& module)>& is_installed) {
    DependencyReport report;
    QString& text = report.text;
    text = QLatin1String(DEPENDENCY_CHECK_HEADER) + QLatin1Char('\n');
    // A failed scan returns with missing_packages empty, as does a script without imports. An
    // empty list alone therefore does not say that everything is installed; the text does.
    if (!scan.error.isEmpty()) {
        text += scan.error + QLatin1Char('\n');
        return report;
    }
    if (scan.modules.isEmpty()) {
        text += QLatin1String(NO_IMPORTS_TEXT) + QLatin1Char('\n');
        return report;
    }
    text += QStringLiteral("Looking for Python import statements in the current editor script.\n"
                           "This checks whether required Python packages are already installed for this "
                           "Python environment.\n\nImports found:\n");
    // Filled by status_for while the lines are written, so it is complete only after the loop.
    QStringList missing;
    for (const QString& module : scan.modules)
        text += module_status_line(module, status_for(module, standard_library, is_installed, missing)) +
                QLatin1Char('\n');
    report.missing_packages = sorted_unique(missing);
    text += QLatin1Char('\n');
    if (report.missing_packages.isEmpty()) {
        text += QStringLiteral("All detected third-party packages appear to be installed.\n");
    } else {
        text += QStringLiteral(
                    "Missing Python packages detected from the import statements above:\n  pip install ") +
                report.missing_packages.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return report;
}

QString install_question_text(const QStringList& packages, const QString& source) {
    QString text = QStringLiteral("Tessellar found components required by this project:\n\n");
    for (const QString& package : packages)
        text += QStringLiteral("\u2022 ") + package + QLatin1Char('\n');
    text += QStringLiteral("\nSource:\n");
    text += source.isEmpty() ? QStringLiteral("Python default package source") : source;
    text += QStringLiteral("\n\nPress Yes and Tessellar will install them for you.");
    return text;
}

// For the interpreter "python", the packages "numpy" and "bs4" and an empty source, the result is
// python -m pip install bs4 numpy. The interpreter is a list because it may bring arguments of its
// own, which must stay ahead of -m.
QStringList pip_install_command(const QStringList& interpreter_command, const QStringList& packages,
                                const QString& source) {
    QStringList command = interpreter_command;
    command << QStringLiteral("-m") << QStringLiteral("pip") << QStringLiteral("install");
    // Without a source the option is left out altogether, and pip uses its configured index.
    if (!source.isEmpty()) command << QStringLiteral("--index-url") << source;
    command << sorted_unique(packages);
    return command;
}

// The parts are joined by plain spaces without quoting, as text to read in the console.
QString install_start_text(const QStringList& command) {
    return QStringLiteral("\n--- Installing Required Components ---\n") + command.join(QLatin1Char(' ')) +
           QStringLiteral("\n\n");
}

QString install_output_text(const QString& standard_output, const QString& standard_error) {
    QString text = standard_output;
    // pip also writes warnings and notices to standard error when it succeeds, so the heading
    // speaks of messages rather than errors.
    if (!standard_error.isEmpty()) text += QStringLiteral("\n--- Installer messages ---\n") + standard_error;
    return text;
}

QString install_failure_text(const QString& error) {
    return QStringLiteral("\n[Component installation failed] %1\n").arg(error);
}
