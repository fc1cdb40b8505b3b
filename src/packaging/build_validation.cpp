/*
 * Covers the steps around a PyInstaller run: composing its arguments, checking the files it left,
 * wording the outcome and adding a history row. The caller runs the process itself and passes the
 * return code to validate_built_program(); the BuildValidation made there is what the text
 * functions and the history row read. Nothing is kept between calls. The disk is only queried for
 * files, folders and sizes, and the history is the caller's Json, changed in place.
 */
#include "packaging/build_validation.h"

#include "app/project_names.h"
#include "operations/operation_history.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr std::size_t detailed_rows_kept = 100;
constexpr int guard_lines = 79;

// Joins with a forward slash; QDir returns the name unchanged when it is already an absolute path.
QString joined(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace

// Either test is enough: both words in the file name, or the title sentence near the top of the
// text, in upper or lower case. An empty path answers false before the text is looked at.
bool looks_like_tovi_source(const QString& file_path, const QString& editor_text) {
    if (file_path.isEmpty()) return false;
    const QString file_name = QFileInfo(file_path).fileName().toLower();
    if (file_name.contains(QLatin1String("tovi")) && file_name.contains(QLatin1String("editor"))) return true;
    // From the start up to the beginning of line 80.
    qsizetype end = 0;
    // Each turn moves end just past one newline. Text with fewer than 79 newlines gives -1, which
    // ends the loop and makes the whole text the head: for "a\nb" the first turn gives 2 and the
    // second -1.
    for (int line = 0; line < guard_lines && end >= 0; ++line) {
        end = editor_text.indexOf(QLatin1Char('\n'), end);
        if (end >= 0) ++end;
    }
    const QString head = end < 0 ? editor_text : editor_text.left(end);
    return head.toLower().contains(QLatin1String("tovi notepad executable script editor for python"));
}

// Returns separate arguments, not a shell line, so paths with spaces need no quotes. The stored
// options follow the fixed ones, and the script comes last.
QStringList build_command_line(const BuildCommandInput& input) {
    QStringList command = input.pyinstaller_command;
    // With --noconfirm PyInstaller replaces an earlier output folder without asking, so the run
    // does not stop at a question.
    command << (input.one_file ? QStringLiteral("--onefile") : QStringLiteral("--onedir"))
            << QStringLiteral("--noconfirm") << QStringLiteral("--clean") << QStringLiteral("--name")
            << input.name << QStringLiteral("--distpath") << input.dist << QStringLiteral("--workpath")
            << input.work << QStringLiteral("--specpath") << input.specpath;
    if (input.windowed) command << QStringLiteral("--windowed");
    if (input.own_source) {
        const QString icon = joined(input.assets_dir, QStringLiteral("tessellar.ico"));
        if (QFileInfo(icon).isFile()) command << QStringLiteral("--icon") << icon;
        // PyInstaller expects source and destination in one argument, split by the platform's path
        // separator: "C:/a;b" on Windows, "/a:b" elsewhere. The folder is tested first because a
        // missing source would end the build.
        if (QFileInfo(input.assets_dir).isDir())
            command << QStringLiteral("--add-data")
                    << input.assets_dir +
                           (input.os == OsFamily::windows ? QLatin1Char(';') : QLatin1Char(':')) +
                           QStringLiteral("v3.1.4_Assets");
    }
    if (!input.runtime_hook.isEmpty()) command << QStringLiteral("--runtime-hook") << input.runtime_hook;
    command << input.option_arguments << input.project_file;
    return command;
}

// Judges the files on disk as well as the return code. All six rows are filled in even when an
// early one fails, so a failed build still gets a complete list.
BuildValidation validate_built_program(const QString& build_folder, const QString& dist_folder,
                                       const QString& project_name, int return_code, OsFamily os) {
    const QString exe_name = built_executable_name(project_name, os);
    const QString program_folder = joined(dist_folder, project_name);
    BuildValidation validation;
    // A one-folder build puts the executable in a folder named after the project, a one-file build
    // directly in the distribution folder. The first match wins.
    for (const QString& candidate : {joined(program_folder, exe_name), joined(dist_folder, exe_name)}) {
        if (QFileInfo(candidate).isFile()) {
            validation.exe_path = candidate;
            break;
        }
    }
    const bool found = !validation.exe_path.isEmpty();
    const qint64 size = found ? QFileInfo(validation.exe_path).size() : 0;
    // A one-file build makes no program folder, so in that row a found executable counts as well.
    validation.checks = {
        {QStringLiteral("Build command completed"), return_code == 0,
         QStringLiteral("Return code: %1").arg(return_code)},
        {QStringLiteral("Build folder found"), QFileInfo(build_folder).isDir(), build_folder},
        {QStringLiteral("Distribution folder found"), QFileInfo(dist_folder).isDir(), dist_folder},
        {QStringLiteral("Program folder found"), QFileInfo(program_folder).isDir() || found, program_folder},
        {QStringLiteral("Program executable found"), found, found ? validation.exe_path : exe_name},
        {QStringLiteral("Program executable is not empty"), found && size > 0,
         found ? grouped_number(size) + QStringLiteral(" bytes") : QStringLiteral("Not found")},
    };
    validation.passed = std::all_of(validation.checks.begin(), validation.checks.end(),
                                    [](const ValidationCheck& check) { return check.holds; });
    return validation;
}

// Works from the right, so an inserted comma does not shift the positions still to come: 1234567
// becomes 1234,567 and then 1,234,567, while 123 starts at 0 and gets none. The sign is set aside
// first, or -123456 would end up as -,123,456.
QString grouped_number(qint64 value) {
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString validation_check_lines(const BuildValidation& validation) {
    QString lines;
    // One arg() call with all three values fills the places in a single pass, so a "%1" inside a
    // path is not taken for a placeholder.
    for (const ValidationCheck& check : validation.checks)
        lines += QStringLiteral("%1: %2 \u2014 %3\n")
                     .arg(check.holds ? QStringLiteral("PASS") : QStringLiteral("FAIL"), check.label,
                          check.detail);
    return lines;
}

// Gives an empty string when every check holds.
QString failed_check_labels(const BuildValidation& validation) {
    QStringList labels;
    for (const ValidationCheck& check : validation.checks)
        if (!check.holds) labels << check.label;
    return labels.join(QStringLiteral(", "));
}

// The opening sentence reports success whatever the rows say, so this suits only a validation that
// passed. An empty size_summary drops its block together with the blank line before it.
QString build_success_summary_text(const BuildValidation& validation, const QString& project_file,
                                   double elapsed_seconds, int total_lines, int code_lines,
                                   const QString& size_summary) {
    QStringList check_lines;
    for (const ValidationCheck& check : validation.checks)
        check_lines << (check.holds ? QStringLiteral("\u2713 ") : QStringLiteral("\u2717 ")) + check.label;
    const QString file_name =
        project_file.isEmpty() ? QStringLiteral("Current project") : QFileInfo(project_file).fileName();
    return QStringLiteral("Build completed and validated successfully.\n\nProject: %1\nTotal lines: %2\nCode "
                          "lines: %3\nBuild time: %4\n\n")
               .arg(file_name)
               .arg(total_lines)
               .arg(code_lines)
               .arg(format_elapsed(elapsed_seconds)) +
           check_lines.join(QLatin1Char('\n')) +
           (size_summary.isEmpty() ? QString() : QStringLiteral("\n\n") + size_summary) +
           QStringLiteral("\n\nProgram:\n%1\n\nOpen the build folder now?").arg(validation.exe_path);
}

// Records success and validation separately, so a row can say success and still read "Failed". An
// absent validation counts as failed and leaves exe_path empty.
void append_detailed_build_row(Json& history, const QString& project_key, const QString& project_file,
                               int total_lines, int code_lines, double elapsed_seconds, bool success,
                               const std::optional<BuildValidation>& validation, const QDateTime& now) {
    // Must stay a reference: with a copy, the new row would never reach the caller's history.
    Json& rows = history_rows(history, project_key, QStringLiteral("build_details"));
    const bool passed = validation && validation->passed;
    rows.push_back(Json{
        {"date", history_date_text(now).toStdString()},
        {"file",
         project_file.isEmpty() ? std::string("Unsaved") : QFileInfo(project_file).fileName().toStdString()},
        {"total_lines", total_lines},
        {"code_lines", code_lines},
        {"seconds", round_to_hundredths(elapsed_seconds)},
        {"success", success},
        {"validation", passed ? "Passed" : "Failed"},
        {"exe_path", validation ? validation->exe_path.toStdString() : std::string()},
    });
    // Trimming after the append keeps the new row: with 100 rows stored, the 101st pushes out the
    // oldest.
    keep_last_rows(rows, detailed_rows_kept);
}
