// A script that prints 100 MB, shown the way Test Program shows it: read on the child's own thread,
// taken into the console in bounded slices every 40 ms. Reports the longest pause of the GUI event
// loop, the peak resident memory of this process and the wall time, against the same script with its
// output sent to /dev/null. Offscreen; run as: bench_console_flood [megabytes] [short|long]
#include "operations/live_console.h"
#include "operations/script_run.h"
#include "platform/live_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double to_dev_null_seconds(const QString& code) {
    QProcess python;
    python.setProcessEnvironment(script_environment());
    python.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer wall;
    wall.start();
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code});
    python.waitForFinished(-1);
    return wall.nsecsElapsed() / 1e9;
}

struct Figures {
    double seconds = 0;
    double child_seconds = 0; // until the child had ended and its output was read
    double longest_stall_ms = 0;
};

Figures through_the_console(const QString& code, QPlainTextEdit& console) {
    console.clear();
    LiveConsole shown(&console, Qt::darkRed, QString());
    LiveProcess child(LiveConsole::MAX_LINES, LiveConsole::FEED_BYTES);
    bool ended = false;
    LiveRunRequest request;
    request.command = {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), code};
    request.environment = script_environment();

    Figures figures;
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer since_last_tick;
    since_last_tick.start();
    // A 5 ms heartbeat: any gap between its ticks beyond that is time the window could not answer.
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        figures.longest_stall_ms =
            std::max(figures.longest_stall_ms, since_last_tick.nsecsElapsed() / 1e6 - 5);
        since_last_tick.restart();
    });
    QTimer slices;
    slices.setInterval(LiveConsole::SLICE_INTERVAL_MS);
    QEventLoop loop;
    QObject::connect(&slices, &QTimer::timeout, [&] {
        const bool more = shown.take_from(child.feed());
        slices.setInterval(ended && more ? 0 : LiveConsole::SLICE_INTERVAL_MS);
        if (ended && child.feed().empty()) loop.quit();
    });
    child.start(request, [&](const LiveRunResult&) {
        ended = true;
        figures.child_seconds = wall.nsecsElapsed() / 1e9;
    });
    heartbeat.start();
    slices.start();
    loop.exec();
    figures.seconds = wall.nsecsElapsed() / 1e9;
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QPlainTextEdit console;
    console.resize(1000, 300);
    console.show();

    const struct {
        const char* name;
        QString code;
    } cases[] = {
        {"short lines",
         QStringLiteral("import sys\nline = 'x' * 47 + '\\n'\nfor i in range(%1 * 1024 * 1024 // 48):\n"
                        "    sys.stdout.write(line)\n")
             .arg(megabytes)},
        {"long lines", QStringLiteral("import sys\nline = 'y' * (10 * 1024 * 1024 - 1) + '\\n'\n"
                                      "for i in range(%1 // 10):\n    sys.stdout.write(line)\n")
                           .arg(megabytes)},
    };
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const auto& c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).startsWith(only)) continue;
        const double alone = to_dev_null_seconds(c.code);
        const Figures shown = through_the_console(c.code, console);
        std::printf("%-11s %4d MB: console %.2f s (child ended at %.2f s), /dev/null %.2f s (ratio %.2f), "
                    "longest stall %.1f ms, "
                    "peak resident %.0f MB\n",
                    c.name, megabytes, shown.seconds, shown.child_seconds, alone, shown.seconds / alone,
                    shown.longest_stall_ms, peak_resident_mb());
    }
    return 0;
}
