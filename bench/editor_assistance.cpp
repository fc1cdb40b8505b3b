// Help as you type in the real window, offscreen, with the real helpers: what problem marking and
// completion cost the typing of a 100,000-line script against the bare code editor, how long the
// window stands still while a check of that script comes and is marked, and on a 2,000-line script
// the time from the pause to the marks and from "." to the completion list.
// Usage: bench_editor_assistance [with|without] [KEYS] [REPEATS]; "without" types the same keys in the bare
// editor and in the window with the help cut off.
#include "shell/startup_sequence.h"
#include "shell/tessellar_application.h"

#include "ui/code_editor.h"
#include "ui/completion_popup.h"
#include "ui/editor_document.h"
#include "ui/main_window_views.h"
#include "ui/python_highlighter.h"

#include "sample_script.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

Figures figures(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, size_t(share * values.size()))];
    };
    return {at(0.5), at(0.95), at(0.99), values.back()};
}

// A script with a problem every few hundred lines: an unused import, and undefined names at the top
// level between the functions.
QString script_with_problems(int lines) {
    QStringList out = generate_script(lines).split(u'\n');
    out.insert(5, QStringLiteral("import sys"));
    for (int line = 300; line < out.size(); line += 400) {
        while (line < out.size() && !out.at(line).startsWith(QLatin1String("def ")))
            ++line;
        if (line < out.size()) out.insert(line, QStringLiteral("print(undefined_total_%1)").arg(line));
    }
    return out.mid(0, lines).join(u'\n');
}

// Turns the event loop until `done` holds or `limit_ms` pass; the longest single round goes to `longest`.
double turn_until(const std::function<bool()>& done, double& longest, int limit_ms = 60000) {
    QElapsedTimer total;
    total.start();
    while (!done() && ms(total) < limit_ms) {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, ms(round));
    }
    return ms(total);
}

void put_cursor_mid_line(CodeEditor* editor, int line) {
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->centerCursor();
}

// Turns the event loop until the colours of the whole script are complete.
void settle_colours(CodeEditor* editor) {
    const auto* highlighter = editor->findChild<PythonHighlighter*>();
    do
        QCoreApplication::processEvents();
    while (highlighter->busy());
}

// Letters typed one by one, each followed by the event loop until the colours are complete, as the
// editor's typing benchmark does; returns each key's time.
std::vector<double> type_keys(CodeEditor* editor, int keys) {
    const auto* highlighter = editor->findChild<PythonHighlighter*>();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer key;
        key.start();
        QTest::keyClick(editor, Qt::Key(Qt::Key_A + i % 26));
        do
            QCoreApplication::processEvents();
        while (highlighter->busy());
        times.push_back(ms(key));
    }
    return times;
}

void print_keys(const char* name, const Figures& f) {
    std::printf("%-44s median %6.2f  p99 %6.2f  max %6.2f ms\n", name, f.median, f.p99, f.max);
}

// The window's typing of the large script, after its colours and (with the help) its first check.
Figures window_typing(CodeEditor* editor, const QString& large, int keys, const int& marked, bool help) {
    editor->setPlainText(large);
    settle_colours(editor);
    double longest = 0;
    const double first = turn_until([&] { return !help || marked > 0; }, longest);
    if (help)
        std::printf("100,000 lines: first check marked %d problems after %.0f ms; longest round %.2f ms\n",
                    editor->problem_count(), first, longest);
    // Whatever follows a new text in the window (statistics, the recovery copy) is over before the keys.
    QTest::qWait(10000);
    put_cursor_mid_line(editor, 50000);
    QTest::keyClick(editor, Qt::Key_X); // the jedi helper warms up on the first key
    QTest::qWait(3000);
    return figures(type_keys(editor, keys));
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TessellarApplication application(argc, argv);
    const bool help = !(argc > 1 && QByteArray(argv[1]) == "without");
    const int keys = argc > 2 ? std::max(10, atoi(argv[2])) : 300;
    const int repeats = argc > 3 ? std::max(3, atoi(argv[3])) : 20;
    const QString large = script_with_problems(100000);
    const QString small = script_with_problems(2000);

    if (!help) {
        // The yardstick: the bare code editor with the same script and keys.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* editor = new CodeEditor;
        layout->addWidget(editor->line_number_area());
        layout->addWidget(editor);
        window.resize(1000, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        editor->setFocus();
        editor->setPlainText(large);
        put_cursor_mid_line(editor, 50000);
        settle_colours(editor);
        print_keys("100,000 lines, bare code editor, per key", figures(type_keys(editor, keys)));
    }

    StartupOptions options = options_for_this_program(application);
    options.first_run_wizard = false;
    RunningWorkbench app(std::move(options));
    app.show();
    (void)QTest::qWaitForWindowExposed(&app.window());
    CodeEditor* editor = app.window().views().text_area;
    editor->setFocus();
    if (!help) {
        // The help cut off from the editor: what typing the same script costs the window without it.
        app.window().document().disconnect(&app.controller().problems);
        app.window().document().disconnect(&app.controller().assistance);
        print_keys("100,000 lines, window without the help, per key",
                   window_typing(editor, large, keys, 0, false));
        // The window's own work after a pause in typing, and after a ".", for the figures with the help.
        double longest = 0;
        turn_until([] { return false; }, longest, 3000);
        std::printf("100,000 lines: 3 s after the keys, longest round %.2f ms\n", longest);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "os.");
        longest = 0;
        turn_until([] { return false; }, longest, 15000);
        std::printf("100,000 lines: 15 s after \".\", longest round %.2f ms\n", longest);
        return 0;
    }
    int marked = 0;
    QObject::connect(editor, &CodeEditor::problems_changed, [&] { ++marked; });

    // 100,000 lines: typing with the marks and the helpers in place, then a check and a completion.
    {
        print_keys("100,000 lines, window with the help, per key",
                   window_typing(editor, large, keys, marked, true));
        double longest = 0;
        const int before = marked;
        const double check = turn_until([&] { return marked > before; }, longest);
        std::printf("100,000 lines: after the pause, marked again after %.0f ms; longest round %.2f ms\n",
                    check, longest);
        QElapsedTimer copy;
        copy.start();
        const QString whole = editor->toPlainText();
        std::printf("100,000 lines (%lld characters): the text taken from the editor in %.2f ms\n",
                    static_cast<long long>(whole.size()), ms(copy));
        // "." asks for completions: the key itself, then the rounds until the list shows.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "os");
        QElapsedTimer dot;
        dot.start();
        QTest::keyClick(editor, '.');
        const double dot_key = ms(dot);
        longest = 0;
        const double shown =
            turn_until([&] { return editor->completion_popup() && editor->completion_popup()->isVisible(); },
                       longest, 30000);
        std::printf("100,000 lines: \".\" key %.2f ms; list shown after %.0f ms; longest round %.2f ms\n",
                    dot_key, shown, longest);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // 2,000 lines: from the last key to the marks, and from "." to the list.
    {
        editor->setPlainText(small);
        settle_colours(editor);
        double longest = 0;
        int before = marked;
        turn_until([&] { return marked > before; }, longest);
        put_cursor_mid_line(editor, 1000);
        std::vector<double> marks;
        longest = 0;
        for (int i = 0; i < repeats; ++i) {
            before = marked;
            // A new undefined name, then gone again: each round changes what is marked.
            if (i % 2 == 0) {
                QTest::keyClick(editor, Qt::Key_Return);
                QTest::keyClicks(editor, QStringLiteral("print(nowhere"));
            } else {
                for (int k = 0; k < 15; ++k)
                    QTest::keyClick(editor, Qt::Key_Backspace);
            }
            QElapsedTimer pause;
            pause.start();
            turn_until([&] { return marked > before; }, longest, 10000);
            marks.push_back(ms(pause));
        }
        const Figures m = figures(marks);
        std::printf(
            "2,000 lines: from the pause to the marks   median %5.0f  p95 %5.0f ms (the pause itself %d ms); "
            "longest round %.2f ms\n",
            m.median, m.p95, 150, longest);

        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "json");
        std::vector<double> lists;
        longest = 0;
        for (int i = 0; i <= repeats; ++i) {
            QElapsedTimer dot;
            dot.start();
            QTest::keyClick(editor, '.');
            turn_until([&] { return editor->completion_popup() && editor->completion_popup()->isVisible(); },
                       longest, 10000);
            if (i > 0) lists.push_back(ms(dot)); // the first fills jedi's cache of this script
            QTest::keyClick(editor, Qt::Key_Escape);
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::qWait(50);
        }
        const Figures l = figures(lists);
        std::printf("2,000 lines: from \".\" to the list          median %5.0f  p95 %5.0f ms; longest round "
                    "%.2f ms\n",
                    l.median, l.p95, longest);
    }
    return 0;
}
