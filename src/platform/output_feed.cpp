#include "platform/output_feed.h"

#include <QMutexLocker>

#include <algorithm>

OutputFeed::OutputFeed(qsizetype max_lines, qsizetype max_chars)
    : m_max_lines(max_lines), m_max_chars(max_chars) {}

void OutputFeed::add(const QString& text, bool error) {
    if (text.isEmpty()) return;
    const QMutexLocker lock(&m_mutex);
    // Pieces of one stream that follow each other are kept as one, so a flood of short writes does not
    // become a flood of pieces.
    if (!m_pieces.empty() && m_pieces.back().error == error && m_pieces.back().text.size() < 65536)
        m_pieces.back().text += text;
    else
        m_pieces.push_back({text, error});
    m_lines += text.count(QLatin1Char('\n'));
    m_chars += text.size();
    while (m_lines > m_max_lines || m_chars > m_max_chars)
        drop_oldest();
}

void OutputFeed::drop_oldest() {
    OutputPiece& oldest = m_pieces.front();
    // Whole lines of the oldest piece go until both bounds hold, so the newest output stays whole.
    qsizetype cut = 0;
    qsizetype lines = 0;
    while (cut < oldest.text.size() && (m_chars - cut > m_max_chars || m_lines - lines > m_max_lines)) {
        const qsizetype end = oldest.text.indexOf(QLatin1Char('\n'), cut);
        if (end < 0) {
            // No line end left: the rest goes for the line bound, only the excess for the other.
            cut = m_lines - lines > m_max_lines ? oldest.text.size() : std::max(cut, m_chars - m_max_chars);
            break;
        }
        cut = end + 1;
        ++lines;
    }
    m_left_out_lines += lines;
    m_lines -= lines;
    m_chars -= cut;
    if (cut >= oldest.text.size())
        m_pieces.pop_front();
    else
        oldest.text.remove(0, cut);
}

OutputSlice OutputFeed::take(qsizetype max_chars) {
    const QMutexLocker lock(&m_mutex);
    OutputSlice slice;
    slice.left_out_lines = m_left_out_lines;
    m_left_out_lines = 0;
    qsizetype room = max_chars;
    while (room > 0 && !m_pieces.empty()) {
        OutputPiece& first = m_pieces.front();
        if (first.text.size() <= room) {
            room -= first.text.size();
            m_lines -= first.text.count(QLatin1Char('\n'));
            m_chars -= first.text.size();
            slice.pieces.append(std::move(first));
            m_pieces.pop_front();
            continue;
        }
        OutputPiece part{first.text.left(room), first.error};
        first.text.remove(0, room);
        m_lines -= part.text.count(QLatin1Char('\n'));
        m_chars -= part.text.size();
        slice.pieces.append(std::move(part));
        room = 0;
    }
    return slice;
}

bool OutputFeed::empty() const {
    const QMutexLocker lock(&m_mutex);
    return m_pieces.empty();
}
