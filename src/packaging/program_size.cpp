/*
 * Adds up what a built program weighs on disk and which packages account for it, then turns the
 * result into text for the console and the summary. measure_program takes the total from the
 * executable or its folder, reads the entry lists from the work folder and passes their triples to
 * package_sizes, which skips containers, groups the rest through package_of and sorts them. The
 * text functions work on the finished ProgramSize and touch no files. A separate pair keeps the
 * last size in a small JSON file in the build folder, and both sides must agree on its two keys.
 */
#include "packaging/program_size.h"

#include "app/atomic_write.h"
#include "platform/python_runtime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Upper limit in bytes (64 MiB) on what is read from one list, so an enormous file cannot fill
// memory; text past it is not seen.
constexpr qint64 toc_size_read = 64 * 1024 * 1024;
const QString python_itself = QStringLiteral("Python");
const QString shared_libraries = QStringLiteral("shared libraries");

// Entries that hold others, or hold nothing of their own.
bool is_container(const QString& kind) {
    // Counting these would count the same bytes twice: an executable or archive already includes
    // the modules that are listed on their own.
    static const QStringList kinds = {QStringLiteral("EXECUTABLE"), QStringLiteral("PYZ"),
                                      QStringLiteral("PKG"),        QStringLiteral("OPTION"),
                                      QStringLiteral("PYSOURCE"),   QStringLiteral("SPLASH"),
                                      QStringLiteral("DEPENDENCY"), QStringLiteral("SYMLINK")};
    return kinds.contains(kind);
}

// The package an entry belongs to: a module's top name, a file's first folder inside the program. Tcl
// and Tk count with tkinter; Python's own files are Python; other libraries beside them are shared.
QString package_of(const QString& name, const QString& kind) {
    // Module names are dotted and carry no folder, so "PIL.Image" gives "PIL" and a plain "six"
    // gives itself.
    if (kind == QStringLiteral("PYMODULE")) return name.section(QLatin1Char('.'), 0, 0);
    const QString path = QDir::fromNativeSeparators(name);
    QString folder = path.section(QLatin1Char('/'), 0, 0);
    static const QStringList tk = {QStringLiteral("_tcl_data"), QStringLiteral("_tk_data"),
                                   QStringLiteral("tcl8"), QStringLiteral("libtcl"), QStringLiteral("libtk")};
    // Matched by prefix so that versioned names such as "libtcl8.6.so" count too. This has to come
    // before the test for a slash, or a Tcl library lying at the top level would be grouped as a
    // shared library.
    if (std::any_of(tk.begin(), tk.end(), [&](const QString& part) { return folder.startsWith(part); }))
        return QStringLiteral("tkinter");
    if (folder == QStringLiteral("lib-dynload") || folder.startsWith(QStringLiteral("libpython")) ||
        folder == QStringLiteral("base_library.zip"))
        return python_itself;
    // A name without a slash has no package folder: "libssl.so.3" ends here, while
    // "numpy/core/x.so" goes on and gives "numpy".
    if (!path.contains(QLatin1Char('/'))) return shared_libraries;
    // "numpy.libs" loses its last five characters, so its libraries are added to "numpy" and do
    // not form a package of their own.
    if (folder.endsWith(QStringLiteral(".libs"))) folder.chop(5); // a wheel's bundled libraries
    return folder;
}

// Sums the sizes of all files below the folder, hidden ones included. Symbolic links are skipped,
// so a library that is also reachable through a link counts once. `files` is added to and not
// reset, so the caller has to start it at zero.
qint64 folder_bytes(const QString& folder, int& files) {
    qint64 bytes = 0;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        bytes += entries.fileInfo().size();
        ++files;
    }
    return bytes;
}

} // namespace

QString origin_text(PackageSize::Origin origin) {
    switch (origin) {
    case PackageSize::Origin::script:
        return QStringLiteral("imported by the script");
    case PackageSize::Origin::other_package:
        return QStringLiteral("pulled in by another package");
    case PackageSize::Origin::standard_library:
        return QStringLiteral("Python's standard library");
    case PackageSize::Origin::libraries:
        return QStringLiteral("needed by Python or a package");
    case PackageSize::Origin::python:
        break;
    }
    return QStringLiteral("Python itself");
}

// Works in two passes: the first sums bytes per package name, the second gives each name its
// origin. A package that matches none of the tests keeps the default other_package, which is the
// one origin that can be left out.
QList<PackageSize> package_sizes(const QList<QStringList>& entries, const QStringList& script_imports,
                                 const QStringList& standard_library) {
    QHash<QString, qint64> bytes;
    QSet<QString> counted; // an entry named twice (in two lists) counts once
    for (const QStringList& entry : entries) {
        if (entry.size() != 3 || is_container(entry[2]) || entry[0].startsWith(QStringLiteral("pyimod")))
            continue;
        // The key joins name and kind, so the same name under two different kinds counts as two
        // entries. The newline keeps the two parts apart.
        if (counted.contains(entry[0] + QLatin1Char('\n') + entry[2])) continue;
        counted.insert(entry[0] + QLatin1Char('\n') + entry[2]);
        // A new package starts from zero in the hash. A source file that no longer exists has size
        // 0, so its package is still listed, only smaller.
        bytes[package_of(entry[0], entry[2])] += QFileInfo(entry[1]).size();
    }
    QList<PackageSize> packages;
    for (auto package = bytes.begin(); package != bytes.end(); ++package) {
        // The order of the tests decides the origin: a standard library module the script imports
        // itself, such as json, is reported as imported by the script, because that test comes
        // first.
        PackageSize size{package.key(), package.value()};
        if (package.key() == python_itself)
            size.origin = PackageSize::Origin::python;
        else if (package.key() == shared_libraries)
            size.origin = PackageSize::Origin::libraries;
        else if (script_imports.contains(package.key()))
            size.origin = PackageSize::Origin::script;
        else if (standard_library.contains(package.key()))
            size.origin = PackageSize::Origin::standard_library;
        packages.append(size);
    }
    // QHash has no fixed order, so packages of equal size are ordered by name to make the result
    // the same on each run.
    std::sort(packages.begin(), packages.end(), [](const PackageSize& a, const PackageSize& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
    return packages;
}

// The total and the package list come from different places and need not add up: the total is what
// lies on disk after packing, the packages are measured at their source files. If neither list can
// be opened, the total still stands and `largest` is empty.
ProgramSize measure_program(PythonRuntime& python, const QString& exe_path, bool one_file,
                            const QString& work_folder, const QStringList& script_imports) {
    ProgramSize size;
    size.one_file = one_file;
    if (one_file) {
        size.bytes = QFileInfo(exe_path).size();
        size.files = 1;
    } else {
        // The whole folder around the executable is counted, so exe_path must point into the
        // program's own folder.
        size.bytes = folder_bytes(QFileInfo(exe_path).absolutePath(), size.files);
    }
    QList<QStringList> entries;
    // The PYZ list names the Python modules. The second list names the other files, and which one
    // is read depends on the build form.
    for (const QString& list :
         {QStringLiteral("PYZ-00.toc"),
          size.one_file ? QStringLiteral("PKG-00.toc") : QStringLiteral("COLLECT-00.toc")}) {
        QFile file(QDir(work_folder).filePath(list));
        if (!file.open(QIODevice::ReadOnly)) continue;
        // A list that yields no triples adds nothing, and the other list still counts.
        entries +=
            python.text_triples(QString::fromUtf8(file.read(toc_size_read))).value_or(QList<QStringList>{});
    }
    size.largest = package_sizes(entries, script_imports, python.standard_library_module_names())
                       .mid(0, LARGEST_PACKAGES_SHOWN);
    return size;
}

QString size_text(qint64 bytes) {
    // Rounds up, so 1 byte shows as 1 KB and 1025 bytes as 2 KB; only 0 gives 0 KB. From 1048576
    // bytes on the text is in MB with one decimal, so 1572864 gives "1.5 MB".
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString program_size_text(const ProgramSize& size, std::optional<qint64> before_leaving_out,
                          const QStringList& left_out) {
    QString text = QStringLiteral("--- Program size ---\n%1 %2\n")
                       .arg(size_text(size.bytes),
                            size.one_file ? QStringLiteral("in one file")
                                          : QStringLiteral("in %1 files (one folder)").arg(size.files));
    if (before_leaving_out)
        text += QStringLiteral("Before the packages left out changed%1: %2\n")
                    .arg(left_out.isEmpty()
                             ? QString()
                             : QStringLiteral(" (now %1)").arg(left_out.join(QStringLiteral(", "))),
                         size_text(*before_leaving_out));
    if (size.largest.isEmpty()) return text;
    text += QStringLiteral("Largest packages (their files before packing; Python modules as source):\n");
    // The longest name sets the column width. Below, the negative width aligns names to the left,
    // while the size is aligned to the right in 9 characters.
    qsizetype name_width = 0;
    for (const PackageSize& package : size.largest)
        name_width = std::max(name_width, package.name.size());
    for (const PackageSize& package : size.largest)
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(size_text(package.bytes), 9)
                    .arg(package.name, -static_cast<int>(name_width))
                    .arg(origin_text(package.origin));
    // The hint appears only if at least one listed package can be left out.
    if (std::any_of(size.largest.begin(), size.largest.end(),
                    [](const PackageSize& p) { return p.can_leave_out(); }))
        text += QStringLiteral("Build > Program Size... leaves out a package the script does not need.\n");
    return text;
}

QString program_size_summary(const ProgramSize& size) {
    QStringList largest;
    for (const PackageSize& package : size.largest.mid(0, 3))
        largest << QStringLiteral("%1 (%2)").arg(package.name, size_text(package.bytes));
    QString text = QStringLiteral("Size: %1").arg(size_text(size.bytes));
    if (!largest.isEmpty())
        text += QStringLiteral("\nLargest packages: %1").arg(largest.join(QStringLiteral(", ")));
    return text;
}

std::optional<RecordedSize> load_recorded_size(const QString& build_folder) {
    const Json stored =
        load_json_file(QDir(build_folder).filePath(QStringLiteral("program_size.json")), Json());
    // The object test has to come first, because value() throws on any other JSON type. A missing
    // key yields null, which fails the type tests, so an incomplete record counts as no record.
    if (!stored.is_object() || !stored.value("bytes", Json()).is_number_integer() ||
        !stored.value("left_out", Json()).is_array())
        return std::nullopt;
    RecordedSize size;
    size.bytes = stored["bytes"].get<qint64>();
    // An element that is not a string is skipped and the rest of the record is kept.
    for (const Json& name : stored["left_out"])
        if (name.is_string()) size.left_out << QString::fromStdString(name.get<std::string>());
    return size;
}

void record_size(const QString& build_folder, const RecordedSize& size, OsFamily os) {
    Json left_out = Json::array();
    for (const QString& name : size.left_out)
        left_out.push_back(name.toStdString());
    // The keys must stay the ones load_recorded_size looks for, and `bytes` must stay an integer,
    // or the record is ignored at the next load.
    atomic_write_text(
        QDir(build_folder).filePath(QStringLiteral("program_size.json")),
        QString::fromUtf8(json_file_text(Json{{"bytes", size.bytes}, {"left_out", left_out}}, os)));
}
