// The code editor's marks of the problems a check found: the underlines and dots (painted with the
// rest), their texts on hover, and the moves from one problem to the next.
#include "ui/code_editor.h"

#include <QTextBlock>
#include <QToolTip>

void CodeEditor::set_problems(const QList<EditorProblem>& problems) {
    if (problems.isEmpty() && m_problems.count() == 0) return;
    m_problems.set(problems);
    refresh_extra_selections();
    if (QWidget* numbers = line_number_area()) numbers->update();
    Q_EMIT problems_changed(m_problems.count());
}

QString CodeEditor::go_to_problem(bool forward) {
    const int index = m_problems.next(textCursor().position(), forward);
    if (index < 0) return {};
    QTextCursor cursor = textCursor();
    cursor.setPosition(m_problems.cursor(index).selectionStart());
    setTextCursor(cursor);
    centerCursor();
    return m_problems.text(index);
}

bool CodeEditor::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QPlainTextEdit::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTextCursor at = cursorForPosition(help->pos());
    // Past the end of a line the nearest character would answer for space that shows nothing.
    const bool on_text = cursorRect(at).left() >= help->pos().x() - fontMetrics().averageCharWidth();
    const QString text = on_text ? m_problems.text_at(at.position(), false) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport());
    return true;
}

QString CodeEditor::problems_at_height(int y) const {
    const QTextBlock block = block_at_gutter_height(y);
    return block.isValid() ? m_problems.text_at(block.position(), true) : QString();
}
