#pragma once

#include <QString>

// An interpreter with the real PyInstaller, installed offline from the toolchain's wheels into a venv
// of Debian's Python made once per test program; empty when the toolchain is not here or the
// install failed (the reason is printed).
QString python_with_real_pyinstaller();
