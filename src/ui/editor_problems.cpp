/*
 * Turns the problems of a check into marks held by text cursors, then answers what to underline,
 * which lines to flag, what to say at a position and where to go next. set() clips each problem to
 * its line and sorts the marks by start. The range queries and next() rely on that order, so marks
 * must not be added without sorting.
 */
#include "ui/editor_problems.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

QColor problem_colour(bool error, bool night) {
    if (error) return night ? QColor(0xf8, 0x71, 0x71) : QColor(0xdc, 0x26, 0x26);
    return night ? QColor(0xfb, 0xbf, 0x24) : QColor(0xd9, 0x77, 0x06);
}

void EditorProblems::set(const QList<EditorProblem>& problems) {
    m_marks.clear();
    m_marks.reserve(problems.size());
    for (const EditorProblem& problem : problems) {
        const QTextBlock block = m_document->findBlockByNumber(problem.line - 1);
        // A problem on a line the document does not have is dropped, so count() may be lower than
        // the number passed in.
        if (!block.isValid()) continue;
        // A block's length includes its separator, which is not part of the line's text.
        const int length = block.length() - 1;
        // Both ends are kept on the line, with at least one character marked if it has any. On a
        // line of 10 characters, column 10 with end 10 becomes 9 to 10, and column 4 with end 2
        // becomes 4 to 5. An empty line gives 0 to 0, a cursor without a selection.
        const int start = std::clamp(problem.column, 0, std::max(0, length - 1));
        const int end = std::clamp(std::max(problem.end_column, start + 1), start, std::max(start, length));
        QTextCursor cursor(m_document);
        cursor.setPosition(block.position() + start);
        cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
        m_marks.append({cursor, problem.text, problem.error});
    }
    // A stable sort keeps problems that start at the same place in the order they were given.
    std::stable_sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) {
        return a.cursor.selectionStart() < b.cursor.selectionStart();
    });
}

QList<EditorProblems::Mark>::const_iterator EditorProblems::first_from(int from) const {
    // Ends are compared, not starts, so that a mark reaching into the range from before it counts:
    // for one from 10 to 20 and `from` 15, 20 < 15 is false.
    return std::lower_bound(m_marks.cbegin(), m_marks.cend(), from,
                            [](const Mark& mark, int at) { return mark.cursor.selectionEnd() < at; });
}

QList<QTextEdit::ExtraSelection> EditorProblems::underlines(int from, int to, bool night) const {
    QList<QTextEdit::ExtraSelection> found;
    for (auto it = first_from(from); it != m_marks.cend() && it->cursor.selectionStart() <= to; ++it) {
        const Mark& mark = *it;
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(problem_colour(mark.error, night));
        // An empty line has nothing to underline: the mark covers its end.
        QTextCursor cursor = mark.cursor;
        // Deleting the marked text also leaves a mark empty. Just the local copy is widened, so
        // the stored mark stays as it was.
        if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        found.append({cursor, format});
    }
    return found;
}

QHash<int, int> EditorProblems::line_marks(int from, int to) const {
    QHash<int, int> marks;
    for (auto it = first_from(from); it != m_marks.cend() && it->cursor.selectionStart() <= to; ++it) {
        // A line met for the first time starts at 0, so any problem raises it; a warning and then
        // an error give 1 and then 2.
        int& worst = marks[it->cursor.block().blockNumber()];
        worst = std::max(worst, it->error ? 2 : 1);
    }
    return marks;
}

QString EditorProblems::text_at(int position, bool whole_line) const {
    const QTextBlock line = m_document->findBlock(position);
    QStringList texts;
    for (const Mark& mark : m_marks) {
        // The position just past a mark still counts, so one from 3 to 6 answers at 6. An empty
        // mark at 7 answers at 7 and 8.
        const bool here = whole_line ? mark.cursor.block() == line
                                     : mark.cursor.selectionStart() <= position &&
                                           position <= std::max(mark.cursor.selectionEnd(),
                                                                mark.cursor.selectionStart() + 1);
        // Two problems with the same text on the spot are told once.
        if (here && !texts.contains(mark.text)) texts.append(mark.text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

// The comparisons are strict, so a cursor standing on a problem's start moves on. With starts at
// 5, 20 and 40, going forward from 20 gives index 2 and back gives 0; forward from 40 wraps to 0,
// and back from 5 to 2.
int EditorProblems::next(int position, bool forward) const {
    if (m_marks.isEmpty()) return -1;
    const int count = static_cast<int>(m_marks.size());
    if (forward) {
        for (int i = 0; i < count; ++i)
            if (m_marks.at(i).cursor.selectionStart() > position) return i;
        return 0;
    }
    for (int i = count - 1; i >= 0; --i)
        if (m_marks.at(i).cursor.selectionStart() < position) return i;
    return count - 1;
}
