// Collects one environment report with the tools found on this process's PATH and prints its wall
// time and how many child processes it started.
//   bench_environment_report [kind] [project file]
#include "packaging/environment_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString kind = arguments.value(1, QStringLiteral("build_exe"));
    const QString project = arguments.value(2);

    // Atomic, so the count stays right even if the callback below runs on several threads at once.
    std::atomic<int> children = 0;
    EnvironmentContext context;
    context.discovery.mode = RunMode{true, QCoreApplication::applicationFilePath(), {}, {}};
    context.discovery.environment = QProcessEnvironment::systemEnvironment();
    // Counted before it is run, so a child that fails to start is in the figure too.
    context.discovery.run = [&children](const ChildProcessRequest& request) {
        ++children;
        return run_child_process(request);
    };
    context.current_file = project;
    // absolutePath() drops the file name: for /work/a/main.py the folder is /work/a. Without a
    // project argument the temporary folder stands in.
    context.project_folder = project.isEmpty() ? QDir::tempPath() : QFileInfo(project).absolutePath();
    context.home_dir = QDir::homePath();
    context.now = QDateTime::currentDateTime();

    // Started only once the context is filled, so that reading the environment is not part of the
    // time.
    QElapsedTimer clock;
    clock.start();
    const EnvironmentReport report = collect_environment_report(context, kind);
    const qint64 elapsed = clock.elapsed();
    std::printf("kind %s: %lld ms, %d child processes, %lld checks, %s\n", qPrintable(kind),
                static_cast<long long>(elapsed), children.load(),
                static_cast<long long>(report.checks.size()),
                report.has_failed_check() ? "some failed" : "none failed");
    // Failed checks do not change the exit code; they show only in the printed line.
    return 0;
}
