// The code editor's folding: a click on the marker beside a line that opens a region hides the lines
// under it; the fold follows the text typed above, below or in it until the region is gone.
#include "ui/code_editor.h"
#include "ui/code_folding.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

bool CodeEditor::is_folded(int block_number) const {
    return std::any_of(m_folds.cbegin(), m_folds.cend(),
                       [&](const QTextCursor& fold) { return fold.blockNumber() == block_number; });
}

void CodeEditor::toggle_fold(int block_number) {
    const QTextBlock start = document()->findBlockByNumber(block_number);
    if (!start.isValid()) return;
    const qsizetype before = m_folds.size();
    m_folds.removeIf([&](const QTextCursor& fold) { return fold.block() == start; });
    if (m_folds.size() == before) {
        if (!opens_fold_region(start)) return;
        QTextCursor fold(start);
        m_folds.append(fold);
    }
    apply_folds();
    // The cursor never stays in hidden text: it goes to the folded line.
    if (!textCursor().block().isVisible()) {
        QTextCursor cursor(start);
        cursor.movePosition(QTextCursor::EndOfBlock);
        setTextCursor(cursor);
    }
}

// Shows every line, then hides each fold's region again as the text now stands; a fold whose line no
// longer opens a region is dropped. Only the lines that change are touched.
void CodeEditor::apply_folds() {
    std::sort(m_folds.begin(), m_folds.end(),
              [](const QTextCursor& a, const QTextCursor& b) { return a.position() < b.position(); });
    QList<QPair<int, int>> hidden; // block numbers, first and last
    QList<QTextCursor> kept;
    for (const QTextCursor& fold : std::as_const(m_folds)) {
        const QTextBlock end = fold_region_end(fold.block());
        if (!end.isValid()) continue;
        // A fold inside another's region keeps its state for when the outer one opens.
        kept.append(QTextCursor(fold.block()));
        hidden.append({fold.blockNumber() + 1, end.blockNumber()});
    }
    m_folds = kept;
    // Regions nest or stand apart: sorted by their starts, the first starts first, and an outer one
    // may end last.
    const int hidden_from = hidden.isEmpty() ? INT_MAX : hidden.first().first;
    int hidden_to = -1;
    for (const auto& region : std::as_const(hidden))
        hidden_to = std::max(hidden_to, region.second);
    const int first_changed = std::min(m_hidden_from, hidden_from);
    const int last_changed = std::max(m_hidden_to, hidden_to);
    int changed_from = INT_MAX;
    int changed_to = -1;
    auto region = hidden.cbegin();
    for (QTextBlock block = document()->findBlockByNumber(std::max(0, first_changed));
         block.isValid() && block.blockNumber() <= last_changed; block = block.next()) {
        const int number = block.blockNumber();
        while (region != hidden.cend() && region->second < number)
            ++region;
        const bool visible = !(region != hidden.cend() && region->first <= number);
        if (block.isVisible() == visible) continue;
        block.setVisible(visible);
        changed_from = std::min(changed_from, block.position());
        changed_to = std::max(changed_to, block.position() + block.length());
    }
    m_hidden_from = hidden_from;
    m_hidden_to = hidden_to;
    if (changed_to >= 0) {
        document()->markContentsDirty(changed_from, changed_to - changed_from);
        viewport()->update();
    }
    if (QWidget* numbers = line_number_area()) numbers->update();
}

// A cursor that lands in hidden text (Find, F8, Go to Definition) opens the folds over it.
void CodeEditor::unfold_around_cursor() {
    const QTextBlock block = textCursor().block();
    if (block.isVisible() || m_folds.isEmpty()) return;
    m_folds.removeIf([&](const QTextCursor& fold) {
        const QTextBlock end = fold_region_end(fold.block());
        return end.isValid() && fold.blockNumber() < block.blockNumber() &&
               block.blockNumber() <= end.blockNumber();
    });
    apply_folds();
}

int CodeEditor::fold_lane_width() const {
    return mark_lane_width();
}

void CodeEditor::paint_fold_marker(QPainter& painter, const QRectF& lane, bool folded) const {
    const qreal size = std::min(lane.width(), lane.height()) * 0.45;
    const QPointF centre = lane.center();
    QPainterPath triangle;
    if (folded) { // pointing right: lines are hidden under this one
        triangle.moveTo(centre.x() - size / 2, centre.y() - size / 2);
        triangle.lineTo(centre.x() + size / 2, centre.y());
        triangle.lineTo(centre.x() - size / 2, centre.y() + size / 2);
    } else { // pointing down: the lines under it can be folded
        triangle.moveTo(centre.x() - size / 2, centre.y() - size / 4);
        triangle.lineTo(centre.x() + size / 2, centre.y() - size / 4);
        triangle.lineTo(centre.x(), centre.y() + size / 2);
    }
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor colour = m_colours.line_text.isValid() ? m_colours.line_text : palette().color(QPalette::Text);
    if (!folded) colour.setAlphaF(0.55);
    painter.setBrush(colour);
    painter.drawPath(triangle);
    painter.restore();
}

void CodeEditor::gutter_clicked(const QPoint& at) {
    if (!line_number_area() || at.x() < line_number_area()->width() - fold_lane_width()) return;
    const QTextBlock block = block_at_gutter_height(at.y());
    if (block.isValid()) toggle_fold(block.blockNumber());
}

QTextBlock CodeEditor::block_at_gutter_height(int y) const {
    const int offset = line_number_offset();
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top() + offset;
    while (block.isValid() && top <= y) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible() && y < top + height) return block;
        top += height;
        block = block.next();
    }
    return {};
}
