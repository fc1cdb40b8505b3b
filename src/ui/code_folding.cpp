/*
 * Works out folds from indentation alone, reading forward from a starting line. Both public
 * functions rest on the same test for a deeper next line, after which fold_region_end walks on to
 * the first line that is no deeper.
 */
#include "ui/code_folding.h"

#include "ui/python_editing.h"

namespace {

bool blank(const QString& line) {
    return line.trimmed().isEmpty();
}

// Tabs count to the next multiple of eight, as Python counts them.
int indentation_width(const QString& line) {
    int width = 0;
    // Two spaces and then a tab give (2 / 8 + 1) * 8 = 8; a second tab gives 16.
    for (const QChar c : line_indentation(line))
        width = c == u'\t' ? (width / 8 + 1) * 8 : width + 1;
    return width;
}

QTextBlock next_non_blank(QTextBlock block) {
    for (block = block.next(); block.isValid() && blank(block.text()); block = block.next()) {
    }
    return block;
}

} // namespace

bool opens_fold_region(const QTextBlock& start) {
    if (!start.isValid() || blank(start.text())) return false;
    const QTextBlock next = next_non_blank(start);
    return next.isValid() && indentation_width(next.text()) > indentation_width(start.text());
}

QTextBlock fold_region_end(const QTextBlock& start) {
    if (!opens_fold_region(start)) return {};
    const int width = indentation_width(start.text());
    QTextBlock last = start;
    for (QTextBlock block = start.next(); block.isValid(); block = block.next()) {
        // Skipped without moving last, so blank lines after the region's final line stay outside
        // the fold.
        if (blank(block.text())) continue;
        if (indentation_width(block.text()) <= width) break;
        last = block;
    }
    return last;
}
