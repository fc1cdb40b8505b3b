#include "app/script_runner_mode.h"

#include "platform/python_runtime.h"

#include <QByteArrayView>
#include <QDir>
#include <QString>
#include <QStringList>

namespace {

constexpr char run_script_switch[] = "--brelvik-run-script";

} // namespace

std::optional<int> frozen_script_runner_bootstrap(int argc, char** argv, bool packaged) {
    if (!packaged || argc < 3 || !argv) return std::nullopt;
    if (QByteArrayView(argv[1]) != QByteArrayView(run_script_switch)) return std::nullopt;
    // Relative to the working folder as it is; no symlink resolving, so sys.argv[0] reads as given.
    const QString script = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return run_script_as_main(script, arguments);
}
