/*
 * Keeps a project's build choices as JSON in its build folder and turns them into PyInstaller
 * arguments. Loading is strict: a stored file either yields a complete set of options or none, so
 * callers never see a half-read one. Checking and argument building both resolve relative paths
 * against the script's folder through the same helper, so the path that was checked is the path
 * that is passed on. Checking reports problems as text and does not stop the other functions from
 * being called.
 */
#include "packaging/build_options.h"

#include "app/atomic_write.h"
#include "app/json_file_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A path that is already absolute ignores the folder. For the folder /home/me/app,
// "img/../app.ico" becomes /home/me/app/app.ico.
QString absolute_in(const QString& folder, const QString& path) {
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

// All or nothing: one item that is not text makes the whole list absent. An empty array is valid
// and gives an empty list, which is not the same as absent.
std::optional<QStringList> text_list(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QStringList list;
    for (const Json& item : value) {
        if (!item.is_string()) return std::nullopt;
        list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

Json json_list(const QStringList& list) {
    Json array = Json::array();
    for (const QString& item : list)
        array.push_back(item.toStdString());
    return array;
}

// Reads each value first, rejects the lot if a required one is missing or of the wrong type, and
// only then fills the options.
std::optional<BuildOptions> options_from_json(const Json& stored) {
    const auto text = [&](const char* key) -> std::optional<QString> {
        if (!stored.contains(key) || !stored[key].is_string()) return std::nullopt;
        return QString::fromStdString(stored[key].get<std::string>());
    };
    const std::optional<QString> mode = text("mode");
    const std::optional<QString> window = text("window");
    const std::optional<QString> icon = text("icon");
    // A missing key becomes a null value here, which is not an array, so the file is rejected. The
    // same holds for the data list, while excluded modules default to an empty array and may be
    // missing.
    const std::optional<QStringList> hidden = text_list(stored.value("hidden_imports", Json()));
    const std::optional<QStringList> extra = text_list(stored.value("extra_arguments", Json()));
    const Json data = stored.value("data", Json());
    // Files stored before these choices existed take their defaults.
    const Json crash_reports = stored.value("crash_reports", Json(true));
    const std::optional<QStringList> excluded = text_list(stored.value("excluded_modules", Json::array()));
    if (!mode || !window || !icon || !hidden || !extra || !data.is_array() || !crash_reports.is_boolean() ||
        !excluded)
        return std::nullopt;
    // Only these exact spellings are accepted. An unknown word rejects the file instead of quietly
    // choosing a default, so a new mode must be added here as well as in options_to_json.
    if ((*mode != "onedir" && *mode != "onefile") || (*window != "console" && *window != "windowed"))
        return std::nullopt;
    BuildOptions options;
    options.one_file = *mode == "onefile";
    options.windowed = *window == "windowed";
    options.icon = *icon;
    options.hidden_imports = *hidden;
    options.extra_arguments = *extra;
    options.crash_reports = crash_reports.get<bool>();
    options.excluded_modules = *excluded;
    // One malformed entry discards all the options, including those already copied.
    for (const Json& entry : data) {
        if (!entry.is_object() || !entry.value("source", Json()).is_string() ||
            !entry.value("destination", Json()).is_string())
            return std::nullopt;
        options.data.append({QString::fromStdString(entry["source"].get<std::string>()),
                             QString::fromStdString(entry["destination"].get<std::string>())});
    }
    return options;
}

// The keys and words written here must match those read by options_from_json, or saved options
// would come back as absent.
Json options_to_json(const BuildOptions& options) {
    Json data = Json::array();
    for (const BuildDataEntry& entry : options.data)
        data.push_back(
            {{"source", entry.source.toStdString()}, {"destination", entry.destination.toStdString()}});
    return {{"mode", options.one_file ? "onefile" : "onedir"},
            {"window", options.windowed ? "windowed" : "console"},
            {"icon", options.icon.toStdString()},
            {"hidden_imports", json_list(options.hidden_imports)},
            {"data", data},
            {"extra_arguments", json_list(options.extra_arguments)},
            {"crash_reports", options.crash_reports},
            {"excluded_modules", json_list(options.excluded_modules)}};
}

} // namespace

QString build_options_path(const QString& build_folder) {
    return QDir(build_folder).filePath(QStringLiteral("build_options.json"));
}

// A missing file returns early. The empty object given as the fallback has no mode, so it too ends
// up as absent options.
std::optional<BuildOptions> load_build_options(const QString& build_folder) {
    const QString path = build_options_path(build_folder);
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return options_from_json(load_json_file(path, Json::object()));
}

// The build folder may not exist before the first build, so it is made before the file is written
// into it.
void save_build_options(const QString& build_folder, const BuildOptions& options, OsFamily os) {
    QDir().mkpath(build_folder);
    atomic_write_text(build_options_path(build_folder),
                      QString::fromUtf8(json_file_text(options_to_json(options), os)));
}

// Having nothing stored already counts as success. The result is false only when a file is there
// and cannot be removed.
bool forget_build_options(const QString& build_folder) {
    const QString path = build_options_path(build_folder);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// Collects every problem instead of stopping at the first, so the user can correct them in one go.
QStringList build_options_problems(const BuildOptions& options, const QString& script_folder) {
    QStringList problems;
    // An empty icon is a valid choice and is skipped. A given one must be a file, whereas a data
    // source below may be a file or a folder.
    if (!options.icon.isEmpty() && !QFileInfo(absolute_in(script_folder, options.icon)).isFile())
        problems << QStringLiteral("The icon file does not exist: %1")
                        .arg(QDir::toNativeSeparators(absolute_in(script_folder, options.icon)));
    for (const BuildDataEntry& entry : options.data) {
        if (entry.source.trimmed().isEmpty())
            problems << QStringLiteral("A data entry has no source file or folder.");
        else if (!QFileInfo::exists(absolute_in(script_folder, entry.source)))
            problems << QStringLiteral("The data file or folder does not exist: %1")
                            .arg(QDir::toNativeSeparators(absolute_in(script_folder, entry.source)));
    }
    // Outer spaces are tolerated because the argument builder trims them too: " numpy " passes,
    // "num py" does not.
    for (const QString& module : options.hidden_imports + options.excluded_modules)
        if (module.trimmed().isEmpty() || module.trimmed().contains(QLatin1Char(' ')))
            problems << QStringLiteral("Not a module name: \"%1\"").arg(module);
    return problems;
}

// Covers only the options that add arguments here. One file or folder, windowed or console, and
// crash reports are not turned into arguments by this function, so its caller has to deal with
// them.
QStringList build_option_arguments(const BuildOptions& options, const QString& script_folder, OsFamily os) {
    QStringList arguments;
    for (const QString& module : options.hidden_imports)
        arguments << QStringLiteral("--hidden-import") << module.trimmed();
    for (const QString& module : options.excluded_modules)
        arguments << QStringLiteral("--exclude-module") << module.trimmed();
    const QChar separator = os == OsFamily::windows ? QLatin1Char(';') : QLatin1Char(':');
    for (const BuildDataEntry& entry : options.data) {
        // An empty destination means the program's own folder. On Linux, with the script in
        // /home/me/app, the source data/a.json and no destination give
        // "/home/me/app/data/a.json:.".
        const QString destination =
            entry.destination.trimmed().isEmpty() ? QStringLiteral(".") : entry.destination.trimmed();
        arguments << QStringLiteral("--add-data")
                  << absolute_in(script_folder, entry.source) + separator + destination;
    }
    if (!options.icon.isEmpty())
        arguments << QStringLiteral("--icon") << absolute_in(script_folder, options.icon);
    // Added last and untouched, one list item per argument, so an item containing spaces stays a
    // single argument.
    arguments << options.extra_arguments;
    return arguments;
}

// The first two lines are always there. The rest appear only for options that are set, and crash
// reports only when they are off.
QString describe_build_options(const BuildOptions& options) {
    QString text = QStringLiteral("Build options (Build > Build Options...):\n");
    text += QStringLiteral("  Program: %1, %2\n")
                .arg(options.one_file ? QStringLiteral("one file") : QStringLiteral("one folder"),
                     options.windowed ? QStringLiteral("windowed") : QStringLiteral("console"));
    if (!options.icon.isEmpty()) text += QStringLiteral("  Icon: %1\n").arg(options.icon);
    if (!options.hidden_imports.isEmpty())
        text +=
            QStringLiteral("  Hidden imports: %1\n").arg(options.hidden_imports.join(QStringLiteral(", ")));
    if (!options.excluded_modules.isEmpty())
        text += QStringLiteral("  Left out: %1\n").arg(options.excluded_modules.join(QStringLiteral(", ")));
    // Both values are filled in by one arg call, so a percent sign followed by a digit in a path
    // is not taken for a placeholder.
    for (const BuildDataEntry& entry : options.data)
        text += QStringLiteral("  Data: %1 -> %2\n").arg(entry.source, entry.destination);
    if (!options.extra_arguments.isEmpty())
        text += QStringLiteral("  Extra arguments: %1\n").arg(options.extra_arguments.join(QLatin1Char(' ')));
    if (!options.crash_reports) text += QStringLiteral("  Crash reports: off\n");
    return text;
}
