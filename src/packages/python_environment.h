#pragma once

#include "packages/interpreter_discovery.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The Python environment the workbench owns: a virtual environment in its data folder, made from the
// base interpreter that discovery finds, with the system's site-packages visible so that the
// distribution's packages and the user's own still count. Test runs, the package check, pip and
// PyInstaller all use its interpreter, so a package installed once is there for all of them.
inline constexpr const char* PYTHON_ENVIRONMENT_FOLDER = "Python Environment";
inline constexpr int ENVIRONMENT_CREATE_TIMEOUT_SECONDS = 300;

// `app_data_dir`/Python Environment.
QString python_environment_dir(const QString& app_data_dir);

// The environment's own interpreter: Scripts\python.exe on Windows, bin/python elsewhere.
QString environment_interpreter(const QString& environment_dir, OsFamily os);

// Lies in the environment's folder while the environment is being made: a folder holding it is an
// unfinished environment (its making was cut short, or is still going on), never one to use.
inline constexpr const char* ENVIRONMENT_BEING_MADE_MARKER = ".tessellar_being_made";

// Whether the environment was made to its end: its interpreter is there and no making is unfinished.
// Nothing is run.
bool environment_made(const QString& environment_dir, OsFamily os);

// Whether the environment's interpreter exists and answers "--version".
bool environment_answers(const QString& environment_dir, const DiscoveryContext& context);

struct EnvironmentOutcome {
    bool created = false;
    QString cause; // why it failed, in a user's words, with what Python said
    QString fix;   // what the user can do about it
};

// Runs `base_command` -m venv --system-site-packages on `environment_dir`, replacing whatever is
// there. The folder carries the being-made marker until the environment answers. A failed creation
// leaves no folder behind.
EnvironmentOutcome create_python_environment(const QStringList& base_command, const QString& environment_dir,
                                             const DiscoveryContext& context);

// Every top-level name the interpreter's module search can find, as Test Program's script would meet
// it (the script's own folder aside): built-in modules, modules and packages on its path, and the
// folders there that would import as namespace packages. Nothing is imported. Absent when the
// interpreter does not answer.
std::optional<QSet<QString>> importable_module_names(const QStringList& interpreter_command,
                                                     const ChildProcessRunner& run);
