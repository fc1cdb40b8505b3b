// Opening a large script in the real window, offscreen: the time from Open until the whole text is
// in and the editor takes keys, and the longest event-loop round on the way (how long the window
// stands still at most).
// Usage: bench_file_open [MEGABYTES] [RUNS]
#include "shell/startup_sequence.h"
#include "shell/tessellar_application.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ordinary Python lines, about 45 bytes each, up to `megabytes`.
QByteArray generate_script(int megabytes) {
    QByteArray text;
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    text.reserve(size + 128);
    for (int line = 0; text.size() < size; ++line) {
        const QByteArray n = QByteArray::number(line);
        text += line % 4 == 0 ? "def handler_" + n + "(value):  # step " + n + "\n"
                              : "    value = value * " + n + " + len('text " + n + "')\n";
    }
    return text;
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Run {
    double open_call = 0; // open_path returned
    double editable = 0;  // the whole text in and the editor no longer read-only
    double longest_round = 0;
};

Run measure(RunningWorkbench& app, const QString& path) {
    CodeEditor* editor = app.window().views().text_area;
    Run run;
    QElapsedTimer timer;
    const auto whole =
        QObject::connect(editor, &CodeEditor::loading_finished, [&] { run.editable = ms(timer); });
    timer.start();
    app.controller().files.open_path(path);
    run.open_call = ms(timer);
    run.longest_round = run.open_call;
    while (editor->loading() || editor->isReadOnly()) {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents();
        run.longest_round = std::max(run.longest_round, ms(round));
    }
    QObject::disconnect(whole);
    QTest::qWait(300); // what follows the load (statistics, colours) settles before the next run
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TessellarApplication application(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    const QString path = home.filePath("large_script.py");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generate_script(megabytes)) < 0) return 1;
    file.close();

    StartupOptions options = options_for_this_program(application);
    options.first_run_wizard = false;
    RunningWorkbench app(std::move(options));
    app.show();
    (void)QTest::qWaitForWindowExposed(&app.window());

    std::printf("%d MB script, %d runs, ms\n%10s %10s %14s\n", megabytes, runs, "open call", "editable",
                "longest round");
    std::vector<double> editable;
    for (int i = 0; i < runs; ++i) {
        const Run run = measure(app, path);
        editable.push_back(run.editable);
        std::printf("%10.0f %10.0f %14.0f\n", run.open_call, run.editable, run.longest_round);
    }
    std::sort(editable.begin(), editable.end());
    std::printf("median time until editable: %.0f ms\n", editable[editable.size() / 2]);
    return 0;
}
