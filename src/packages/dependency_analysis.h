#pragma once

#include "packages/import_scan.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Import names whose pip package is named differently, or that are commonly needed. Any other
// missing module is taken to come from a package of its own name.
struct ImportPackage {
    const char* import_name;
    const char* package;
};
inline constexpr ImportPackage IMPORT_TO_PACKAGE[] = {
    {"bs4", "beautifulsoup4"},   {"PIL", "Pillow"},          {"cv2", "opencv-python"},
    {"sklearn", "scikit-learn"}, {"yaml", "PyYAML"},         {"matplotlib", "matplotlib"},
    {"pandas", "pandas"},        {"numpy", "numpy"},         {"requests", "requests"},
    {"yfinance", "yfinance"},    {"reportlab", "reportlab"},
};

// The standard library as far as we know it when the runtime publishes no list of its own.
inline constexpr const char* FALLBACK_STANDARD_LIBRARY_MODULES[] = {
    "os",       "re",       "ast",       "csv",        "sys",        "html",    "json",
    "math",     "time",     "email",     "shutil",     "urllib",     "pathlib", "tkinter",
    "datetime", "tempfile", "threading", "statistics", "subprocess",
};

inline constexpr char DEPENDENCY_CHECK_HEADER[] = "--- Required Python Package Check ---";
inline constexpr char NO_IMPORTS_TEXT[] = "No import statements found.";

inline constexpr char REQUIRED_COMPONENTS_TITLE[] = "Required Components";
inline constexpr char ALREADY_INSTALLED_TEXT[] = "All detected Python components are already installed.";
inline constexpr char INSTALL_QUESTION_TITLE[] = "Install Required Components";
inline constexpr char PYTHON_NOT_FOUND_TITLE[] = "Python not found";
inline constexpr char PYTHON_NOT_FOUND_TEXT[] = "A separate Python 3 installation could not be found.";
inline constexpr char INSTALL_SUCCEEDED_TEXT[] =
    "The required Python components were installed successfully.";
inline constexpr char INSTALL_FAILED_TEXT[] =
    "The component installation returned an error. See Output / Console.";

// pip can take long on a slow connection or a package that compiles.
inline constexpr int PIP_INSTALL_TIMEOUT_SECONDS = 1200;

// STANDARD_LIBRARY_MODULES: the names the runtime publishes, or the fallback when it gives none.
QSet<QString> standard_library_modules(const QStringList& published_names);

// The pip package that provides a module.
QString pip_package_for(const QString& module);

// "  name               status": the name padded to 18 characters, never cut.
QString module_status_line(const QString& module, const QString& status);

struct DependencyReport {
    QString text;                 // the console report, each line ending in "\n"
    QStringList missing_packages; // pip names, sorted, each once
};

// The analysis of a scan: each module is standard, installed (asked of is_installed) or missing.
DependencyReport dependency_report(const ImportScan& scan, const QSet<QString>& standard_library,
                                   const std::function<bool(const QString& module)>& is_installed);

// Sorted by code point, each once.
QStringList sorted_unique(QStringList names);

// The yes/no question before installing; an empty source reads as pip's own default.
QString install_question_text(const QStringList& packages, const QString& source);

// interpreter -m pip install [--index-url source] packages...
QStringList pip_install_command(const QStringList& interpreter_command, const QStringList& packages,
                                const QString& source);

// What the console gets before the run, after it, and when it could not run.
QString install_start_text(const QStringList& command);
QString install_output_text(const QString& standard_output, const QString& standard_error);
QString install_failure_text(const QString& error);
