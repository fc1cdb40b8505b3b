#pragma once

#include <QSet>
#include <QString>

// What to offer a user whose script could not import a module: the package to install, the search on
// the package source when no package is known, or why no package helps.
struct MissingModuleAdvice {
    enum class Kind {
        none,             // nothing to offer beyond the error itself
        look_up,          // not decided yet: the package source is asked whether it holds `package`
        install,          // `package` provides the module
        unknown,          // no package is known for the module
        local_file,       // the module belongs to the script's own folder
        standard_library, // the module is Python's own, missing from this Python
    };
    Kind kind = Kind::none;
    QString module;       // as Python named it
    QString package;      // install and look_up: the pip package
    QString explanation;  // the error panel's sentence
    QString console_line; // the console's line, ending in "\n"; empty when there is none
    QString button;       // the error panel's button; empty when there is none
    QString search_url;   // unknown: the search on the package source
};

// The import that failed, as the traceback gives it.
struct FailedImport {
    QString module;        // "a.b"
    QString imported_name; // for "cannot import name"
    QString module_file;   // the file Python found for the module, when it names one
};

// Everything that can be decided without the network. `script_folder` is the folder the script runs
// in (modules there import as the script's own); `standard_library` the runtime's module names.
MissingModuleAdvice advise_on_failed_import(const FailedImport& failed, const QString& script_folder,
                                            const QSet<QString>& standard_library);

enum class PackageLookup { found, not_found, unreachable };

// The advice once the package source has answered a look_up. When it could not be reached, the
// package of the module's own name is offered, as the package check assumes.
MissingModuleAdvice advice_after_lookup(const MissingModuleAdvice& look_up, PackageLookup answer,
                                        const QString& package_index_url);

// A project name as package indexes file it: lower case, runs of "-", "_", "." as one "-".
QString normalized_project_name(const QString& name);

// Where the package source keeps a project: its page on an http(s) index, or its folder in a local
// index (a file:// address or a folder path). An empty source is pip's own default index.
struct ProjectLocation {
    bool local = false;
    QString address; // the page's address, or the folder's path
};
ProjectLocation project_location(const QString& package_index_url, const QString& project);

// The page on which the user searches the package source for `module`: the search of the public
// index (and its test twin), or the source's own address for any other.
QString package_search_address(const QString& package_index_url, const QString& module);

QString install_button_text(const QString& package);
inline constexpr char SEARCH_PACKAGE_SOURCE_BUTTON[] = "Search Package Source";
