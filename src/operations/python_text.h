#pragma once

#include <QString>

// Python's str.strip() white space, not QChar::isSpace(): it includes \x1c-\x1f, and a script's
// output or the compiler's messages may carry any of it.
bool is_python_space(char16_t c);

// `text` without Python's white space at either end, as str.strip().
QString python_strip(const QString& text);
