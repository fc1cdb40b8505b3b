#pragma once

#include <QString>
#include <QStringList>

// The editor's helper: a Python program of ours that finds the script's problems (the compiler, then
// pyflakes) and answers completions, call tips and definitions (jedi). It runs in the interpreter the
// embedded runtime belongs to, so its compiler gives Check Syntax's verdicts word for word; jedi
// reads the packages of the workbench's Python environment, so what is installed there completes.

// The helper's text, as it travels inside the workbench.
QString code_assistant_text();

// The command that starts it: `interpreter` -I -c {the helper} {environment folder}.
QStringList code_assistant_command(const QString& interpreter, const QString& environment_dir);
