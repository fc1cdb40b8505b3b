/*
 * Makes the workbench's own Python environment, tells whether it is usable, and lists the modules
 * an interpreter can import. The state lives on disk: a marker file stands in the folder while
 * create_python_environment works and goes once the new interpreter has answered. environment_made
 * reads only the files, while environment_answers starts the interpreter. Child processes run
 * through the runner that the caller supplies, and a failed creation removes the folder and
 * returns a cause and a fix as text for the user.
 */
#include "packages/python_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Also the base for importable_module_names, which allows three times as long.
constexpr int environment_version_timeout_ms = 10000;

// What Python prints when the distribution ships venv without ensurepip (Debian's python3-venv split).
// Python wraps the message over lines, so it is compared with its white space run together.
bool venv_module_missing(const QString& output) {
    const QString said = output.simplified();
    return said.contains(QLatin1String("ensurepip is not available")) ||
           said.contains(QLatin1String("No module named venv")) ||
           said.contains(QLatin1String("No module named ensurepip"));
}

// A run that did not end normally has only its error message to tell. Otherwise standard error
// comes before standard output, and a silent failure still gives a text such as "exit status 1".
QString what_python_said(const ChildProcessResult& result) {
    if (result.outcome != ChildOutcome::ok) return result.error_message;
    const QString said = (result.standard_error + QLatin1Char('\n') + result.standard_output).trimmed();
    return said.isEmpty() ? QStringLiteral("exit status %1").arg(result.exit_code) : said;
}

// Every failure of create_python_environment returns through here, so neither a half-built folder
// nor its marker stays behind.
EnvironmentOutcome failed(const QString& environment_dir, const QString& cause, const QString& fix) {
    QDir(environment_dir).removeRecursively();
    return {false, cause, fix};
}

// Lists without importing: pkgutil reads folders with the interpreter's own module suffixes; any
// other folder without a dot on the path would be found as a namespace package.
constexpr char list_modules_code[] = R"py(import os, pkgutil, sys
names = set(sys.builtin_module_names)
names.update(m.name for m in pkgutil.iter_modules(sys.path[1:]))
for entry in sys.path[1:]:
    try:
        names.update(n for n in os.listdir(entry or '.') if '.' not in n and n.isidentifier()
                     and os.path.isdir(os.path.join(entry, n)))
    except OSError:
        pass
print('\n'.join(sorted(names)))
)py";

} // namespace

QString python_environment_dir(const QString& app_data_dir) {
    return QDir(app_data_dir).filePath(QLatin1String(PYTHON_ENVIRONMENT_FOLDER));
}

// The venv module puts the interpreter into Scripts on Windows and into bin elsewhere. The path is
// only composed here; nothing checks that it exists.
QString environment_interpreter(const QString& environment_dir, OsFamily os) {
    return os == OsFamily::windows ? QDir(environment_dir).filePath(QStringLiteral("Scripts/python.exe"))
                                   : QDir(environment_dir).filePath(QStringLiteral("bin/python"));
}

// Starts no process. The interpreter alone proves little, because venv puts it in place before it
// installs pip; the marker's absence shows that the making was finished.
bool environment_made(const QString& environment_dir, OsFamily os) {
    return QFileInfo(environment_interpreter(environment_dir, os)).isFile() &&
           !QFileInfo::exists(QDir(environment_dir).filePath(QLatin1String(ENVIRONMENT_BEING_MADE_MARKER)));
}

// Pays no heed to the marker, so create_python_environment can call it while the mark still
// stands.
bool environment_answers(const QString& environment_dir, const DiscoveryContext& context) {
    const QString interpreter = environment_interpreter(environment_dir, context.os_family);
    // Saves starting a child process for an interpreter that is not there.
    if (!QFileInfo(interpreter).isFile()) return false;
    ChildProcessRequest request;
    request.program = interpreter;
    request.arguments = {QStringLiteral("--version")};
    request.timeout_ms = environment_version_timeout_ms;
    const ChildProcessResult result = context.run(request);
    return result.outcome == ChildOutcome::ok && result.exit_code == 0;
}

// `base_command` must not be empty, and must not be the interpreter inside `environment_dir`,
// because that folder is deleted before the command runs.
EnvironmentOutcome create_python_environment(const QStringList& base_command, const QString& environment_dir,
                                             const DiscoveryContext& context) {
    // Whatever stands there is replaced: venv would otherwise build on a broken environment's remains.
    QDir(environment_dir).removeRecursively();
    // Marked until it answers, so that a making cut short (the program closed, the machine went down)
    // is never taken for an environment; venv builds into the folder that holds the mark.
    const QString marker = QDir(environment_dir).filePath(QLatin1String(ENVIRONMENT_BEING_MADE_MARKER));
    QFile mark(marker);
    // The folder has to be made first, since opening a file does not create the folders above it.
    const bool marked = QDir().mkpath(environment_dir) && mark.open(QIODevice::WriteOnly);
    // Closed before venv runs and well before the removal below: Windows does not delete a file
    // that is still open.
    mark.close();
    ChildProcessRequest request;
    request.program = base_command.first();
    // With the base command "py -3" the whole call reads: py -3 -m venv --system-site-packages
    // <folder>. That option lets the environment import what is installed for the base Python, so
    // those packages need no second install.
    request.arguments = base_command.mid(1);
    request.arguments << QStringLiteral("-m") << QStringLiteral("venv")
                      << QStringLiteral("--system-site-packages")
                      << QDir::toNativeSeparators(environment_dir);
    request.timeout_ms = ENVIRONMENT_CREATE_TIMEOUT_SECONDS * 1000;
    const ChildProcessResult result = context.run(request);
    const QString said = what_python_said(result);
    const QString base = base_command.join(QLatin1Char(' '));

    // Stands before the general failure, which the same result would also meet, because here a
    // specific remedy is known. The outcome must be ok, as otherwise `said` holds the runner's
    // message and not Python's output.
    if (result.outcome == ChildOutcome::ok && result.exit_code != 0 && venv_module_missing(said))
        return failed(
            environment_dir,
            QStringLiteral("The Python at %1 has no working venv module, so Tessellar cannot make its "
                           "Python environment with it.\n\n%2")
                .arg(base, said),
            context.os_family == OsFamily::linux_other
                ? QStringLiteral("On Debian or Ubuntu install the package python3-venv "
                                 "(sudo apt install python3-venv), then try again.")
                : QStringLiteral("Install a Python 3 from python.org, which includes the venv "
                                 "module, then try again."));
    if (result.outcome != ChildOutcome::ok || result.exit_code != 0)
        return failed(
            environment_dir,
            QStringLiteral("Tessellar could not create its Python environment with %1.\n\n%2")
                .arg(base, said),
            QStringLiteral("Check that this Python 3 works and that the folder %1 can be written, then "
                           "try again.")
                .arg(QDir::toNativeSeparators(QFileInfo(environment_dir).absolutePath())));
    // An exit status of 0 from venv does not prove that the new interpreter starts, so it is run
    // once before the mark is taken away.
    if (!environment_answers(environment_dir, context))
        return failed(
            environment_dir,
            QStringLiteral("Tessellar created its Python environment with %1, but its interpreter %2 "
                           "does not start.")
                .arg(base,
                     QDir::toNativeSeparators(environment_interpreter(environment_dir, context.os_family))),
            QStringLiteral("Install or repair Python 3, then try again."));
    // The last step: once the marker is gone, environment_made accepts the folder. A marker that
    // cannot be removed would keep it refused for good, so that counts as a failure.
    if (marked && !QFile::remove(marker))
        return failed(environment_dir,
                      QStringLiteral("Tessellar created its Python environment, but could not finish it: %1")
                          .arg(QDir::toNativeSeparators(marker)),
                      QStringLiteral("Check that the folder %1 can be written, then try again.")
                          .arg(QDir::toNativeSeparators(environment_dir)));
    return {true, {}, {}};
}

// `interpreter_command` must not be empty. An absent result means that the listing failed, which
// callers can tell apart from an empty set.
std::optional<QSet<QString>> importable_module_names(const QStringList& interpreter_command,
                                                     const ChildProcessRunner& run) {
    ChildProcessRequest request;
    request.program = interpreter_command.first();
    request.arguments = interpreter_command.mid(1);
    // With -c the first entry of sys.path stands for the current folder; the listing code leaves
    // it out by starting at sys.path[1:].
    request.arguments << QStringLiteral("-c") << QString::fromLatin1(list_modules_code);
    request.working_dir = QDir::tempPath(); // the test run's script folder, not this program's
    // 30 s, since reading every folder on the path can take much longer than answering
    // "--version".
    request.timeout_ms = environment_version_timeout_ms * 3;
    const ChildProcessResult result = run(request);
    if (result.outcome != ChildOutcome::ok || result.exit_code != 0) return std::nullopt;
    const QStringList names = result.standard_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QSet<QString>(names.begin(), names.end());
}
