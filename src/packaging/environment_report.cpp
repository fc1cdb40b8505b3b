/*
 * Checks whether this machine and project are ready for a build and words the result as text.
 * collect_environment_report finds one interpreter, passes it to the Python, pip and PyInstaller
 * checks, and adds the project, disk and package checks as CheckRecord entries in a fixed order.
 * The report's methods then judge those entries by display name and status, so both strings act as
 * keys. environment_report_text prints a report as it stands; welcome_report_text first rewords a
 * copy.
 */
#include "packaging/environment_report.h"

#include "app/app_identity.h"
#include "packaging/toolchain.h"
#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

constexpr double bytes_per_gb = 1073741824.0; // 2 to the 30th

// Statuses are plain strings compared by value throughout. welcome_report_text adds a fourth,
// "note", which counts as neither a pass nor a failure.
const QString pass = QStringLiteral("pass");
const QString warning = QStringLiteral("warning");
const QString fail = QStringLiteral("fail");

// For checks with only two outcomes; those that can end in a warning set their status themselves.
QString pass_or_fail(bool passed) {
    return passed ? pass : fail;
}

// How a fix names the interpreter: the workbench's environment by its quoted path, so a command typed
// in a terminal reaches the Python the workbench uses; any other as the Python on PATH.
QString python_in_fix(const DiscoveryContext& discovery, const std::optional<QStringList>& interpreter) {
    // The command is a list whose first element is the program, so only that element is quoted;
    // the quotes keep a path with spaces in one piece.
    if (interpreter && is_environment_command(discovery, *interpreter))
        return QLatin1Char('"') + QDir::toNativeSeparators(interpreter->first()) + QLatin1Char('"');
    // Also reached with no interpreter at all, so the PyInstaller fix still reads as a complete
    // command.
    return QStringLiteral("python");
}

// The fix is filled in even on a pass; environment_report_text prints it only for other statuses.
CheckRecord python_check(const DiscoveryContext& discovery, const std::optional<QStringList>& interpreter) {
    const QString fix = QStringLiteral("Install Python 3 and enable Add Python to PATH.");
    if (!interpreter)
        return {QStringLiteral("Python 3"), fail, QStringLiteral("No separate Python interpreter was found."),
                fix};
    // The option is added after the whole command, so arguments the interpreter already needs stay
    // in front of it.
    const ToolProbe probe =
        command_version(discovery, *interpreter + QStringList{QStringLiteral("--version")});
    // The path is added only when the probe succeeded on the workbench's own environment. In the
    // other cases the probe's text stands alone.
    const QString detail = probe.ok && is_environment_command(discovery, *interpreter)
                               ? QStringLiteral("%1 in Tessellar's Python environment: %2")
                                     .arg(probe.text, QDir::toNativeSeparators(interpreter->first()))
                               : probe.text;
    return {QStringLiteral("Python 3"), pass_or_fail(probe.ok), detail, fix};
}

// Without an interpreter nothing is run and the check fails, which also makes
// pyinstaller_installable return false.
CheckRecord pip_check(const DiscoveryContext& discovery, const std::optional<QStringList>& interpreter) {
    if (!interpreter)
        return {QStringLiteral("pip"), fail, QStringLiteral("Cannot test pip until Python is available."),
                QStringLiteral("Install Python 3 first.")};
    // Running pip as a module tests the pip of this very interpreter, not whichever pip comes
    // first on PATH.
    const ToolProbe probe =
        command_version(discovery, *interpreter + QStringList{QStringLiteral("-m"), QStringLiteral("pip"),
                                                              QStringLiteral("--version")});
    return {QStringLiteral("pip"), pass_or_fail(probe.ok), probe.text,
            QStringLiteral("Repair pip with: %1 -m ensurepip --upgrade")
                .arg(python_in_fix(discovery, interpreter))};
}

CheckRecord pyinstaller_check(const DiscoveryContext& discovery,
                              const std::optional<QStringList>& interpreter) {
    // The interpreter is passed on even when absent, leaving it to pyinstaller_status to say so.
    // On a pass, welcome_report_text puts this detail into a sentence of its own.
    const PyInstallerStatus status = pyinstaller_status(discovery, interpreter);
    return {QStringLiteral("PyInstaller"), pass_or_fail(status.available), status.detail,
            QStringLiteral("Install with: %1 -m pip install pyinstaller")
                .arg(python_in_fix(discovery, interpreter))};
}

CheckRecord inno_setup_check(const DiscoveryContext& discovery) {
    const std::optional<QString> compiler = find_inno_compiler(discovery.environment, discovery.os_family);
    // Finding the compiler is enough to pass; no version is asked for here.
    return {QStringLiteral("Inno Setup"), pass_or_fail(compiler.has_value()),
            compiler ? QDir::toNativeSeparators(*compiler) : QStringLiteral("ISCC.exe was not found."),
            QStringLiteral("Install Inno Setup 6, then reopen Tessellar.")};
}

CheckRecord dpkg_deb_check(const DiscoveryContext& discovery) {
    // As with Inno Setup, a tool that is found passes without being asked for its version.
    const std::optional<QString> tool = find_dpkg_deb(discovery.environment, discovery.os_family);
    return {QStringLiteral("dpkg-deb"), pass_or_fail(tool.has_value()),
            tool ? *tool : QStringLiteral("dpkg-deb was not found on PATH."),
            QStringLiteral("Install it with: sudo apt install dpkg")};
}

CheckRecord project_saved_check(const QString& current_file) {
    // The path must still lead to a file: one that was saved and later deleted or moved fails like
    // a project never saved.
    if (!current_file.isEmpty() && QFileInfo(current_file).isFile())
        return {QStringLiteral("Project saved"), pass, current_file, {}};
    return {QStringLiteral("Project saved"), fail,
            QStringLiteral("The current project has not been saved as a .py file."),
            QStringLiteral("Save the project before building.")};
}

// Makes the folder when missing and writes and deletes a small file in it. Returns the reason it
// failed, or empty text.
QString write_test(const QString& folder) {
    // QDir takes an empty path for the current folder, so it is turned away before any path is
    // built from it.
    if (folder.isEmpty()) return QStringLiteral("No project folder is known.");
    if (!QDir().mkpath(folder))
        return describe_failure(os_failure(QStringLiteral("Could not create folder"), folder)).message;
    QFile file(QDir(folder).filePath(QStringLiteral(".brelvik_write_test")));
    // Truncate lets the test start afresh over a file left behind by an interrupted run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("%1: '%2'").arg(file.errorString(), file.fileName());
    const QByteArray content = QStringLiteral("ok").toUtf8();
    const bool written = file.write(content) == content.size();
    // QFile buffers what it writes, so a full disk may show only when closing flushes the data.
    // The error is therefore looked at after close, not just the count returned by write.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // The reason is put together before remove, which resets the file's error state.
        const QString reason = QStringLiteral("%1: '%2'").arg(file.errorString(), file.fileName());
        file.remove();
        return reason;
    }
    // A folder that lets files be created but not deleted fails the test as well.
    if (!file.remove()) return QStringLiteral("%1: '%2'").arg(file.errorString(), file.fileName());
    return {};
}

CheckRecord folder_writable_check(const QString& folder) {
    // An empty text from write_test means success; anything else is the reason, shown as the
    // detail.
    const QString failure = write_test(folder);
    if (failure.isEmpty())
        return {QStringLiteral("Project folder writable"), pass, QDir::toNativeSeparators(folder), {}};
    return {QStringLiteral("Project folder writable"), fail, failure,
            QStringLiteral("Choose a writable project folder or run with suitable permissions.")};
}

CheckRecord free_space_check(const EnvironmentContext& context) {
    // A project folder that is not there cannot be measured, so the home folder stands in for it.
    const QString folder =
        QFileInfo(context.project_folder).isDir() ? context.project_folder : context.home_dir;
    // The measurement is a callback that may be unset; the check then reports that there is no
    // measurement instead of calling it.
    const FreeSpace measured = context.free_space ? context.free_space(folder)
                                                  : FreeSpace{std::nullopt, QStringLiteral("no measurement")};
    // Unknown space is a warning, not a failure, so it does not make buildable return false.
    if (!measured.bytes)
        return {QStringLiteral("Free disk space"),
                warning,
                QStringLiteral("Could not determine free space: %1").arg(measured.error),
                {}};
    // The threshold uses the unrounded value: 0.999 GB warns though it shows as 1.00.
    const double gb = static_cast<double>(*measured.bytes) / bytes_per_gb;
    // Exactly 1073741824 bytes is 1.0 and passes; half of that shows "0.50 GB available" and
    // warns. Too little space never counts as a failure.
    return {QStringLiteral("Free disk space"), gb >= 1.0 ? pass : warning,
            QStringLiteral("%1 GB available").arg(gb, 0, 'f', 2),
            QStringLiteral("Free at least 1 GB before a large build.")};
}

CheckRecord packages_check(const EnvironmentContext& context) {
    const QString name = QStringLiteral("Required Python packages");
    const QString fix = QStringLiteral("Use Tools > Install Missing Python Packages.");
    // With no project loaded there is nothing to scan, so this is a warning without a fix, and the
    // callback is not called.
    if (context.current_file.isEmpty())
        return {name, warning, QStringLiteral("No saved project is loaded."), {}};
    QStringList missing;
    // An exception from the package search becomes a failed check with its message, so the rest of
    // the report is still delivered.
    try {
        if (context.missing_packages) missing = context.missing_packages();
    } catch (const std::exception& failure) {
        return {name, fail, describe_failure(failure).message, fix};
    }
    if (missing.isEmpty()) return {name, pass, QStringLiteral("All detected packages are installed."), fix};
    return {name, fail, QStringLiteral("Missing: ") + missing.join(QStringLiteral(", ")), fix};
}

QString status_word(const QString& status) {
    if (status == pass) return QStringLiteral("PASS");
    if (status == warning) return QStringLiteral("WARNING");
    if (status == fail) return QStringLiteral("FAIL");
    // Any other status is shown in capitals, which is how "note" becomes "NOTE" in the welcome
    // report.
    return status.toUpper();
}

} // namespace

bool EnvironmentReport::has_failed_check() const {
    // Warnings do not count here, so a report with little disk space but no failure gives false.
    return std::any_of(checks.begin(), checks.end(),
                       [](const CheckRecord& check) { return check.status == fail; });
}

// True when PyInstaller is the part that fails while Python and pip both work, so that pip could
// install it.
bool EnvironmentReport::pyinstaller_installable() const {
    // Checks are found by display name. Renaming one where it is made means changing it here, in
    // buildable and in welcome_report_text too. A check the report does not hold gives empty text,
    // which equals no status, so a report without the PyInstaller check is never installable.
    const auto status_of = [this](const QString& name) {
        for (const CheckRecord& check : checks)
            if (check.name == name) return check.status;
        return QString();
    };
    return status_of(QStringLiteral("PyInstaller")) == fail &&
           status_of(QStringLiteral("Python 3")) == pass && status_of(QStringLiteral("pip")) == pass;
}

// A failed PyInstaller check is forgiven when it can be installed. With Python and pip passing,
// PyInstaller as the only failure gives true; if pip fails as well, nothing is forgiven and the
// result is false. Any other failed check, such as an unsaved project, also gives false.
bool EnvironmentReport::buildable() const {
    const bool offered = pyinstaller_installable();
    return std::none_of(checks.begin(), checks.end(), [offered](const CheckRecord& check) {
        return check.status == fail && !(offered && check.name == QLatin1String("PyInstaller"));
    });
}

FreeSpace measure_free_space(const QString& folder) {
    const QStorageInfo volume(folder);
    // QStorageInfo is not valid for a path that does not exist, so a missing folder ends here with
    // an error text and no size.
    if (!volume.isValid() || !volume.isReady())
        return {std::nullopt, QStringLiteral("the volume holding '%1' cannot be read").arg(folder)};
    // This is the space the current user may use, which can be less than all the free space on the
    // volume. Qt gives -1 when it has no figure, hence the test below.
    const qint64 available = volume.bytesAvailable();
    if (available < 0)
        return {std::nullopt, QStringLiteral("the volume holding '%1' gave no size").arg(folder)};
    return {available, {}};
}

EnvironmentReport collect_environment_report(const EnvironmentContext& context, const QString& kind) {
    EnvironmentReport report;
    report.kind = kind;
    // The quoted T is a literal letter in Qt's format, not a field.
    report.checked_at = context.now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    report.tessellar_version = APP_VERSION;
    report.operating_system = context.operating_system;
    report.current_file = context.current_file;

    // These kinds alone get the PyInstaller check; any other kind gives a report without packaging
    // tools, in which PyInstaller cannot fail.
    const bool builds = kind == QLatin1String("build_exe") || kind == QLatin1String("build_installer") ||
                        kind == QLatin1String("build_linux_package");
    // The interpreter is looked up once and shared, so the Python, pip and PyInstaller lines all
    // describe the same one.
    const std::optional<QStringList> interpreter = find_python_interpreter(context.discovery);
    report.in_workbench_environment = interpreter && is_environment_command(context.discovery, *interpreter);
    report.checks.append(python_check(context.discovery, interpreter));
    report.checks.append(pip_check(context.discovery, interpreter));
    if (builds) report.checks.append(pyinstaller_check(context.discovery, interpreter));
    if (kind == QLatin1String("build_installer")) report.checks.append(inno_setup_check(context.discovery));
    if (kind == QLatin1String("build_linux_package")) report.checks.append(dpkg_deb_check(context.discovery));
    report.checks.append(project_saved_check(context.current_file));
    // Runs before the free space check because it creates a missing project folder; the space is
    // then measured there and not in the home folder.
    report.checks.append(folder_writable_check(context.project_folder));
    report.checks.append(free_space_check(context));
    report.checks.append(packages_check(context));
    return report;
}

QString environment_report_text(const EnvironmentReport& report) {
    QStringList lines{
        QStringLiteral("Brelvik Tessellar - Environment & Build Readiness Report"),
        QString(72, QLatin1Char('=')),
        QStringLiteral("Checked: ") + report.checked_at,
        QStringLiteral("Tessellar: %1 v%2").arg(APP_NAME, report.tessellar_version),
        QStringLiteral("System: ") + report.operating_system,
        QStringLiteral("Project: ") +
            (report.current_file.isEmpty() ? QStringLiteral("Not saved") : report.current_file),
        QString(),
    };
    // Each check gives a line such as "[FAIL] pip", then its detail and its suggested fix, both
    // indented by four spaces and left out when empty. A passing check shows no fix even if its
    // record has one.
    for (const CheckRecord& check : report.checks) {
        lines.append(QStringLiteral("[%1] %2").arg(status_word(check.status), check.name));
        if (!check.detail.isEmpty()) lines.append(QStringLiteral("    ") + check.detail);
        if (!check.fix.isEmpty() && check.status != pass)
            lines.append(QStringLiteral("    Suggested fix: ") + check.fix);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Softens what is normal before any script is saved: such failures and warnings become notes
// without a fix. Only the copy changes, so buildable and has_failed_check on the caller's report
// still see the original statuses.
QString welcome_report_text(const EnvironmentReport& report) {
    const QString note = QStringLiteral("note");
    // Taken from the original report before the loop, which replaces the very statuses this answer
    // depends on.
    const bool pyinstaller_offered = report.pyinstaller_installable();
    EnvironmentReport worded = report;
    for (CheckRecord& check : worded.checks) {
        // Reworded only when no file is known at all; a known path whose file has gone keeps its
        // failure and its fix.
        if (check.name == QLatin1String("Project saved") && check.status == fail &&
            report.current_file.isEmpty()) {
            check = {
                check.name, note, QStringLiteral("Not yet saved. Save your script before you build it."), {}};
        } else if (check.name == QLatin1String("Required Python packages") && check.status == warning &&
                   report.current_file.isEmpty()) {
            // Likewise tied to an empty path, the case in which packages_check had nothing to look
            // at.
            check = {check.name, note, QStringLiteral("Checked once a script is saved or opened."), {}};
        } else if (check.name == QLatin1String("PyInstaller") && check.status == pass &&
                   report.in_workbench_environment) {
            check.detail =
                QStringLiteral("PyInstaller %1 is in Tessellar's Python environment.").arg(check.detail);
        } else if (check.name == QLatin1String("PyInstaller") && pyinstaller_offered) {
            // When Python or pip fails too, this branch is skipped and PyInstaller keeps its
            // failure and fix, because the install button could not help yet.
            check = {check.name,
                     note,
                     (report.in_workbench_environment
                          ? QStringLiteral("Not yet in Tessellar's Python environment. ")
                          : QStringLiteral("Not yet installed. ")) +
                         QStringLiteral("Build Program needs it: press \"Install PyInstaller\" to install it "
                                        "(Tessellar asks first)."),
                     {}};
        }
    }
    return environment_report_text(worded);
}

// The time has no colons, which Windows does not allow in file names, and runs from year to
// second, so names sort by age. Two reports from the same second get the same name.
QString environment_report_file_name(const QDateTime& when) {
    return QStringLiteral("Tessellar_Environment_Report_%1.txt")
        .arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}
