// Check Built Program's own cost on one built program: copying it to a fresh folder, and running the
// copy through the check's reader against running the build in place. Medians of five.
// Run as: bench_check_overhead EXE DIST NAME
#include "packaging/built_program_check.h"
#include "platform/live_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds_in_place(const QString& exe) {
    QProcess program;
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer wall;
    wall.start();
    program.start(exe, {});
    program.waitForFinished(-1);
    return wall.nsecsElapsed() / 1e9;
}

double seconds_through_check(const QString& exe) {
    LiveProcess child(1000, 64 * 1024);
    LiveRunRequest request;
    request.command = {exe};
    request.working_dir = QFileInfo(exe).absolutePath();
    request.timeout_ms = CHECK_TIME_LIMIT_MS;
    QEventLoop loop;
    QElapsedTimer wall;
    wall.start();
    child.start(request, [&](const LiveRunResult&) { loop.quit(); });
    loop.exec();
    return wall.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_check_overhead EXE DIST NAME\n");
        return 2;
    }
    const QString exe = QString::fromLocal8Bit(argv[1]);
    std::vector<double> copying, in_place, checked;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir fresh;
        QElapsedTimer wall;
        wall.start();
        const QString copy = copy_built_program(exe, QString::fromLocal8Bit(argv[2]),
                                                QString::fromLocal8Bit(argv[3]), fresh.path());
        copying.push_back(wall.nsecsElapsed() / 1e9);
        in_place.push_back(seconds_in_place(exe));
        checked.push_back(seconds_through_check(copy));
    }
    std::printf("copy %.3f s, run in place %.3f s, run of the copy through the check %.3f s\n",
                median(copying), median(in_place), median(checked));
    return 0;
}
