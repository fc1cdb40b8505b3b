/*
 * Feeds a running script's output into the end of a text console and keeps that part within its
 * size bounds. A slice from the feed goes through append to insert, which breaks overlong lines
 * and adds the text; keep_within_bounds then removes the oldest lines and updates a notice line in
 * front. The counters for lines, characters and the unfinished last line must match the text
 * shown, so each method that removes text corrects them too.
 */
#include "operations/live_console.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

namespace {

QTextCharFormat plain_format() {
    return QTextCharFormat();
}

} // namespace

// characterCount includes the separator of the last block, so one less is the last valid cursor
// position: an empty console counts 1 and the part starts at 0.
LiveConsole::LiveConsole(QPlainTextEdit* console, const QColor& error_colour, const QString& transcript_path)
    : m_console(console), m_error_colour(error_colour), m_transcript_path(transcript_path),
      m_start(console->document()->characterCount() - 1) {}

bool LiveConsole::take_from(OutputFeed& feed) {
    const OutputSlice slice = feed.take(m_slice_bytes);
    if (slice.pieces.isEmpty() && slice.left_out_lines == 0) return false;
    // The measured time covers inserting and trimming. From 32 KiB, quick slices go to 64 and then
    // 128 KiB, the cap; slow ones halve down to 4 KiB; between 8 and 20 ms the size stays.
    QElapsedTimer took;
    took.start();
    append(slice);
    const qint64 ms = took.elapsed();
    if (ms < 8)
        m_slice_bytes = std::min<qsizetype>(m_slice_bytes * 2, MAX_SLICE_BYTES);
    else if (ms > 20)
        m_slice_bytes = std::max<qsizetype>(m_slice_bytes / 2, 4 * 1024);
    return !feed.empty();
}

void LiveConsole::append(const OutputSlice& slice) {
    if (slice.left_out_lines > 0) {
        // Output fell out between what is shown and what comes now: the part starts over, so that
        // what is left out is always the earliest output.
        leave_out_all();
        // The lines removed from the console are already counted by now; this adds those the feed
        // dropped before they were shown.
        m_left_out += slice.left_out_lines;
        show_left_out_line();
    }
    QTextCharFormat error_format;
    error_format.setForeground(m_error_colour);
    for (const OutputPiece& piece : slice.pieces)
        insert(piece.text, piece.error ? error_format : plain_format());
    keep_within_bounds();
}

void LiveConsole::echo_input(const QString& text) {
    QTextCharFormat typed;
    typed.setFontWeight(QFont::Bold);
    insert(text, typed);
    m_has_input = true;
}

// m_line_chars carries the length of the unfinished last line from one call to the next. With 4000
// characters there and 200 more coming, 96 fill the line, a break goes in, and 104 start the next
// one.
QString LiveConsole::broken_into_lines(const QString& text) {
    QString shown;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = newline < 0 ? text.size() : newline;
        qsizetype room = MAX_LINE_CHARS - m_line_chars;
        for (qsizetype at = start; at < end;) {
            // Tested before each piece rather than after it, so a line of exactly 4096 characters
            // gets no extra break unless more text follows on it.
            if (room == 0) {
                shown += QLatin1Char('\n');
                m_line_chars = 0;
                room = MAX_LINE_CHARS;
            }
            const qsizetype take = std::min(room, end - at);
            shown += QStringView(text).mid(at, take);
            m_line_chars += take;
            room -= take;
            at += take;
        }
        if (newline < 0) break;
        shown += QLatin1Char('\n');
        m_line_chars = 0;
        start = newline + 1;
    }
    return shown;
}

void LiveConsole::insert(const QString& raw, const QTextCharFormat& format) {
    if (raw.isEmpty()) return;
    const QString text = broken_into_lines(raw);
    QScrollBar* bar = m_console->verticalScrollBar();
    // The console follows the output only while the user is at its end; scrolled up, it stays.
    const bool at_end = bar->value() >= bar->maximum() - 2;
    QTextCursor cursor(m_console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format);
    // Counted from the broken text, so added breaks count as lines, while a last line without a
    // break does not count yet.
    m_lines += text.count(QLatin1Char('\n'));
    m_chars += text.size();
    if (at_end) bar->setValue(bar->maximum());
}

QTextCursor LiveConsole::part_start() {
    QTextCursor cursor(m_console->document());
    const int end = m_console->document()->characterCount() - 1;
    if (m_start > end) {
        // The console was cleared while the script ran: the part starts again at its end.
        m_start = end;
        // The counters described text that is gone. m_left_out is kept, so a later notice goes on
        // from the earlier number.
        m_lines = m_chars = m_line_chars = 0;
        m_left_out_line = false;
    }
    cursor.setPosition(m_start);
    return cursor;
}

QTextCursor LiveConsole::body_start() {
    QTextCursor cursor = part_start();
    if (m_left_out_line) cursor.movePosition(QTextCursor::NextBlock);
    return cursor;
}

void LiveConsole::leave_out_all() {
    QTextCursor cursor = body_start();
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_left_out += m_lines;
    m_lines = 0;
    m_chars = 0;
    m_line_chars = 0;
}

// The cursor moves by whole lines, so an unfinished last line stays and m_line_chars remains
// right. With 20,500 short lines the loop runs until 18,000 are left, removing 2,500.
void LiveConsole::keep_within_bounds() {
    if (m_lines <= MAX_LINES && m_chars <= MAX_CHARS) return;
    // Down to nine tenths of the bound, so the trimming is not repeated on every slice.
    QTextCursor cursor = body_start();
    qsizetype lines = 0;
    qsizetype chars = 0;
    const int start = cursor.position();
    while ((m_lines - lines > MAX_LINES * 9 / 10 || m_chars - chars > MAX_CHARS * 9 / 10) &&
           cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor)) {
        ++lines;
        chars = cursor.position() - start;
    }
    cursor.removeSelectedText();
    m_lines -= lines;
    m_chars -= chars;
    m_left_out += lines;
    show_left_out_line();
}

void LiveConsole::show_left_out_line() {
    QString line = QStringLiteral("[%1 earlier lines of output are not shown here.").arg(m_left_out);
    line +=
        m_transcript_path.isEmpty()
            ? QStringLiteral("]")
            : QStringLiteral(" The whole output is in: %1]").arg(QDir::toNativeSeparators(m_transcript_path));
    QTextCursor cursor = part_start();
    // An existing notice is replaced up to the end of its block, which keeps its line break and so
    // the body below it. The notice is not counted in m_lines or m_chars.
    if (m_left_out_line) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line, plain_format());
        return;
    }
    cursor.insertText(line + QLatin1Char('\n'), plain_format());
    m_left_out_line = true;
}

// Removes the notice along with the body, so the counters and the flag must be reset before insert
// counts the new text. No trimming happens here, though long lines are still broken.
void LiveConsole::replace_with(const QString& output, const QString& errors) {
    QTextCursor cursor = part_start();
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_lines = 0;
    m_chars = 0;
    m_line_chars = 0;
    m_left_out = 0;
    m_left_out_line = false;
    insert(output, plain_format());
    QTextCharFormat error_format;
    error_format.setForeground(m_error_colour);
    insert(errors, error_format);
}
