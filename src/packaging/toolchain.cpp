/*
 * Finds the external build tools and asks them for their version. The probes go through run_probe,
 * which starts the command by way of the context and reduces the result to a success flag and a
 * text. The searches return an empty optional when nothing is found, so callers must test before
 * using the result.
 */
#include "packaging/toolchain.h"

#include "platform/executable_search.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString no_interpreter_detail =
    QStringLiteral("No separate Python interpreter was found. Install Python 3 and ensure it is on PATH.");

// What a finished tool said: its output, or its error text when it printed nothing else.
QString answer_text(const ChildProcessResult& result) {
    const QString& text = result.standard_output.isEmpty() ? result.standard_error : result.standard_output;
    return text.trimmed();
}

// Separates two kinds of failure: a process that did not finish properly gives the runner's error
// message, while one that finished with a nonzero exit code gives its own words.
ToolProbe run_probe(const DiscoveryContext& context, const QStringList& command, int timeout_seconds) {
    // first() below requires a list that is not empty.
    if (command.isEmpty()) return {false, QStringLiteral("No command was given.")};
    ChildProcessRequest request;
    request.program = command.first();
    request.arguments = command.mid(1);
    request.timeout_ms = timeout_seconds * 1000;
    request.hidden_window = true;
    const ChildProcessResult result = context.run(request);
    if (result.outcome != ChildOutcome::ok) return {false, result.error_message};
    return {result.exit_code == 0, answer_text(result)};
}

} // namespace

std::optional<QStringList> find_pyinstaller_command(const DiscoveryContext& context) {
    std::optional<QStringList> command = find_python_interpreter(context);
    if (!command) return std::nullopt;
    // Appended to the interpreter's own command, which may be several words long, so PyInstaller
    // runs as a module of that same Python.
    command->append({QStringLiteral("-m"), QStringLiteral("PyInstaller")});
    return command;
}

PyInstallerStatus pyinstaller_available(const DiscoveryContext& context) {
    return pyinstaller_status(context, find_python_interpreter(context));
}

// Takes the interpreter as an argument, so a caller that has already found one does not search
// again.
PyInstallerStatus pyinstaller_status(const DiscoveryContext& context,
                                     const std::optional<QStringList>& interpreter) {
    if (!interpreter) return {false, no_interpreter_detail};
    const QStringList command =
        *interpreter +
        QStringList{QStringLiteral("-m"), QStringLiteral("PyInstaller"), QStringLiteral("--version")};
    const ToolProbe probe = run_probe(context, command, VERSION_PROBE_TIMEOUT_SECONDS);
    return {probe.ok, probe.text};
}

ToolProbe command_version(const DiscoveryContext& context, const QStringList& command, int timeout_seconds) {
    return run_probe(context, command, timeout_seconds);
}

std::optional<QString> find_inno_compiler(const QProcessEnvironment& environment, OsFamily os) {
    // The order is folder first, then version: both versions under the x86 folder are tried before
    // the other folder, and PATH comes last.
    for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"}) {
        const QString folder = environment.value(QString::fromLatin1(variable));
        // An empty folder name would make QDir look in the current directory.
        if (folder.isEmpty()) continue;
        for (const char* version : {"Inno Setup 6", "Inno Setup 5"}) {
            const QString candidate =
                QDir(folder).filePath(QString::fromLatin1(version) + QStringLiteral("/ISCC.exe"));
            if (QFileInfo::exists(candidate)) return candidate;
        }
    }
    for (const char* name : {"ISCC.exe", "iscc"}) {
        const QString found = find_executable_on_path(QString::fromLatin1(name), environment, os);
        if (!found.isEmpty()) return found;
    }
    return std::nullopt;
}

std::optional<QString> find_dpkg_deb(const QProcessEnvironment& environment, OsFamily os) {
    const QString found = find_executable_on_path(QStringLiteral("dpkg-deb"), environment, os);
    if (found.isEmpty()) return std::nullopt;
    return found;
}
