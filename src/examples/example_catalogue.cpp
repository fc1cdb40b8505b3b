/*
 * Relates the built-in examples' names to their scripts and file names, and finds example files on
 * disk. The functions keep no state between calls; the built-in ones read the shared
 * EXAMPLE_PROJECTS table. A file is recognised by running each name through example_file_name
 * again, so a change to that naming rule also changes which existing files still match.
 */
#include "examples/example_catalogue.h"

#include "editor/code_analysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QString example_source(const QString& name) {
    for (const ExampleProject& example : EXAMPLE_PROJECTS) {
        if (example.name != name) continue;
        QFile file(example.resource);
        // A resource that cannot be opened gives the same empty text as an unknown name, so
        // callers need one test for both.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
    return {};
}

QString example_file_name(const QString& name) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_. -]+"));
    // "Web / Simple Page Scanner" becomes "Web _ Simple Page Scanner": the slash is replaced,
    // while the spaces around it are allowed and stay.
    QString stem = QString(name).replace(other, QStringLiteral("_")).trimmed();
    if (stem.isEmpty()) stem = QStringLiteral("example");
    return stem + QStringLiteral(".py");
}

QString built_in_example_for_path(const QString& path, OsFamily os) {
    if (path.isEmpty()) return {};
    const Qt::CaseSensitivity rule = os == OsFamily::windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Windows paths may use either separator; elsewhere a backslash belongs to the name.
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (os == OsFamily::windows) cut = std::max(cut, path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator `cut` is -1, and mid(0) takes the whole path as the file name.
    const QString file_name = path.mid(cut + 1);
    for (const ExampleProject& example : EXAMPLE_PROJECTS)
        if (file_name.compare(example_file_name(example.name), rule) == 0) return example.name;
    for (const char* older :
         {"brelvik_simple_page_scanner.py", "web_simple_page_scanner.py", "simple_page_scanner.py"})
        if (file_name.compare(QLatin1String(older), rule) == 0)
            return QStringLiteral("Web / Simple Page Scanner");
    return {};
}

namespace {

void collect_examples(const QString& folder, QStringList& found) {
    const QDir dir(folder);
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    // Filtered by hand so that ".PY" counts on every system.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QString& name) {
                                   return !name.endsWith(QLatin1String(".py"), Qt::CaseInsensitive);
                               }),
                files.end());
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : files)
        found << dir.filePath(name);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (sub != QLatin1String("__pycache__")) collect_examples(dir.filePath(sub), found);
}

} // namespace

QStringList discover_local_examples(const QString& examples_dir) {
    QStringList found;
    if (QFileInfo(examples_dir).isDir()) collect_examples(examples_dir, found);
    return found;
}

QStringList last_used_examples(const QStringList& recent_files, const QString& examples_dir) {
    // The closing slash keeps a neighbour such as "examples-old" from passing as a folder inside
    // "examples".
    const QString inside = QFileInfo(examples_dir).absoluteFilePath() + QLatin1Char('/');
    QStringList used;
    for (const QString& path : recent_files) {
        // Only matches count towards the five; recent files that are gone or lie elsewhere use up
        // no place.
        if (used.size() == 5) break;
        const QFileInfo file(path);
        // `inside` is built with forward slashes, so the file's path is brought to the same form
        // before the comparison.
        if (file.isFile() && QDir::fromNativeSeparators(file.absoluteFilePath()).startsWith(inside))
            used << path;
    }
    return used;
}

QString example_text_for_disk(const QString& text, OsFamily os) {
    // The line end is added before the Windows replacement, so it is converted with the others:
    // "a" is written as "a\r\n" there and as "a\n" elsewhere.
    QString written = without_trailing_white_space(text) + QLatin1Char('\n');
    if (os == OsFamily::windows) written.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return written;
}
