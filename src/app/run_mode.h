#pragma once

#include <QString>

// How this process runs. Packaged: the delivered executable, which carries its own Python runtime and
// doubles as the script runner. Unpackaged: no runtime of its own; an installed companion interpreter
// stands in for it. The real binary is always packaged; the other mode is a value tests can pass.
struct RunMode {
    bool packaged = true;
    QString own_executable;             // this program's executable
    QString companion_interpreter;      // unpackaged: the interpreter that runs the workbench
    QString companion_base_interpreter; // unpackaged: that interpreter outside any virtual environment
};
