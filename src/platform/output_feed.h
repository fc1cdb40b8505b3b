#pragma once

#include "platform/streaming_decoder.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <deque>

// A piece of a child's output: what it wrote to one of its streams.
struct OutputPiece {
    QString text;
    bool error = false; // standard error
};

// What the window takes from the feed at one time.
struct OutputSlice {
    QList<OutputPiece> pieces;
    qint64 left_out_lines = 0; // lines that fell out of the feed since the last slice, before these
};

// Output of a running child on its way to the window. The reading thread adds the bytes as they come;
// the window takes a bounded slice at a time, so a flood never reaches it whole. The feed holds at
// most the newest `max_lines` lines and `max_bytes` bytes; what falls out before the window took it is
// counted, and the next slice says so. Only what is taken is decoded: in a flood most output falls
// out unseen, and decoding it would cost the reading thread time the child is waiting for.
class OutputFeed final {
  public:
    OutputFeed(qsizetype max_lines, qsizetype max_bytes);

    void add(const QByteArray& bytes, bool error);
    // At most `max_bytes` of output, decoded.
    OutputSlice take(qsizetype max_bytes);
    bool empty() const;

  private:
    struct Bytes {
        QByteArray bytes;
        bool error = false;
    };
    void drop_oldest();

    mutable QMutex m_mutex;
    const qsizetype m_max_lines;
    const qsizetype m_max_bytes;
    std::deque<Bytes> m_pieces;
    qsizetype m_lines = 0;
    qsizetype m_bytes = 0;
    qint64 m_left_out_lines = 0;
    StreamingDecoder m_output_decoder;
    StreamingDecoder m_error_decoder;
};
