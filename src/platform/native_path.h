#pragma once

#include <QDir>
#include <QString>

// A path as the user's system writes it, for messages and the console: backslashes on Windows.
inline QString native_path(const QString& path) {
    return QDir::toNativeSeparators(path);
}
