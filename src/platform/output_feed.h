#pragma once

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

// Output of a running child on its way to the window. The reading thread adds pieces as they come;
// the window takes a bounded slice at a time, so a flood never reaches it whole. The feed holds at
// most the newest `max_lines` lines and `max_chars` characters; what falls out before the window took
// it is counted, and the next slice says so.
class OutputFeed final {
  public:
    OutputFeed(qsizetype max_lines, qsizetype max_chars);

    void add(const QString& text, bool error);
    OutputSlice take(qsizetype max_chars);
    bool empty() const;

  private:
    void drop_oldest();

    mutable QMutex m_mutex;
    const qsizetype m_max_lines;
    const qsizetype m_max_chars;
    std::deque<OutputPiece> m_pieces;
    qsizetype m_lines = 0;
    qsizetype m_chars = 0;
    qint64 m_left_out_lines = 0;
};
