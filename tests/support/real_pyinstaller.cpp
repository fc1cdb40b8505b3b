/*
 * Runs two commands, one making a venv and one installing PyInstaller into it, and keeps the
 * resulting interpreter path for later callers.
 */
#include "support/real_pyinstaller.h"

#include "support/test_home.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Each command gets 300000 ms, five minutes; one that cannot start also lands in the failure
    // branch.
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), process.readAll().constData());
    return false;
}

QString make_environment() {
    if (toolchain_wheels_dir().isEmpty()) return {};
    // Static, so the venv outlives this call and is removed when the program exits.
    static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    const QString environment = folder->filePath("env");
    const QString python = environment + "/bin/python";
    if (!run("/usr/bin/python3", {"-m", "venv", "--system-site-packages", environment}) ||
        !run(python, {"-m", "pip", "install", "--quiet", "--no-index", "--find-links", toolchain_wheels_dir(),
                      "pyinstaller"}))
        return {};
    return python;
}

} // namespace

QString python_with_real_pyinstaller() {
    // The static keeps a failed, empty result too, so the install is tried once only.
    static const QString python = make_environment();
    return python;
}
