/*
 * Rebuilds the whole number column from the editor's block count, with no newline after the last
 * number, and copies the scroll value last, once the new text is in place.
 */
#include "ui/line_numbers.h"

#include "ui/main_window.h"

#include <QPlainTextEdit>
#include <QScrollBar>

void update_line_numbers(MainWindowViews& views) {
    if (!views.text_area || !views.line_numbers)
        return;
    const int count = views.text_area->document()->blockCount();
    QString numbers;
    numbers.reserve(count * 6);
    for (int line = 1; line <= count; ++line) {
        numbers += QString::number(line);
        if (line < count)
            numbers += QLatin1Char('\n');
    }
    views.line_numbers->setPlainText(numbers);
    views.line_numbers->verticalScrollBar()->setValue(views.text_area->verticalScrollBar()->value());
}
