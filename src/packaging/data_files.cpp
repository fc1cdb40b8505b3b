/*
 * Sorts the paths a script names into files to offer for bundling and names to warn about, and
 * words the texts shown for them. scan_data_files produces the DataFileScan from which the
 * question, the warning and the AI instruction are built, while data_entries_for turns its offered
 * findings into build data. The functions keep no results between calls and show nothing
 * themselves, so the caller decides which texts to use and when.
 */
#include "packaging/data_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A name worth a warning when it is missing: a last part with an extension that has a letter.
bool looks_like_file_name(const QString& path) {
    static const QRegularExpression extension(QStringLiteral(R"(\.[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*$)"));
    // Only the part after the last slash is tested: "data/table.csv" and "archive.7z" match, while
    // "notes" and "v1.2" do not, the latter because its ending has no letter.
    return extension.match(path.section(QLatin1Char('/'), -1)).hasMatch();
}

bool is_bundled(const QString& path, const QString& script_folder, const QList<BuildDataEntry>& bundled) {
    // Both sides are made absolute from the script's folder and cleaned, so "./data/a.csv" and
    // "data/a.csv" compare equal, and a relative entry matches an absolute one.
    const QString wanted = QDir::cleanPath(QDir(script_folder).absoluteFilePath(path));
    for (const BuildDataEntry& entry : bundled) {
        const QString source = QDir::cleanPath(QDir(script_folder).absoluteFilePath(entry.source));
        // An entry also covers what lies beneath it. The added slash stops "data" from covering
        // "database.csv" while it still covers "data/a.csv".
        if (wanted == source || wanted.startsWith(source + QLatin1Char('/'))) return true;
    }
    return false;
}

QString listed(const QString& path, bool folder, int line) {
    return QStringLiteral("  %1%2 (line %3)\n").arg(path, folder ? QStringLiteral("/") : QString()).arg(line);
}

} // namespace

// An existing path is offered unless an entry already covers it, and a covered one lands in
// neither list. A path that does not exist is reported as missing only if it looks like a file
// name and is not marked as one that may be made.
DataFileScan scan_data_files(const ScriptPaths& found, const QString& script_folder,
                             const QList<BuildDataEntry>& bundled) {
    DataFileScan scan;
    scan.insert_line = found.insert_line;
    for (const PathInScript& named : found.paths) {
        // Cleaning comes before the test for "../", so "data/../../x.csv" is recognised as
        // "../x.csv" and skipped.
        const QString path = QDir::cleanPath(QDir::fromNativeSeparators(named.path));
        if (path.startsWith(QStringLiteral("../"))) continue; // outside the project: not the program's own
        const QFileInfo beside(QDir(script_folder).filePath(path));
        if (beside.exists()) {
            if (!is_bundled(path, script_folder, bundled))
                scan.offered.append({path, named.line, beside.isDir(), named.anchored});
        } else if (!named.may_be_made && looks_like_file_name(path)) {
            // The name is kept as the script spells it, not in cleaned form, so the warning shows
            // text that can be found in the script.
            scan.missing.append(named);
        }
    }
    return scan;
}

QList<BuildDataEntry> data_entries_for(const QList<DataFileFinding>& offered) {
    QList<BuildDataEntry> entries;
    for (const DataFileFinding& finding : offered) {
        // The second value is the place inside the program: "data/a.csv" goes to "data", "a.csv"
        // goes to ".", and a folder "data/img" goes to "data/img". Relative paths in the script
        // therefore keep their shape.
        const QString folder = QFileInfo(finding.path).path();
        entries.append({finding.path, finding.folder ? finding.path : folder});
    }
    return entries;
}

QString data_files_question(const DataFileScan& scan) {
    QString text =
        QStringLiteral("This script reads files from beside it that the built program does not carry "
                       "yet:\n\n");
    QStringList bare_lines;
    for (const DataFileFinding& finding : scan.offered) {
        text += listed(finding.path, finding.folder, finding.line);
        // Anchored paths already start from the script's own place, so only the others count
        // towards the advice about the helper.
        if (!finding.anchored) bare_lines << QString::number(finding.line);
    }
    text +=
        QStringLiteral("\nBundle them with the program? They are kept as data in Build > Build Options... "
                       "for every later build.");
    if (!bare_lines.isEmpty())
        text += QStringLiteral("\n\n%1 %2 %3 files by a path relative to the folder the program is started "
                               "from, so the program finds them only when started from its own folder. "
                               "\"Bundle and Add Helper...\" also adds a few lines at the top of the script "
                               "that make it look beside itself wherever it is started (shown before they "
                               "are added); \"Copy AI Prompt\" asks an AI assistant for the same change.")
                    .arg(bare_lines.size() == 1 ? QStringLiteral("Line") : QStringLiteral("Lines"),
                         bare_lines.size() == 1
                             ? bare_lines.front()
                             : bare_lines.mid(0, bare_lines.size() - 1).join(QStringLiteral(", ")) +
                                   QStringLiteral(" and ") + bare_lines.back(),
                         bare_lines.size() == 1 ? QStringLiteral("names its") : QStringLiteral("name their"));
    // Trimming removes the warning's closing line break, which suits the console but not the end
    // of a question.
    if (!scan.missing.isEmpty()) text += QLatin1String("\n\n") + missing_data_files_warning(scan).trimmed();
    return text;
}

QString missing_data_files_warning(const DataFileScan& scan) {
    if (scan.missing.isEmpty()) return {};
    QString text = QStringLiteral("Not found beside the script (check the names; the build goes on without "
                                  "them):\n");
    // Nothing exists at these paths, so none is marked as a folder with a trailing slash.
    for (const PathInScript& named : scan.missing)
        text += listed(named.path, false, named.line);
    return text;
}

// PyInstaller sets sys._MEIPASS to the folder of the bundled files; without it the script's own
// folder is used. The underscore aliases keep the helper from binding os and sys in the script's
// own names. The closing blank line separates the helper from the line it is put before.
QString find_files_helper_code() {
    return QStringLiteral(
        "# Files named by a bare name are found wherever this starts:\n"
        "# it runs in the folder that holds them (inside the built\n"
        "# program, or beside the script).\n"
        "import os as _os\n"
        "import sys as _sys\n"
        "_os.chdir(getattr(_sys, \"_MEIPASS\", _os.path.dirname(_os.path.abspath(__file__))))\n\n");
}

QString find_files_helper_question(const QString& helper, int line) {
    // The helper is filled in last, so a percent sign in its code can never be taken for a place
    // marker.
    return QStringLiteral("Add these lines to the script before line %1? Edit > Undo takes them away "
                          "again.\n\n%2Files the script writes by a bare name are then written into that "
                          "folder too; a one-file program removes its folder when it ends.")
        .arg(line)
        .arg(helper);
}

QString data_files_ai_instruction(const DataFileScan& scan) {
    QStringList files;
    for (const DataFileFinding& finding : scan.offered)
        files << QStringLiteral("%1 (line %2)").arg(finding.path).arg(finding.line);
    return QStringLiteral(
               "This script opens these files by paths relative to the folder it is started from: %1. It "
               "will be built into a program with PyInstaller, with these files bundled inside it. Change "
               "the "
               "script so that it finds them wherever it is started: add a function resource_path(relative) "
               "that joins the relative path to getattr(sys, \"_MEIPASS\", "
               "os.path.dirname(os.path.abspath(__file__))), and use it for each of these paths. Keep "
               "everything else as it is and return the whole script.")
        .arg(files.join(QStringLiteral(", ")));
}
