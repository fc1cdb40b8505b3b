/*
 * Copies a built program to another place, judges what one run of that copy produced and puts the
 * result into words. copy_built_program gives the executable to start, judge_check_run turns the
 * finished run into a CheckOutcome, and check_report_text makes its report. measured_start_up
 * takes times from the same run and from a stamp file, and start_up_text and one_file_cost_text
 * word them; a time that was not taken stays -1 and drops out of the text. Apart from two compiled
 * patterns nothing is kept between calls, so the caller carries the results from step to step.
 */
#include "packaging/built_program_check.h"

#include "app/platform_wording.h"
#include "app/project_names.h"
#include "platform/failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Copies one link, folder or file. A folder is only made, not filled, and the target's parent has
// to exist already; a failure throws and leaves what was copied so far.
void copy_entry(const QFileInfo& source, const QString& target) {
    // The link test has to come first: isDir() follows links, so a link to a folder would
    // otherwise become a real, empty folder in the copy.
    if (source.isSymLink()) {
        // Relative, so the copy's links point into the copy, not back into the build.
        if (!QFile::link(QDir(source.absolutePath()).relativeFilePath(source.symLinkTarget()), target))
            throw OperationFailure(QStringLiteral("OSError"),
                                   QStringLiteral("Could not copy %1").arg(source.filePath()));
        return;
    }
    if (source.isDir()) {
        if (!QDir().mkpath(target))
            throw OperationFailure(QStringLiteral("OSError"),
                                   QStringLiteral("Could not make %1").arg(target));
        return;
    }
    // QFile::copy takes the permissions along, so the executable stays executable, and it refuses
    // a target that exists already.
    QFile file(source.filePath());
    if (!file.copy(target))
        throw OperationFailure(
            QStringLiteral("OSError"),
            QStringLiteral("Could not copy %1: %2").arg(source.filePath(), file.errorString()));
}

// Walks the whole tree and hands each entry to copy_entry. The iterator gives a folder before its
// contents, which the copy relies on, as copying a file makes no parent folders.
void copy_folder(const QString& source, const QString& target) {
    QDir().mkpath(target);
    // Hidden entries are asked for, as the program may need them. FollowSymlinks is not set, so a
    // linked folder is copied as a link and not walked into.
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        // The path below `source` is repeated below `target`: with source "dist/app", the entry
        // "dist/app/lib/x.so" goes to "lib/x.so" in the target.
        copy_entry(entry, QDir(target).filePath(QDir(source).relativeFilePath(entry.filePath())));
    }
}

// Of 15 lines with a count of 12, mid(3) keeps the 4th to the last. With fewer lines than `count`
// the start would be negative, so it is held at 0 and the whole text stays. Blank lines at both
// ends are trimmed before counting.
QString last_lines_of(const QString& text, int count) {
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// A path the program could not open, as the script named it: relative to the program's own files
// (inside the copy, or inside a one-file program's unpacked "_MEI..." folder).
QString as_script_relative(const QString& path, const QString& copy_root) {
    // Python prints the path quoted, with each Windows backslash doubled; on Windows these become
    // double slashes here, and cleanPath makes single ones of them.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (QDir::isRelativePath(clean)) return clean;
    const QStringList parts = clean.split(QLatin1Char('/'));
    // What follows the first such folder is the path the script knows: "/tmp/_MEI42/data/a.csv"
    // gives "data/a.csv".
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i].startsWith(QStringLiteral("_MEI")) || parts[i] == QStringLiteral("_internal"))
            return parts.mid(i + 1).join(QLatin1Char('/'));
    // Below the copy root the first part is the program's own folder, and section() drops it: with
    // root "/tmp/c", "/tmp/c/app/data/a.csv" gives "data/a.csv". The added slash keeps "/tmp/c2"
    // from counting as inside "/tmp/c".
    if (clean.startsWith(QDir::cleanPath(copy_root) + QLatin1Char('/')))
        return QDir(copy_root).relativeFilePath(clean).section(QLatin1Char('/'), 1);
    // Empty tells the caller that the path lies in none of the program's places.
    return QString();
}

// ", raised at line 4 of the script", when the traceback named one.
QString at_line(const ScriptErrorPlace& place) {
    return place.line > 0 ? QStringLiteral(", raised at line %1 of the script").arg(place.line) : QString();
}

} // namespace

QString copy_built_program(const QString& exe_path, const QString& dist, const QString& name,
                           const QString& target_root) {
    const QString program_folder = QDir(dist).filePath(name);
    // An executable right inside "dist/name" belongs to a one-folder build and needs the files
    // around it, so the whole folder is copied. Any other executable is copied alone.
    if (QFileInfo(exe_path).absolutePath() == QFileInfo(program_folder).absoluteFilePath()) {
        const QString target = QDir(target_root).filePath(name);
        copy_folder(program_folder, target);
        return QDir(target).filePath(QFileInfo(exe_path).fileName());
    }
    const QString target = QDir(target_root).filePath(QFileInfo(exe_path).fileName());
    copy_entry(QFileInfo(exe_path), target);
    return target;
}

// Looks for the exact text "console=False". A spec file that cannot be opened counts as a console
// program.
bool built_windowed(const QString& spec_file) {
    QFile written(spec_file);
    if (!written.open(QIODevice::ReadOnly)) return false;
    return written.readAll().contains("console=False");
}

// Stored options are taken whole. Without them only `windowed` and `one_file` are read off the
// last build, and the other fields keep their defaults.
BuildOptions stored_or_as_built(const QString& build_folder, const QString& name, OsFamily os) {
    if (std::optional<BuildOptions> stored = load_build_options(build_folder)) return *stored;
    BuildOptions options;
    options.windowed = built_windowed(QDir(build_folder).filePath(QStringLiteral("spec/%1.spec").arg(name)));
    // A one-file program lies straight in "dist". isFile() matters here, as a one-folder build can
    // have a folder of the same name in that place.
    options.one_file =
        QFileInfo(QDir(build_folder).filePath(QStringLiteral("dist/") + built_executable_name(name, os)))
            .isFile();
    return options;
}

// The verdict starts as `failed`, so each return that sets none reports a failure. The tests run
// from the surest to the most specific: how the run ended, its exit status, a missing module, a
// missing file.
CheckOutcome judge_check_run(const LiveRunResult& run, bool windowed, const QString& copy_root,
                             const QString& script_path, const QString& script_code,
                             const std::optional<CrashReport>& report) {
    CheckOutcome outcome;
    outcome.windowed = windowed;
    outcome.exit_code = run.exit_code;
    if (report) outcome.crash_report = report->text;
    // The traceback of the crash report is used only when the error output is blank; real error
    // output wins.
    const QString errors =
        run.standard_error.trimmed().isEmpty() && report ? report->traceback : run.standard_error;
    // Standard output only fills in for the last lines shown to the user. The patterns below
    // search `errors`, so a program that merely prints such a message is not judged by it.
    const QString printed = errors.trimmed().isEmpty() ? run.standard_output : errors;
    outcome.last_lines = last_lines_of(printed, 12);
    switch (run.outcome) {
    case LiveOutcome::timeout:
        // A window that stays open is what a windowed program should show, while a console program
        // at the limit may be waiting for input or still working.
        outcome.verdict = windowed ? CheckVerdict::passed : CheckVerdict::still_running;
        return outcome;
    case LiveOutcome::error:
    case LiveOutcome::stopped:
        // The run itself did not work out, so its own message replaces the program's lines; the
        // verdict stays `failed`.
        outcome.last_lines = run.error_message;
        return outcome;
    case LiveOutcome::ok:
        break;
    }
    // Status 0 passes even with error output, as warnings go there too.
    if (run.exit_code == 0) {
        outcome.verdict = CheckVerdict::passed;
        return outcome;
    }
    // A built program names its script by file name alone in its frames.
    const ScriptTraceback traceback = parse_script_traceback(errors, QFileInfo(script_path).fileName());
    // Exception and place are kept for each failing run, whichever of the verdicts below it gets.
    outcome.error = traceback.exception;
    outcome.place = script_error_place(traceback, script_code);
    // The quotes are optional and dots belong to the name, so "No module named 'PIL.Image'" gives
    // "PIL.Image".
    static const QRegularExpression missing_module(
        QStringLiteral(R"((?:ModuleNotFoundError|ImportError): No module named '?([A-Za-z0-9_.]+)'?)"));
    static const QRegularExpression missing_file(
        QStringLiteral(R"(FileNotFoundError: \[Errno 2\] No such file or directory: '([^']+)')"));
    // Tested before the missing file, so a text that holds both errors is told as a missing
    // module.
    if (const QRegularExpressionMatch module = missing_module.match(errors); module.hasMatch()) {
        outcome.verdict = CheckVerdict::missing_module;
        outcome.name = module.captured(1);
        return outcome;
    }
    if (const QRegularExpressionMatch file = missing_file.match(errors); file.hasMatch()) {
        const QString relative = as_script_relative(file.captured(1), copy_root);
        const QString script_folder = QFileInfo(script_path).absolutePath();
        // Only a file that exists beside the script was left out by the build. One that is missing
        // there too stays a plain failure, as adding it to the data files could not work.
        if (!relative.isEmpty() && QFileInfo::exists(QDir(script_folder).filePath(relative))) {
            outcome.verdict = CheckVerdict::missing_file;
            outcome.name = relative;
            return outcome;
        }
    }
    return outcome;
}

QString check_report_text(const CheckOutcome& outcome) {
    switch (outcome.verdict) {
    case CheckVerdict::passed:
        // A windowed pass with a status other than 0 can only come from the time limit, since a
        // program that ended passes with status 0 alone.
        return outcome.exit_code == 0 || !outcome.windowed
                   ? QStringLiteral(
                         "Check Built Program: passed. The program ran from a fresh copy outside the "
                         "project folder and ended normally.")
                   : QStringLiteral(
                         "Check Built Program: passed. The program started from a fresh copy outside "
                         "the project folder and was still running after %1 seconds; it was then "
                         "closed.")
                         .arg(CHECK_TIME_LIMIT_MS / 1000);
    case CheckVerdict::still_running:
        return QStringLiteral("Check Built Program: the program was still running after %1 seconds and was "
                              "closed, so it could not be checked to its end. A program that waits for input "
                              "or runs for long is best tried by hand.")
            .arg(CHECK_TIME_LIMIT_MS / 1000);
    case CheckVerdict::missing_module:
        return QStringLiteral(
                   "Check Built Program: PyInstaller did not include the module %1, so the program "
                   "stopped at once (ModuleNotFoundError%2). Fix: add %1 to this project's hidden "
                   "imports (Build > Build Options...) and build again.")
            .arg(outcome.name, at_line(outcome.place));
    case CheckVerdict::missing_file:
        // Name and place go in by one arg() call, so a "%2" inside a file name is not taken for a
        // placeholder. %1 is filled in at both spots.
        return QStringLiteral(
                   "Check Built Program: the file %1 is not in the built program, so the program "
                   "stopped (FileNotFoundError%2). Fix: add %1 to this project's data files (Build > "
                   "Build Options...) and build again.")
            .arg(outcome.name, at_line(outcome.place));
    case CheckVerdict::failed:
        break;
    }
    // A negative status is the default of an outcome that never got a run, such as a failed copy,
    // and is worded as "could not be run".
    QString text =
        outcome.exit_code >= 0
            ? QStringLiteral("Check Built Program: the program stopped with an error (exit status %1).")
                  .arg(outcome.exit_code)
            : QStringLiteral("Check Built Program: the program could not be run.");
    // An exception's message can span several lines; its first is enough here, as the last lines
    // follow.
    if (!outcome.error.isEmpty())
        text += QStringLiteral(" %1%2.").arg(outcome.error.section(QLatin1Char('\n'), 0, 0),
                                             at_line(outcome.place));
    if (!outcome.last_lines.isEmpty()) text += QStringLiteral(" Its last lines:\n") + outcome.last_lines;
    return text;
}

// Takes up to two independent times from one run; either can stay at -1.
StartUp measured_start_up(const LiveRunResult& run, const QString& start_stamp) {
    StartUp start_up;
    // The first output is preferred: 1250 ms gives 1.25 s. The end stands in only for a run that
    // ended by itself, so a silent program closed at the limit gets no time.
    if (run.first_output_ms >= 0) {
        start_up.seconds = run.first_output_ms / 1000.0;
        start_up.to_first_output = true;
    } else if (run.outcome == LiveOutcome::ok && run.ended_ms >= 0) {
        start_up.seconds = run.ended_ms / 1000.0;
    }
    QFile stamp(start_stamp);
    if (stamp.open(QIODevice::ReadOnly)) {
        bool number = false;
        // The stamp is in seconds and the run's start in milliseconds on the same scale: a stamp
        // of 1000.75 and a start at 1000000 ms give 0.75 s.
        const double began = QString::fromLatin1(stamp.read(64)).trimmed().toDouble(&number);
        const double seconds = began - run.started_at_ms / 1000.0;
        // Text that is no number is dropped, and so is a negative time, which a clock set back
        // during the run would give.
        if (number && seconds >= 0) start_up.script_began = seconds;
    }
    return start_up;
}

// A program that printed nothing is timed to the script's first line; its end is told apart, as it is
// the length of its run rather than of its start.
QString start_up_text(const StartUp& start_up) {
    // A program that printed after 1.25 s and whose script began after 0.8 s gives "Start-up time:
    // 1.25 s to its first output; the script's first line ran after 0.80 s."
    QStringList parts;
    if (start_up.seconds >= 0 && start_up.to_first_output)
        parts << QStringLiteral("%1 s to its first output").arg(start_up.seconds, 0, 'f', 2);
    if (start_up.script_began >= 0)
        parts
            << QStringLiteral("the script's first line ran after %1 s").arg(start_up.script_began, 0, 'f', 2);
    if (start_up.seconds >= 0 && !start_up.to_first_output)
        parts << QStringLiteral("it ended after %1 s without printing").arg(start_up.seconds, 0, 'f', 2);
    if (parts.isEmpty()) return {};
    return QStringLiteral("Start-up time: %1.").arg(parts.join(QStringLiteral("; ")));
}

QString one_file_cost_text(const StartUp& start_up, OsFamily os) {
    // The measured piece brings its own leading space, so the sentence reads right with it and
    // without it.
    const QString measured = start_up.script_began >= 0
                                 ? QStringLiteral(" (%1 s here before the script's first line)")
                                       .arg(start_up.script_began, 0, 'f', 2)
                                 : QString();
    return QStringLiteral(
               "One file: this program unpacks itself into a temporary folder at every start%1, and "
               "one-file programs are the kind antivirus tools most often flag by mistake. A "
               "one-folder build shared with %2 starts faster and is flagged less.")
        .arg(measured, worded(wording::one_folder_sharing, os));
}
