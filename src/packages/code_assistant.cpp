#include "packages/code_assistant.h"

#include <QFile>

QString code_assistant_text() {
    QFile source(QStringLiteral(":/editor/code_assistant.py"));
    if (!source.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(source.readAll());
}

QStringList code_assistant_command(const QString& interpreter, const QString& environment_dir) {
    // -I: the user's PYTHONPATH and own site folder cannot change what the helper imports.
    return {interpreter, QStringLiteral("-I"), QStringLiteral("-c"), code_assistant_text(), environment_dir};
}
