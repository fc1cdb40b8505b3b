#include "platform/output_feed.h"

#include <QMutexLocker>

#include <algorithm>

OutputFeed::OutputFeed(qsizetype max_lines, qsizetype max_bytes)
    : m_max_lines(max_lines), m_max_bytes(max_bytes) {}

void OutputFeed::add(const QByteArray& bytes, bool error) {
    if (bytes.isEmpty()) return;
    const QMutexLocker lock(&m_mutex);
    // Pieces of one stream that follow each other are kept as one, so a flood of short writes does not
    // become a flood of pieces.
    if (!m_pieces.empty() && m_pieces.back().error == error && m_pieces.back().bytes.size() < 65536)
        m_pieces.back().bytes += bytes;
    else
        m_pieces.push_back({bytes, error});
    m_lines += bytes.count('\n');
    m_bytes += bytes.size();
    while (m_lines > m_max_lines || m_bytes > m_max_bytes)
        drop_oldest();
}

void OutputFeed::drop_oldest() {
    Bytes& oldest = m_pieces.front();
    // Whole lines of the oldest piece go until both bounds hold, so the newest output stays whole.
    qsizetype cut = 0;
    qsizetype lines = 0;
    while (cut < oldest.bytes.size() && (m_bytes - cut > m_max_bytes || m_lines - lines > m_max_lines)) {
        const qsizetype end = oldest.bytes.indexOf('\n', cut);
        if (end < 0) {
            // No line end left: the rest goes for the line bound, only the excess for the other.
            cut = m_lines - lines > m_max_lines
                      ? oldest.bytes.size()
                      : character_start(oldest.bytes, std::max(cut, m_bytes - m_max_bytes));
            break;
        }
        cut = end + 1;
        ++lines;
    }
    m_left_out_lines += lines;
    m_lines -= lines;
    m_bytes -= cut;
    // What comes next does not continue what went: a character or CR LF begun there is not completed.
    (oldest.error ? m_error_decoder : m_output_decoder).reset();
    if (cut >= oldest.bytes.size())
        m_pieces.pop_front();
    else
        oldest.bytes.remove(0, cut);
}

OutputSlice OutputFeed::take(qsizetype max_bytes) {
    const QMutexLocker lock(&m_mutex);
    OutputSlice slice;
    slice.left_out_lines = m_left_out_lines;
    m_left_out_lines = 0;
    qsizetype room = max_bytes;
    while (room > 0 && !m_pieces.empty()) {
        Bytes& first = m_pieces.front();
        Bytes part;
        if (first.bytes.size() <= room) {
            part = std::move(first);
            m_pieces.pop_front();
        } else {
            part = {first.bytes.left(room), first.error};
            first.bytes.remove(0, room);
        }
        room -= part.bytes.size();
        m_lines -= part.bytes.count('\n');
        m_bytes -= part.bytes.size();
        // A character split at the slice's end is completed by the decoder with the next slice.
        QString text = (part.error ? m_error_decoder : m_output_decoder).decode(part.bytes);
        if (!text.isEmpty()) slice.pieces.append({std::move(text), part.error});
    }
    return slice;
}

bool OutputFeed::empty() const {
    const QMutexLocker lock(&m_mutex);
    return m_pieces.empty();
}
