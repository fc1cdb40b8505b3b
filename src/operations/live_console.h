#pragma once

#include "platform/output_feed.h"

#include <QColor>
#include <QString>
#include <QTextCursor>

class QPlainTextEdit;
class QTextCharFormat;

// The running script's part of the console: its output as it comes, standard error in the error
// colour, what the user typed in bold. It keeps at most MAX_LINES lines and MAX_CHARS characters;
// above that the oldest go, and a line in front says how many and where the whole output is.
class LiveConsole final {
  public:
    static constexpr qsizetype MAX_LINES = 20000;
    static constexpr qsizetype MAX_CHARS = 4 * 1024 * 1024;
    // A longer line is shown broken into lines of this length: laying out one huge line would hold
    // the window for seconds. The run's output file keeps it whole.
    static constexpr qsizetype MAX_LINE_CHARS = 4096;
    // How the console is fed: every SLICE_INTERVAL_MS it takes a slice from a feed that holds the
    // newest FEED_BYTES. The slice grows while showing it is quick and shrinks when it is not, so the
    // window answers within a frame or two whatever the script's rate; its cap keeps laying out text
    // (faster than anyone reads) from taking the processor the script and its reader need. Once the
    // script has ended, what is left is taken slice after slice without waiting.
    static constexpr int SLICE_INTERVAL_MS = 40;
    static constexpr qsizetype MAX_SLICE_BYTES = 128 * 1024;
    static constexpr qsizetype FEED_BYTES = 256 * 1024;

    // The part starts at the console's end.
    LiveConsole(QPlainTextEdit* console, const QColor& error_colour, const QString& transcript_path);

    // Shows the next slice of `feed`; true when more is waiting there.
    bool take_from(OutputFeed& feed);
    void append(const OutputSlice& slice);
    void echo_input(const QString& text);
    qint64 left_out_lines() const { return m_left_out; }
    bool has_input() const { return m_has_input; }
    // Puts `output`, then `errors` in the error colour, in place of what streamed in.
    void replace_with(const QString& output, const QString& errors);

  private:
    void insert(const QString& text, const QTextCharFormat& format);
    QString broken_into_lines(const QString& text);
    void leave_out_all();
    void keep_within_bounds();
    void show_left_out_line();
    QTextCursor part_start();
    QTextCursor body_start();

    QPlainTextEdit* m_console;
    QColor m_error_colour;
    QString m_transcript_path;
    int m_start = 0; // where the part begins: nothing before it changes while the script runs
    qsizetype m_lines = 0;
    qsizetype m_chars = 0;
    qsizetype m_line_chars = 0; // characters of the last line so far
    qint64 m_left_out = 0;
    qsizetype m_slice_bytes = 32 * 1024;
    bool m_has_input = false;
    bool m_left_out_line = false; // the part's first line says what was left out
};
