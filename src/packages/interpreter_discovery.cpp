#include "packages/interpreter_discovery.h"

#include "app/workbench.h"
#include "packages/python_environment.h"
#include "platform/executable_search.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int version_check_timeout_ms = 10000;

// The names searched on PATH, in order of preference: the Windows launcher first.
const char* const path_names[] = {"py.exe", "python.exe", "python3.exe", "python", "python3"};

// The part after the last separator of either kind, so a Windows path reads the same on any host.
QString file_name_of(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool is_own_executable(const QString& path, const RunMode& mode) {
    if (mode.own_executable.isEmpty()) return false;
    if (path == mode.own_executable) return true;
    // The same file reached through another spelling or a link is still this program.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(mode.own_executable).canonicalFilePath();
}

QStringList candidates_for(const DiscoveryContext& context) {
    QStringList candidates{context.environment_interpreter};
    if (!context.mode.packaged) {
        candidates.append(context.mode.companion_base_interpreter);
        candidates.append(context.mode.companion_interpreter);
    }
    for (const char* name : path_names) {
        const QString found =
            find_executable_on_path(QString::fromLatin1(name), context.environment, context.os_family);
        // Packaged, this program is no interpreter: asked for its version it would start the workbench.
        if (context.mode.packaged && is_own_executable(found, context.mode)) continue;
        candidates.append(found);
    }
    return candidates;
}

bool answers_version(const DiscoveryContext& context, const QStringList& command) {
    ChildProcessRequest request;
    request.program = command.first();
    request.arguments = command.mid(1);
    request.arguments.append(QStringLiteral("--version"));
    request.timeout_ms = version_check_timeout_ms;
    request.hidden_window = true;
    const ChildProcessResult result = context.run(request);
    return result.outcome == ChildOutcome::ok && result.exit_code == 0;
}

} // namespace

DiscoveryContext workbench_discovery_context(const Workbench& workbench) {
    DiscoveryContext context{workbench.mode, workbench.host.os_family, workbench.host.environment,
                             run_child_process, QString()};
    const QString dir = python_environment_dir(workbench.paths.app_data_dir);
    // An environment still being made is not one yet: until then the base interpreter answers.
    if (environment_made(dir, workbench.host.os_family))
        context.environment_interpreter = environment_interpreter(dir, workbench.host.os_family);
    return context;
}

bool is_environment_command(const DiscoveryContext& context, const QStringList& command) {
    return !context.environment_interpreter.isEmpty() &&
           command == QStringList{context.environment_interpreter};
}

QStringList interpreter_command_for(const QString& interpreter_path) {
    QStringList command{interpreter_path};
    const QString name = file_name_of(interpreter_path);
    if (name.compare(QLatin1String("py"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("py.exe"), Qt::CaseInsensitive) == 0)
        command.append(QStringLiteral("-3"));
    return command;
}

bool any_interpreter_candidate(const DiscoveryContext& context) {
    const QStringList candidates = candidates_for(context);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const QString& candidate) { return !candidate.isEmpty(); });
}

std::optional<QStringList> find_python_interpreter(const DiscoveryContext& context) {
    QStringList tried;
    for (const QString& candidate : candidates_for(context)) {
        if (candidate.isEmpty() || tried.contains(candidate)) continue;
        tried.append(candidate);
        const QStringList command = interpreter_command_for(candidate);
        if (answers_version(context, command)) return command;
    }
    return std::nullopt;
}
