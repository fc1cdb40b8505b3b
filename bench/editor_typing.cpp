// The code editor with long scripts, offscreen: opening, typing in the middle, opening a string that
// runs to the end, scrolling page by page and marking many matches. Every figure is wall time on the
// GUI thread; a "round" is one pass of the event loop, the longest the user would wait for a frame.
#include "ui/code_editor.h"
#include "ui/python_highlighter.h"

#include "sample_script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double max_of(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

long resident_mb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression("VmRSS:\\s+(\\d+) kB").match(text);
    return match.hasMatch() ? match.captured(1).toLong() / 1024 : -1;
}

// Runs the event loop until the colours are complete and nothing waits; returns the total time and
// puts the longest single round in `longest`.
double settle(const CodeEditor* editor, PythonHighlighter* highlighter, double& longest) {
    QElapsedTimer total;
    total.start();
    do {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, ms(round));
    } while (highlighter->busy() || editor->loading());
    return ms(total);
}

struct Row {
    int lines = 0;
    double bare_open = 0;
    double open = 0;
    double open_round = 0;
    double coloured = 0;
    double key_median = 0;
    double key_max = 0;
    double enter_median = 0;
    double enter_max = 0;
    double comment_max = 0;
    double quote_round = 0;
    double quote_done = 0;
    double page_median = 0;
    double page_max = 0;
    double end_jump = 0;
    double found_set = 0;
    double found_page_max = 0;
    long rss = 0;
};

Row measure(int lines) {
    Row row;
    row.lines = lines;
    const QString text = generate_script(lines);

    {
        // The yardstick: Qt's own plain text editor, no colours, no numbers.
        QPlainTextEdit bare;
        bare.setLineWrapMode(QPlainTextEdit::NoWrap);
        bare.resize(1000, 700);
        bare.show();
        (void)QTest::qWaitForWindowExposed(&bare);
        QElapsedTimer timer;
        timer.start();
        bare.setPlainText(text);
        bare.viewport()->repaint();
        row.bare_open = ms(timer);
    }

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* editor = new CodeEditor;
    layout->addWidget(editor->line_number_area());
    layout->addWidget(editor);
    window.resize(1000, 700);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    editor->setFocus();
    auto* highlighter = editor->findChild<PythonHighlighter*>();

    QElapsedTimer timer;
    timer.start();
    editor->load_text(text); // as the program opens a file: a large text arrives in steps
    editor->viewport()->repaint();
    editor->line_number_area()->repaint();
    row.open = ms(timer);
    row.coloured = row.open + settle(editor, highlighter, row.open_round);

    // A character typed in the middle of a line in the middle of the script.
    const QTextBlock middle = editor->document()->findBlockByNumber(lines / 2);
    QTextCursor cursor(middle);
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    double ignored = 0;
    settle(editor, highlighter, ignored);
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer key;
        key.start();
        QTest::keyClick(editor, Qt::Key(Qt::Key_A + i % 26));
        settle(editor, highlighter, ignored);
        keys.push_back(ms(key));
    }
    row.key_median = median(keys);
    row.key_max = max_of(keys);

    // Enter at the end of a line that opens a block (the new line indented deeper), then undone; and
    // Ctrl+/ on twenty lines there. Each reads only the lines it edits.
    QTextBlock opener = editor->document()->findBlockByNumber(lines / 2);
    while (opener.isValid() && !opener.text().endsWith(u':'))
        opener = opener.next();
    std::vector<double> enters;
    for (int i = 0; i < 50 && opener.isValid(); ++i) {
        cursor = QTextCursor(opener);
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
        settle(editor, highlighter, ignored);
        QElapsedTimer enter;
        enter.start();
        QTest::keyClick(editor, Qt::Key_Return);
        settle(editor, highlighter, ignored);
        enters.push_back(ms(enter));
        editor->undo();
    }
    row.enter_median = median(enters);
    row.enter_max = max_of(enters);
    for (int i = 0; i < 20 && opener.isValid(); ++i) {
        cursor = QTextCursor(opener);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 20);
        editor->setTextCursor(cursor);
        QElapsedTimer comment;
        comment.start();
        editor->toggle_comment();
        settle(editor, highlighter, ignored);
        row.comment_max = std::max(row.comment_max, ms(comment));
    }

    // Three quotes at the start of a line: everything below turns into a string, then back.
    cursor = QTextCursor(editor->document()->findBlockByNumber(lines / 2 + 1));
    editor->setTextCursor(cursor);
    QElapsedTimer quote;
    quote.start();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer round;
        round.start();
        QTest::keyClick(editor, '"');
        row.quote_round = std::max(row.quote_round, ms(round));
    }
    row.quote_done = ms(quote) + settle(editor, highlighter, row.quote_round);
    for (int i = 0; i < 3; ++i)
        editor->undo();
    settle(editor, highlighter, ignored);

    // Page by page from the top.
    editor->verticalScrollBar()->setValue(0);
    settle(editor, highlighter, ignored);
    std::vector<double> pages;
    for (int i = 0; i < 100 && editor->verticalScrollBar()->value() < editor->verticalScrollBar()->maximum();
         ++i) {
        QElapsedTimer page;
        page.start();
        editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
        pages.push_back(ms(page));
    }
    row.page_median = median(pages);
    row.page_max = max_of(pages);

    // Open again and jump to the end before the colours get there.
    editor->setPlainText(text);
    QCoreApplication::processEvents();
    QElapsedTimer jump;
    jump.start();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    row.end_jump = ms(jump);
    settle(editor, highlighter, ignored);

    // Every "self" marked as a match, one current; then page through them.
    QList<QPair<int, int>> ranges;
    const QString plain = editor->toPlainText();
    for (qsizetype at = plain.indexOf("self"); at >= 0; at = plain.indexOf("self", at + 4))
        ranges.append({int(at), int(at + 4)});
    editor->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QElapsedTimer found;
    found.start();
    editor->set_found_ranges(ranges);
    editor->set_current_found(int(ranges.size() / 2));
    QCoreApplication::processEvents();
    row.found_set = ms(found);
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer page;
        page.start();
        editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
        row.found_page_max = std::max(row.found_page_max, ms(page));
    }
    std::printf("    (%lld matches of \"self\")\n", static_cast<long long>(ranges.size()));

    row.rss = resident_mb();
    return row;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::vector<Row> rows;
    for (int lines : {1000, 10000, 100000}) {
        std::printf("measuring %d lines...\n", lines);
        rows.push_back(measure(lines));
    }

    std::printf(
        "\nAll times in ms. open: until the first screenful is painted (the rest arrives in later rounds); "
        "round: one event-loop pass.\n\n");
    std::printf("%-22s", "lines");
    for (const Row& row : rows)
        std::printf("%12d", row.lines);
    std::printf("\n");
    auto line = [&](const char* name, auto field) {
        std::printf("%-22s", name);
        for (const Row& row : rows)
            std::printf("%12.2f", double(row.*field));
        std::printf("\n");
    };
    line("open, bare QPlainText", &Row::bare_open);
    line("open", &Row::open);
    line("colours complete", &Row::coloured);
    line("  longest round", &Row::open_round);
    line("key median", &Row::key_median);
    line("key max", &Row::key_max);
    line("Enter median", &Row::enter_median);
    line("Enter max", &Row::enter_max);
    line("Ctrl+/ 20 lines max", &Row::comment_max);
    line("\"\"\" longest round", &Row::quote_round);
    line("\"\"\" colours complete", &Row::quote_done);
    line("page median", &Row::page_median);
    line("page max", &Row::page_max);
    line("Ctrl+End after open", &Row::end_jump);
    line("matches set", &Row::found_set);
    line("page with matches max", &Row::found_page_max);
    line("resident MB after", &Row::rss);
    return 0;
}
