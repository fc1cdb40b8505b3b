#pragma once

#include "app/run_mode.h"
#include "platform/child_process.h"
#include "platform/os_family.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <optional>

class Workbench;

using ChildProcessRunner = std::function<ChildProcessResult(const ChildProcessRequest&)>;

struct DiscoveryContext {
    RunMode mode;
    OsFamily os_family = host_os_family();
    QProcessEnvironment environment; // PATH and PATHEXT are read from here
    ChildProcessRunner run = run_child_process;
    // The interpreter of the workbench's own Python environment, tried before every other candidate;
    // empty while the environment has not been made.
    QString environment_interpreter;
};

// Discovery as the running workbench sees it: its run mode, operating system and environment, and
// its own Python environment first once that has been made.
DiscoveryContext workbench_discovery_context(const Workbench& workbench);

// Whether `command` is the workbench's own environment's interpreter.
bool is_environment_command(const DiscoveryContext& context, const QStringList& command);

// The interpreter's path, followed by "-3" when its file name is "py" or "py.exe" in any case.
QStringList interpreter_command_for(const QString& interpreter_path);

// Whether discovery has any candidate to ask: a search of PATH and the files, no child process.
bool any_interpreter_candidate(const DiscoveryContext& context);

// The first candidate interpreter that answers "--version" with exit status 0 within 10 s, as its
// interpreter command; absent when none does.
std::optional<QStringList> find_python_interpreter(const DiscoveryContext& context);
