// The code editor's help as you type: the completion list, the call tip, and Ctrl+click for a
// definition. What they show comes from outside (a helper answers the signals).
#include "ui/code_editor.h"
#include "ui/python_editing.h"

#include <QLabel>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace {

// Letters and digits count in the Unicode sense, so accented names complete too.
bool is_name_character(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// The popup is made and connected on first use. As a child of the viewport it shares the
// coordinates of cursorRect, which place_popups relies on.
void CodeEditor::show_completions(const QList<CompletionEntry>& entries, int word_start) {
    if (!m_completions) {
        m_completions = new CompletionPopup(viewport());
        connect(m_completions, &CompletionPopup::choice_changed, this, &CodeEditor::completion_detail_wanted);
        connect(m_completions, &CompletionPopup::chosen, this, &CodeEditor::accept_completion);
    }
    m_completion_start = QTextCursor(document());
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less: "abc" counts 4, and a word_start of 10 becomes 3.
    m_completion_start.setPosition(std::clamp(word_start, 0, document()->characterCount() - 1));
    const QString prefix = completion_prefix();
    // An empty prefix is not null: right after a "." the list opens with nothing typed yet. Null
    // means the cursor is not in the word.
    if (prefix.isNull() || !m_completions->show_entries(entries, prefix)) {
        hide_completions();
        return;
    }
    place_popups();
}

// The detail may arrive after the list has closed, and is then dropped. It can change the popup's
// size, hence the new placing.
void CodeEditor::show_completion_detail(int index, const QString& signature, const QString& doc) {
    if (!m_completions || !m_completions->isVisible()) return;
    m_completions->show_detail(index, signature, doc);
    place_popups();
}

// With the start cleared, completion_prefix returns null, so a late accept_completion changes no
// text.
void CodeEditor::hide_completions() {
    if (m_completions) m_completions->hide();
    m_completion_start = QTextCursor();
}

// In "x = os.pa" with the start at column 7 and the cursor at 9, this gives "pa". With the cursor
// at 7 it gives an empty string that is not null; callers test isNull to tell the two apart.
QString CodeEditor::completion_prefix() const {
    if (m_completion_start.isNull()) return {};
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.block() != m_completion_start.block() ||
        cursor.position() < m_completion_start.position())
        return {};
    const QString line = cursor.block().text();
    const QString prefix = line.mid(m_completion_start.positionInBlock(),
                                    cursor.positionInBlock() - m_completion_start.positionInBlock());
    // A space, bracket or other sign typed after the word ends the completion.
    if (!std::all_of(prefix.cbegin(), prefix.cend(), is_name_character)) return {};
    return prefix.isNull() ? QStringLiteral("") : prefix;
}

bool CodeEditor::completion_key(const QKeyEvent* event) {
    if (!m_completions || !m_completions->isVisible()) return false;
    // The keypad flag is masked out so that the keypad's Enter and arrows work as well. Any other
    // modifier, Shift included, leaves the key to the editor.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return m_completions->move_choice(event->key());
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        accept_completion();
        return true;
    case Qt::Key_Escape:
        hide_completions();
        return true;
    default:
        return false;
    }
}

// Reached from the keys in completion_key and from the popup's own chosen signal, so it checks
// again that the cursor is still in the word.
void CodeEditor::accept_completion() {
    const QString name = m_completions ? m_completions->chosen_name() : QString();
    if (name.isEmpty() || completion_prefix().isNull()) {
        hide_completions();
        return;
    }
    QTextCursor cursor = textCursor();
    // The selection runs back from the cursor to the word's start, and insertText replaces it:
    // choosing "path" after "os.pa" gives "os.path". The start must still be set here, so the list
    // is hidden afterwards.
    cursor.setPosition(m_completion_start.position(), QTextCursor::KeepAnchor);
    cursor.insertText(name);
    setTextCursor(cursor);
    hide_completions();
    // An entry such as "key=" turns the call tip on, as a typed "(" or "," does, and asks for it
    // at once.
    if (name.endsWith(u'=')) {
        m_call_tip_wanted = true;
        Q_EMIT call_tip_wanted();
    }
}

// Must run once the key has changed the text, because the prefix and the cursor are read from the
// document as it now stands.
void CodeEditor::after_key(const QKeyEvent* event) {
    const QString typed = event->text();
    if (m_completions && m_completions->isVisible()) {
        const QString prefix = completion_prefix();
        if (prefix.isNull() || !m_completions->filter(prefix))
            hide_completions();
        else
            place_popups();
    }
    const QTextCursor cursor = textCursor();
    // In "x = 1  # see os." the cursor at 16 is past the at most 7 characters of code, so that
    // last "." asks for nothing.
    const bool in_code = code_before_comment(cursor.block().text()).size() >= cursor.positionInBlock();
    if (typed == QLatin1String(".") && in_code) Q_EMIT completion_wanted();
    const bool call_key = typed == QLatin1String("(") || typed == QLatin1String(",");
    // Left and Right carry no text but can cross a comma and so change the current argument, so
    // these keys are recognised by their codes.
    const bool moves = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // Once asked for, the tip is asked for again after every key until an answer says the cursor is in
    // no call: its argument moves with the cursor.
    if (call_key && in_code) m_call_tip_wanted = true;
    if (m_call_tip_wanted && (!typed.isEmpty() || moves)) Q_EMIT call_tip_wanted();
    // Comes after the signal, so a tip that a directly connected slot has just shown is hidden
    // too.
    if (event->key() == Qt::Key_Escape) hide_call_tip();
}

void CodeEditor::show_call_tip(const QString& name, const QStringList& params, int current) {
    if (!m_call_tip) {
        m_call_tip = new QLabel(viewport());
        m_call_tip->setObjectName(QStringLiteral("call_tip"));
        m_call_tip->setAccessibleName(QStringLiteral("Call tip"));
        m_call_tip->setTextFormat(Qt::RichText);
        m_call_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_call_tip->setAutoFillBackground(true);
        m_call_tip->setContentsMargins(6, 2, 6, 2);
        m_call_tip->setFocusPolicy(Qt::NoFocus);
    }
    QStringList shown;
    for (qsizetype i = 0; i < params.size(); ++i) {
        // The label renders HTML, so a default such as "<lambda>" would be taken for a tag if it
        // were not escaped.
        const QString param = params.at(i).toHtmlEscaped();
        shown << (i == current ? QStringLiteral("<b><u>%1</u></b>").arg(param) : param);
    }
    m_call_tip->setText(name.toHtmlEscaped() + u'(' + shown.join(QStringLiteral(", ")) + u')');
    m_call_tip->setToolTip(QString());
    m_call_tip->adjustSize();
    m_call_tip->setMaximumWidth(viewport()->width());
    // Shown before it is placed, since place_popups skips a hidden tip.
    m_call_tip->show();
    m_call_tip->raise();
    place_popups();
}

// Clearing the flag stops after_key from asking again until the next "(" or ",".
void CodeEditor::hide_call_tip() {
    m_call_tip_wanted = false;
    if (m_call_tip) m_call_tip->hide();
}

bool CodeEditor::call_tip_shown() const {
    return m_call_tip && m_call_tip->isVisible();
}

QString CodeEditor::call_tip_text() const {
    if (!call_tip_shown()) return {};
    // A throwaway document drops the tags and turns the escapes back: "f(a, <b><u>b</u></b>)"
    // reads "f(a, b)".
    QTextDocument plain;
    plain.setHtml(m_call_tip->text());
    return plain.toPlainText();
}

// An empty text hides the tooltip instead.
void CodeEditor::show_note_at_cursor(const QString& text) {
    const QRect at = cursorRect();
    QToolTip::showText(viewport()->mapToGlobal(at.bottomLeft()), text, viewport());
}

// The list under the word it completes (above it where there is no room below), the call tip above
// the cursor's line (below it on the first line shown); both inside the text area.
void CodeEditor::place_popups() {
    const QRect line = cursorRect();
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (m_completions && m_completions->isVisible()) {
        m_completions->adjustSize();
        // Anchored at the word's start rather than the cursor, so the list does not slide along as
        // the word grows.
        const QRect word = m_completion_start.isNull() ? line : cursorRect(m_completion_start);
        int y = word.bottom() + 1;
        // With a height of 400, a word from 380 to 395 and a list 120 high, 396 + 120 does not
        // fit, so the list goes to 260. If neither side has room it stays below.
        if (y + m_completions->height() > height && word.top() - m_completions->height() >= 0)
            y = word.top() - m_completions->height();
        // The outer max wins when the list is wider than the text area: it then starts at the left
        // edge.
        const int x = std::max(0, std::min(word.left(), width - m_completions->width()));
        m_completions->move(x, y);
    }
    if (call_tip_shown()) {
        int y = line.top() - m_call_tip->height();
        if (y < 0) y = line.bottom() + 1;
        const int x = std::max(0, std::min(line.left(), width - m_call_tip->width()));
        m_call_tip->move(x, y);
    }
}

void CodeEditor::mousePressEvent(QMouseEvent* event) {
    hide_completions();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        // The cursor moves before the signal, so whoever answers finds it on the clicked name.
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->accept();
        Q_EMIT definition_wanted();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}
