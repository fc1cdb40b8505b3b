// The first Test Program on a first start, in the real window offscreen with a Python 3 on PATH and no
// Python environment made yet: the time from the click to the script's first output line, and the
// boxes shown on the way (answered at once here; a person would have to read and close them).
// Two moments of the click: at once after start-up, and once the start-up has had time to make the
// environment (the console says it is ready, or 30 s have passed).
// Usage: bench_first_test_run [RUNS] [PATH]
#include "platform/dialogs.h"
#include "shell/startup_sequence.h"
#include "shell/tessellar_application.h"
#include "ui/code_editor.h"
#include "ui/command_registry.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char FIRST_LINE[] = "first line from the script";
constexpr char READY_LINE[] = "Tessellar's Python environment is ready.";
constexpr int READY_WAIT_MS = 30000;
constexpr int RUN_WAIT_MS = 120000;

// Answers every box at once, as a person would after reading it, and counts them.
class AnsweringDialogs final : public Dialogs {
  public:
    int boxes = 0;

    void show_information(const QString&, const QString&) override { ++boxes; }
    void show_warning(const QString&, const QString&) override { ++boxes; }
    void show_error(const QString&, const QString&) override { ++boxes; }
    bool ask_yes_no(const QString&, const QString&) override { return ++boxes, true; }
    YesNoCancel ask_yes_no_cancel(const QString&, const QString&) override {
        return ++boxes, YesNoCancel::no;
    }
    std::optional<int> ask_choice(const QString&, const QString&, const QStringList&) override {
        return ++boxes, 0;
    }
    QString ask_open_file_name(const QString&, const QString&, const QList<FileTypeFilter>&) override {
        return {};
    }
    QString ask_save_file_name(const QString&, const QString&, const QString&, const QString&,
                               const QList<FileTypeFilter>&) override {
        return {};
    }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> ask_colour(const QString&, const QString&) override { return std::nullopt; }
};

struct Run {
    double to_first_line_ms = -1; // -1: the line never came
    double waited_before_click_ms = 0;
    int boxes = 0;
};

bool console_holds(RunningWorkbench& app, const char* text) {
    return app.window().views().output_area->toPlainText().contains(QLatin1String(text));
}

Run measure(TessellarApplication& application, bool after_ready) {
    Run run;
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    AnsweringDialogs dialogs;
    StartupOptions options = options_for_this_program(application);
    options.first_run_wizard = false; // the welcome is modal; this measures the run alone
    options.dialogs = &dialogs;
    RunningWorkbench app(std::move(options));
    app.show();
    (void)QTest::qWaitForWindowExposed(&app.window());

    QElapsedTimer timer;
    timer.start();
    if (after_ready) (void)QTest::qWaitFor([&] { return console_holds(app, READY_LINE); }, READY_WAIT_MS);
    run.waited_before_click_ms = double(timer.nsecsElapsed()) / 1e6;

    app.window().views().text_area->setPlainText(QStringLiteral("print('%1')\n").arg(FIRST_LINE));
    timer.restart();
    app.window().commands().action(QStringLiteral("run_script"))->trigger();
    if (QTest::qWaitFor([&] { return console_holds(app, FIRST_LINE); }, RUN_WAIT_MS))
        run.to_first_line_ms = double(timer.nsecsElapsed()) / 1e6;
    run.boxes = dialogs.boxes;
    (void)QTest::qWaitFor([&] { return !app.workbench().operation_running; }, RUN_WAIT_MS);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    qputenv("PATH", argc > 2 ? QByteArray(argv[2]) : QByteArray("/usr/bin:/bin"));
    TessellarApplication application(argc, argv);

    std::printf("first start, %d runs each, ms\n%-22s %14s %14s %6s\n", runs, "click", "waited before",
                "to first line", "boxes");
    for (const bool after_ready : {false, true}) {
        const char* moment = after_ready ? "once start-up is done" : "right after start";
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const Run run = measure(application, after_ready);
            times.push_back(run.to_first_line_ms);
            std::printf("%-22s %14.0f %14.0f %6d\n", moment, run.waited_before_click_ms, run.to_first_line_ms,
                        run.boxes);
        }
        std::printf("median to first line, click %s: %.0f ms\n", moment, median(times));
    }
    return 0;
}
