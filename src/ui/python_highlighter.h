#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>

#include <array>

class QTextBlock;
class QTextDocument;

// Python syntax colours for a document. The colours are worked out lazily: after an edit, a pass runs
// from the first changed block on, in slices of a few milliseconds on the event loop, and stops once
// a block ends in the state it had before. The blocks on screen are coloured first, so a long script
// never stalls opening or typing. Colours go to each block's layout, so the text, the modified flag
// and the undo history never change.
class PythonHighlighter final : public QObject {
    Q_OBJECT
  public:
    enum class Syntax { Keyword, Builtin, String, Comment, Number, Decorator, Definition, Self };

    explicit PythonHighlighter(QTextDocument* document, QObject* parent);

    void set_night(bool night);
    bool night() const { return m_night; }
    QTextCharFormat format(Syntax syntax) const;

    // The block numbers on screen, coloured ahead of the rest of a pending pass.
    void set_visible_blocks(int first, int last);
    // While held, edits wait uncoloured (a large text arriving in pieces); the release starts a pass
    // over the whole document, the blocks on screen first.
    void set_held(bool held);
    // Whether some blocks still wait for their colours.
    bool busy() const { return m_next >= 0; }

  private:
    struct DirtyRange {
        int from = -1;
        int to = -1;
    };

    void on_contents_change(int position, int removed, int added);
    void restart_all();
    void work(qint64 budget_ns);
    void colour_visible(DirtyRange& dirty);
    int colour_block(const QTextBlock& block, int start_state, DirtyRange& dirty);
    void mark_dirty(const DirtyRange& dirty);

    QTextDocument* m_document;
    QTimer m_timer;
    bool m_night = false;
    bool m_held = false;
    std::array<QTextCharFormat, 8> m_formats;

    // The pass: the next block to colour (-1: idle), the blocks it must colour whatever their state,
    // and whether the last coloured block ended in a new state, which the next block must see.
    int m_next = -1;
    int m_force_until = 0;
    bool m_carry = false;
    int m_block_count = 0;

    int m_visible_first = 0;
    int m_visible_last = -1;
    // Visible blocks coloured ahead of the pass since the last edit.
    int m_ahead_first = -1;
    int m_ahead_last = -1;
};
