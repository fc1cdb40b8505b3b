// Check Built Program's own cost on one built program: copying it to a fresh folder, running the copy
// through the check's reader (with the crash report and start-up time read after it) against running the
// build in place, and measuring the program's size from PyInstaller's work folder. Medians of five.
// Run as: bench_check_overhead EXE DIST NAME WORK
// or, to write the crash report step a build carries: bench_check_overhead --hook NAME FOLDER
// or, for one build's start-up time and size as the workbench tells them:
//    bench_check_overhead --summary EXE WORK onedir|onefile NAME SCRIPT
#include "packaging/built_program_check.h"
#include "packaging/crash_report_hook.h"
#include "packaging/program_size.h"
#include "platform/live_process.h"
#include "platform/python_runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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

// The program run as the check runs it, with what the check reads after it; its start-up as measured.
StartUp run_as_checked(const QString& exe, const QString& name) {
    QTemporaryDir stamps;
    const QString stamp = stamps.filePath("script_started");
    LiveProcess child(1000, 64 * 1024);
    LiveRunRequest request;
    request.command = {exe};
    request.working_dir = QFileInfo(exe).absolutePath();
    request.timeout_ms = CHECK_TIME_LIMIT_MS;
    request.environment.insert(CHECK_RUN_VARIABLE, stamp);
    QEventLoop loop;
    StartUp start_up;
    child.start(request, [&](const LiveRunResult& run) {
        read_crash_report(request.working_dir + "/" + crash_report_file_name(name));
        start_up = measured_start_up(run, stamp);
        loop.quit();
    });
    loop.exec();
    return start_up;
}

double seconds_through_check(const QString& exe, const QString& name) {
    QElapsedTimer wall;
    wall.start();
    run_as_checked(exe, name);
    return wall.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--hook") {
        write_crash_hook(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]), "bench", false);
        std::printf("%s\n", qPrintable(crash_hook_path(QString::fromLocal8Bit(argv[3]))));
        return 0;
    }
    if (argc == 7 && QByteArray(argv[1]) == "--summary") {
        const QString exe = QString::fromLocal8Bit(argv[2]);
        const StartUp start_up = run_as_checked(exe, QString::fromLocal8Bit(argv[5]));
        PythonRuntime python;
        python.start();
        const QString work = QString::fromLocal8Bit(argv[3]);
        const bool one_file = QByteArray(argv[4]) == "onefile";
        QFile script(QString::fromLocal8Bit(argv[6]));
        script.open(QIODevice::ReadOnly);
        const QStringList imports =
            python.top_level_imports(QString::fromUtf8(script.readAll())).value_or(QStringList{});
        std::printf("%s\n%s", qPrintable(start_up_text(start_up)),
                    qPrintable(program_size_text(measure_program(python, exe, one_file, work, imports),
                                                 std::nullopt, {})));
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: bench_check_overhead EXE DIST NAME WORK | --hook NAME FOLDER | --summary EXE "
                     "WORK onedir|onefile NAME\n");
        return 2;
    }
    const QString exe = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    PythonRuntime python;
    python.start();
    std::vector<double> copying, in_place, checked, sizing;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir fresh;
        QElapsedTimer wall;
        wall.start();
        const QString copy = copy_built_program(exe, QString::fromLocal8Bit(argv[2]),
                                                QString::fromLocal8Bit(argv[3]), fresh.path());
        copying.push_back(wall.nsecsElapsed() / 1e9);
        in_place.push_back(seconds_in_place(exe));
        checked.push_back(seconds_through_check(copy, name));
        wall.restart();
        measure_program(python, exe, false, QString::fromLocal8Bit(argv[4]), {});
        sizing.push_back(wall.nsecsElapsed() / 1e9);
    }
    std::printf("copy %.3f s, run in place %.3f s, run of the copy through the check %.3f s, size measured "
                "in %.3f s\n",
                median(copying), median(in_place), median(checked), median(sizing));
    return 0;
}
