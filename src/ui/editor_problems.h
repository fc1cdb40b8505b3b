#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

class QTextDocument;

// A problem to mark in the editor: where it is on its line and what to say on hover.
struct EditorProblem {
    int line = 0;       // from 1
    int column = 0;     // UTF-16 units from the line's start
    int end_column = 0; // past its last character; the mark is at least one character wide
    QString text;       // shown on hover and when the cursor is moved to it
    bool error = false; // an error (red) rather than a warning (amber)
};

// Red for an error, amber for a warning, lighter on a dark background.
QColor problem_colour(bool error, bool night);

// The problems marked in a document. Each one is held by a cursor, so that it moves with the text
// typed above or beside it until the next check replaces the lot.
class EditorProblems final {
  public:
    explicit EditorProblems(QTextDocument* document) : m_document(document) {}

    void set(const QList<EditorProblem>& problems);
    void clear() { m_marks.clear(); }
    int count() const { return static_cast<int>(m_marks.size()); }

    // The wavy underlines of the problems in the character range [from, to].
    QList<QTextEdit::ExtraSelection> underlines(int from, int to, bool night) const;
    // The worst problem of each line that has one in the character range [from, to], by block number:
    // 2 an error, 1 a warning.
    QHash<int, int> line_marks(int from, int to) const;
    // The texts of the problems at a character position, or of its whole line when `whole_line`.
    QString text_at(int position, bool whole_line) const;
    // The problem after (or before) a position, wrapping round; -1 when none.
    int next(int position, bool forward) const;
    QTextCursor cursor(int index) const { return m_marks.at(index).cursor; }
    QString text(int index) const { return m_marks.at(index).text; }

  private:
    struct Mark;
    // The first mark that ends at or after `from`: edits keep the marks in the order of the text.
    QList<Mark>::const_iterator first_from(int from) const;

    struct Mark {
        QTextCursor cursor; // selects the marked characters
        QString text;
        bool error = false;
    };
    QTextDocument* m_document;
    QList<Mark> m_marks; // in the order of the text
};
