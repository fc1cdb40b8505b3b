#include "ui/code_editor.h"

#include <QTimer>

#include "ui/code_folding.h"
#include "ui/python_editing.h"
#include "ui/python_highlighter.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int number_padding = 4;
constexpr int min_number_digits = 5;

void set_colour_if_valid(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    if (colour.isValid()) palette.setColor(role, colour);
}

QTextCharFormat selection_format(const QColor& background, const QColor& text) {
    QTextCharFormat format;
    if (background.isValid()) format.setBackground(background);
    if (text.isValid()) format.setForeground(text);
    return format;
}

// A dot in the mark lane: red for an error, amber for a warning.
void paint_problem_mark(QPainter& painter, const QRectF& lane, bool error, bool night) {
    const qreal size = std::min(lane.width(), lane.height()) * 0.6;
    const QColor colour = problem_colour(error, night);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(lane.center().x() - size / 2, lane.center().y() - size / 2, size, size));
    painter.restore();
}

} // namespace

// The column of line numbers. It lives outside the editor, in the caller's layout, and asks the
// editor to paint it, as only the editor knows which blocks are on screen.
class LineNumberArea final : public QWidget {
  public:
    explicit LineNumberArea(CodeEditor* editor) : m_editor(editor) {
        setObjectName(QStringLiteral("line_numbers"));
        setAccessibleName(QStringLiteral("Line numbers"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QWidget::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_editor->problems_at_height(help->pos().y());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    void paintEvent(QPaintEvent* event) override { m_editor->paint_line_numbers(event); }
    void mousePressEvent(QMouseEvent* event) override {
        m_editor->gutter_clicked(event->position().toPoint());
    }
    // The wheel over the numbers scrolls the text beside them.
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_editor->viewport(), event); }

  private:
    CodeEditor* m_editor;
};

CodeEditor::CodeEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_line_numbers(new LineNumberArea(this)),
      m_highlighter(new PythonHighlighter(document(), this)), m_problems(document()) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setUndoRedoEnabled(true);
    // Qt draws the insertion cursor in the text colour; paintEvent draws it in its own colour.
    setCursorWidth(0);
    setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(INDENT_UNIT.toString()));
    m_base_palette = palette();

    connect(m_line_numbers, &QObject::destroyed, this, [this] { m_line_numbers = nullptr; });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::update_line_number_area);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        update_line_number_width();
        if (m_line_numbers) m_line_numbers->update();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        unfold_around_cursor();
        forget_inserted_closers_elsewhere();
        refresh_current_line();
        refresh_selection_colours();
        restart_cursor_blink();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, &CodeEditor::refresh_selection_colours);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed > 0 || added > 0) {
            ++m_edit_count;
            // A region may have grown, shrunk or gone: the folds are laid again once the edit is whole.
            if (!m_folds.isEmpty()) QTimer::singleShot(0, this, &CodeEditor::apply_folds);
        }
        m_window_stale = true;
        // Highlighting also reports changes, so the mark goes only when its line's text differs.
        if (!m_error_line.isNull() && m_error_line.block().text() != m_error_line_text) set_error_line(0);
    });
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_cursor_shown = !m_cursor_shown;
        if (!hasFocus()) m_blink.stop();
        viewport()->update(insertion_cursor_rect().united(m_painted_cursor));
    });

    update_line_number_width();
    refresh_extra_selections();
}

CodeEditor::~CodeEditor() {
    // Signals sent while the base class dies must not reach members that are gone.
    disconnect(this, nullptr, this, nullptr);
    disconnect(document(), nullptr, this, nullptr);
    if (m_line_numbers) {
        disconnect(m_line_numbers, nullptr, this, nullptr);
        delete m_line_numbers;
    }
}

QWidget* CodeEditor::line_number_area() const {
    return m_line_numbers;
}

int CodeEditor::line_count() const {
    return document()->blockCount();
}

void CodeEditor::set_editor_font(const QFont& font) {
    setFont(font);
    if (m_line_numbers) m_line_numbers->setFont(font);
}

void CodeEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying_palette) {
        // A palette from elsewhere (a theme, a style sheet) is the new base; the current-match
        // selection colours stay on top of it while they apply.
        const QPalette incoming = palette();
        if (m_selection_is_current_found) {
            QPalette base = incoming;
            base.setColor(QPalette::Highlight, m_base_palette.color(QPalette::Highlight));
            base.setColor(QPalette::HighlightedText, m_base_palette.color(QPalette::HighlightedText));
            m_base_palette = base;
            apply_palette();
        } else {
            m_base_palette = incoming;
        }
    }
    if (event->type() == QEvent::FontChange) {
        setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(INDENT_UNIT.toString()));
        update_line_number_width();
        if (m_line_numbers) m_line_numbers->update();
        report_visible_blocks();
    }
}

void CodeEditor::set_colours(const EditorColours& colours) {
    m_colours = colours;
    set_colour_if_valid(m_base_palette, QPalette::Base, colours.background);
    set_colour_if_valid(m_base_palette, QPalette::Text, colours.text);
    {
        // The frames around the editor carry style sheets, under which Qt paints a text area from a
        // style sheet of its own rather than from its palette.
        const QScopedValueRollback applying(m_applying_palette, true);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; color: %2; }")
                          .arg(colours.background.name(), colours.text.name()));
    }
    apply_palette();
    m_highlighter->set_night(colours.night);
    refresh_extra_selections();
    if (m_line_numbers) m_line_numbers->update();
    viewport()->update();
}

void CodeEditor::set_found_ranges(const QList<QPair<int, int>>& ranges) {
    m_found.clear();
    m_found.reserve(ranges.size());
    m_found_in_order = true;
    const int last = std::max(0, document()->characterCount() - 1);
    // Outside an edit block, every cursor placed lays out its line to remember its x position: seconds
    // for thousands of matches. The block changes nothing, yet its end would report a text change.
    QTextCursor batch(document());
    batch.beginEditBlock();
    const auto end_batch = qScopeGuard([&] {
        const QSignalBlocker quiet(document());
        batch.endEditBlock();
    });
    for (const auto& [start, end] : ranges) {
        QTextCursor cursor(document());
        cursor.setPosition(std::clamp(start, 0, last));
        cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        if (!m_found.isEmpty() && (cursor.selectionStart() < m_found.last().selectionStart() ||
                                   cursor.selectionEnd() < m_found.last().selectionEnd()))
            m_found_in_order = false;
        m_found.append(cursor);
    }
    m_current_found = -1;
    refresh_extra_selections();
    refresh_selection_colours();
}

QList<QPair<int, int>> CodeEditor::found_ranges() const {
    QList<QPair<int, int>> ranges;
    ranges.reserve(m_found.size());
    for (const QTextCursor& cursor : m_found)
        ranges.append({cursor.selectionStart(), cursor.selectionEnd()});
    return ranges;
}

void CodeEditor::set_current_found(int index) {
    const int current = index >= 0 && index < m_found.size() ? index : -1;
    if (current == m_current_found) return;
    m_current_found = current;
    refresh_extra_selections();
    refresh_selection_colours();
}

void CodeEditor::clear_found() {
    if (m_found.isEmpty()) return;
    m_found.clear();
    m_current_found = -1;
    refresh_extra_selections();
    refresh_selection_colours();
}

// The current line first, the matches in the window around the visible lines above it and the
// current match on top. The list is built once per change; Qt repaints only the entries that differ.
void CodeEditor::refresh_extra_selections() {
    const auto [first_visible, last_visible] = visible_blocks();
    const int page = last_visible - first_visible + 1;
    m_window_first = std::max(0, first_visible - page);
    m_window_last = std::min(document()->blockCount() - 1, last_visible + page);
    m_window_stale = false;
    const int from = document()->findBlockByNumber(m_window_first).position();
    const QTextBlock last_block = document()->findBlockByNumber(m_window_last);
    const int to = last_block.position() + last_block.length();

    m_selections.clear();

    QTextEdit::ExtraSelection line;
    if (m_colours.current_line.isValid()) line.format.setBackground(m_colours.current_line);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    // While Qt resets the document the editor's cursor has no block for a moment.
    const QTextBlock current = textCursor().block();
    line.cursor = current.isValid() ? QTextCursor(current) : QTextCursor(document());
    m_selections.append(line);

    if (!m_error_line.isNull()) {
        QTextEdit::ExtraSelection error;
        error.format.setBackground(m_colours.night ? QColor(0x7f, 0x1d, 0x1d) : QColor(0xfe, 0xca, 0xca));
        error.format.setProperty(QTextFormat::FullWidthSelection, true);
        error.cursor = QTextCursor(m_error_line.block());
        m_selections.append(error);
    }

    m_selections.append(m_problems.underlines(from, to, m_colours.night));

    const QTextCharFormat found = selection_format(m_colours.found_background, m_colours.found_text);
    auto match = m_found.cbegin();
    if (m_found_in_order)
        match = std::lower_bound(m_found.cbegin(), m_found.cend(), from,
                                 [](const QTextCursor& c, int at) { return c.selectionEnd() < at; });
    for (; match != m_found.cend(); ++match) {
        if (match->selectionStart() > to) {
            if (m_found_in_order) break;
            continue;
        }
        if (match->selectionEnd() >= from) m_selections.append({*match, found});
    }
    if (m_current_found >= 0) {
        const QTextCharFormat current =
            selection_format(m_colours.current_found_background, m_colours.current_found_text);
        m_selections.append({m_found.at(m_current_found), current});
    }
    setExtraSelections(m_selections);
}

void CodeEditor::set_error_line(int line) {
    const QTextBlock block = line > 0 ? document()->findBlockByNumber(line - 1) : QTextBlock();
    if (!block.isValid() && m_error_line.isNull()) return;
    m_error_line = block.isValid() ? QTextCursor(block) : QTextCursor();
    m_error_line_text = block.isValid() ? block.text() : QString();
    refresh_extra_selections();
}

int CodeEditor::error_line() const {
    return m_error_line.isNull() ? 0 : m_error_line.blockNumber() + 1;
}

void CodeEditor::refresh_current_line() {
    if (m_selections.isEmpty()) {
        refresh_extra_selections();
        return;
    }
    const QTextBlock block = textCursor().block();
    QTextCursor& line = m_selections.first().cursor;
    if (line.position() == block.position() && line.block() == block) return;
    line = QTextCursor(block);
    setExtraSelections(m_selections);
}

// Qt paints the editor's own selection above the extra selections: while it is exactly the current
// match, the selection itself takes the current-match colours.
void CodeEditor::refresh_selection_colours() {
    bool current = false;
    if (m_current_found >= 0) {
        const QTextCursor& found = m_found.at(m_current_found);
        const QTextCursor cursor = textCursor();
        current = cursor.hasSelection() && cursor.selectionStart() == found.selectionStart() &&
                  cursor.selectionEnd() == found.selectionEnd();
    }
    if (current == m_selection_is_current_found) return;
    m_selection_is_current_found = current;
    apply_palette();
}

void CodeEditor::apply_palette() {
    QPalette palette = m_base_palette;
    if (m_selection_is_current_found) {
        set_colour_if_valid(palette, QPalette::Highlight, m_colours.current_found_background);
        set_colour_if_valid(palette, QPalette::HighlightedText, m_colours.current_found_text);
    }
    const QScopedValueRollback applying(m_applying_palette, true);
    setPalette(palette);
}

namespace {

enum class HistoryKey { none, undo, redo };

// The editor's undo and redo keys, the same on every desktop.
HistoryKey history_key(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier) return HistoryKey::undo;
    if ((event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return HistoryKey::redo;
    return HistoryKey::none;
}

} // namespace

bool CodeEditor::event(QEvent* event) {
    // The editor answers its undo and redo keys itself: a window shortcut on the same keys fires only
    // while the focus is elsewhere, and never both.
    if (event->type() == QEvent::ShortcutOverride &&
        history_key(static_cast<QKeyEvent*>(event)) != HistoryKey::none) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    if (loading()) {
        m_keys_typed_while_loading.emplace_back(event->clone());
        event->accept();
        return;
    }
    if (const HistoryKey history = history_key(event); history != HistoryKey::none) {
        if (history == HistoryKey::undo)
            undo();
        else
            redo();
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (completion_key(event)) {
        event->accept();
        return;
    }
    if (edit_key(event)) {
        ensureCursorVisible();
        event->accept();
    } else {
        QPlainTextEdit::keyPressEvent(event);
    }
    after_key(event);
}

bool CodeEditor::edit_key(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();

    if (key == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        if (selected_lines().whole) {
            shift_lines(true);
        } else {
            QTextCursor edit = textCursor();
            edit.insertText(INDENT_UNIT.toString()); // in place of a selection inside one line
            setTextCursor(edit);
        }
    } else if ((key == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) ||
               (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
        shift_lines(false);
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
               (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        insert_newline_with_indent();
    } else {
        return m_auto_pairing && pair_key(event);
    }
    return true;
}

// Splits the line at the cursor by the indentation rules, dropping the white space on both sides of
// the cursor. Only the cursor's line is read, whatever the length of the script.
void CodeEditor::insert_newline_with_indent() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const EnterSplit split = split_line_at_enter(cursor.block().text(), cursor.positionInBlock());
    const int at = cursor.position() - split.removed_before;
    if (split.removed_before + split.removed_after > 0) {
        cursor.setPosition(at);
        cursor.setPosition(at + split.removed_before + split.removed_after, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The indentation goes in before the line break: an edit step that ends with inserted text would
    // take the next typed characters into the same undo step.
    if (!split.indent.isEmpty()) {
        cursor.insertText(split.indent);
        cursor.setPosition(at);
    }
    cursor.insertBlock();
    cursor.setPosition(cursor.position() + static_cast<int>(split.indent.size()));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

CodeEditor::SelectedLines CodeEditor::selected_lines() const {
    const QTextCursor cursor = textCursor();
    SelectedLines lines;
    lines.first = document()->findBlock(cursor.selectionStart());
    lines.last = document()->findBlock(cursor.selectionEnd());
    const bool several = lines.first != lines.last;
    lines.ends_at_line_start = several && cursor.selectionEnd() == lines.last.position();
    if (lines.ends_at_line_start) lines.last = lines.last.previous();
    lines.whole = several || (cursor.hasSelection() && cursor.selectionStart() == lines.first.position() &&
                              cursor.selectionEnd() == lines.first.position() + lines.first.length() - 1);
    return lines;
}

void CodeEditor::select_lines(const SelectedLines& lines, bool forward) {
    const int start = lines.first.position();
    const int end = lines.ends_at_line_start ? lines.last.next().position()
                                             : lines.last.position() + lines.last.length() - 1;
    QTextCursor selection(document());
    selection.setPosition(forward ? start : end);
    selection.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

// Indents or dedents every line the selection touches, as one undo step. A selection of whole lines
// then covers those lines whole.
void CodeEditor::shift_lines(bool indent) {
    const QTextCursor cursor = textCursor();
    const SelectedLines lines = selected_lines();

    QTextCursor edit(document());
    edit.beginEditBlock();
    bool changed = false;
    for (QTextBlock block = lines.first; block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (indent) {
            if (!text.isEmpty()) {
                edit.setPosition(block.position());
                edit.insertText(INDENT_UNIT.toString());
                changed = true;
            }
        } else {
            int width = 0;
            if (text.startsWith(u'\t'))
                width = 1;
            else
                while (width < INDENT_UNIT.size() && width < text.size() && text.at(width) == u' ')
                    ++width;
            if (width > 0) {
                edit.setPosition(block.position());
                edit.setPosition(block.position() + width, QTextCursor::KeepAnchor);
                edit.removeSelectedText();
                changed = true;
            }
        }
        if (block == lines.last) break;
    }
    {
        // An edit block that changed nothing would still report a text change on its end.
        const QSignalBlocker quiet(changed ? nullptr : document());
        edit.endEditBlock();
    }
    if (lines.whole) select_lines(lines, cursor.position() >= cursor.anchor());
}

void CodeEditor::toggle_comment() {
    if (isReadOnly()) return;
    const QTextCursor cursor = textCursor();
    const SelectedLines lines = selected_lines();
    QStringList texts;
    for (QTextBlock block = lines.first; block.isValid(); block = block.next()) {
        texts.append(block.text());
        if (block == lines.last) break;
    }
    const QStringList toggled = toggle_line_comments(texts);
    if (toggled == texts) return;

    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextBlock block = lines.first;
    for (qsizetype i = 0; i < texts.size(); ++i, block = block.next()) {
        const QString& before = texts.at(i);
        const QString& after = toggled.at(i);
        // One mark goes in or comes out: only the part between what the two lines share at either end
        // is replaced, so the cursor and the find marks keep their places in the rest.
        qsizetype head = 0;
        while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < after.size() - head &&
               before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
            ++tail;
        edit.setPosition(block.position() + static_cast<int>(head));
        edit.setPosition(block.position() + static_cast<int>(before.size() - tail), QTextCursor::KeepAnchor);
        edit.insertText(after.mid(head, after.size() - head - tail));
    }
    edit.endEditBlock();
    if (lines.whole) select_lines(lines, cursor.position() >= cursor.anchor());
}

void CodeEditor::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    Q_EMIT key_released();
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    Q_EMIT mouse_released();
}

void CodeEditor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    restart_cursor_blink();
    Q_EMIT focus_gained();
}

void CodeEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        hide_completions();
        hide_call_tip();
    }
    m_blink.stop();
    viewport()->update(m_painted_cursor);
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
    QPlainTextEdit::insertFromMimeData(source);
    Q_EMIT pasted();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (m_line_numbers) m_line_numbers->update();
    report_visible_blocks();
}

void CodeEditor::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    m_painted_cursor = QRect();
    if (!m_cursor_shown || !hasFocus() || isReadOnly()) return;
    const QRect rect = insertion_cursor_rect();
    if (!rect.intersects(event->rect())) return;
    QPainter painter(viewport());
    painter.fillRect(rect, m_colours.insert.isValid() ? m_colours.insert : palette().color(QPalette::Text));
    m_painted_cursor = rect;
}

QRect CodeEditor::insertion_cursor_rect() const {
    QRect rect = cursorRect();
    rect.setWidth(std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this)));
    return rect;
}

// Shows the cursor at once after it moves or the editor gains focus, then blinks it at Qt's pace.
void CodeEditor::restart_cursor_blink() {
    m_cursor_shown = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash >= 2 && hasFocus())
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    viewport()->update(m_painted_cursor);
    viewport()->update(insertion_cursor_rect());
}

void CodeEditor::update_line_number_width() {
    if (!m_line_numbers) return;
    int digits = 1;
    for (int count = std::max(1, line_count()); count >= 10; count /= 10)
        ++digits;
    digits = std::max(min_number_digits, digits);
    const QFontMetrics metrics(font());
    int digit_width = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digit_width = std::max(digit_width, metrics.horizontalAdvance(QLatin1Char(digit)));
    const int width = mark_lane_width() + digit_width * digits + 2 * number_padding + fold_lane_width();
    if (m_line_numbers->minimumWidth() != width || m_line_numbers->maximumWidth() != width)
        m_line_numbers->setFixedWidth(width);
}

// Left of the numbers: the lane where a line's problem is marked.
int CodeEditor::mark_lane_width() const {
    return std::max(8, fontMetrics().height() / 2 + 2);
}

// How far below the top of the number column the editor's viewport starts.
int CodeEditor::line_number_offset() const {
    if (m_line_numbers && m_line_numbers->window() == window())
        return viewport()->mapTo(window(), QPoint()).y() - m_line_numbers->mapTo(window(), QPoint()).y();
    return viewport()->y();
}

void CodeEditor::update_line_number_area(const QRect& rect, int dy) {
    if (m_line_numbers) {
        if (dy != 0)
            m_line_numbers->update();
        else
            m_line_numbers->update(0, rect.y() + line_number_offset(), m_line_numbers->width(),
                                   rect.height());
    }
    report_visible_blocks();
}

QPair<int, int> CodeEditor::visible_blocks() const {
    const int first = std::max(0, firstVisibleBlock().blockNumber());
    if (!m_folds.isEmpty()) // hidden lines take no room: the last line shown is found by its place
        return {first, cursorForPosition(QPoint(0, viewport()->height() - 1)).blockNumber() + 1};
    const int lines = viewport()->height() / std::max(1, fontMetrics().lineSpacing());
    return {first, std::min(first + lines + 1, document()->blockCount() - 1)};
}

void CodeEditor::report_visible_blocks() {
    const auto [first, last] = visible_blocks();
    m_highlighter->set_visible_blocks(first, last);
    if ((!m_found.isEmpty() || m_problems.count() > 0) &&
        (m_window_stale || first < m_window_first || last > m_window_last))
        refresh_extra_selections();
}

void CodeEditor::paint_line_numbers(QPaintEvent* event) {
    QPainter painter(m_line_numbers);
    painter.fillRect(event->rect(), m_colours.line_background.isValid() ? m_colours.line_background
                                                                        : palette().color(QPalette::Window));
    const int offset = line_number_offset();
    const QRect text_rows(0, offset, m_line_numbers->width(), viewport()->height());
    const QRect area = event->rect().intersected(text_rows);
    if (area.isEmpty()) return;
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(m_colours.line_text.isValid() ? m_colours.line_text : palette().color(QPalette::Text));

    const qreal right = m_line_numbers->width() - number_padding - fold_lane_width();
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top() + offset;
    const QTextBlock last_block = document()->findBlockByNumber(visible_blocks().second);
    const QHash<int, int> marks =
        m_problems.count() > 0
            ? m_problems.line_marks(block.position(), last_block.position() + last_block.length())
            : QHash<int, int>();
    const int lane = mark_lane_width();
    while (block.isValid() && top <= area.bottom()) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= area.top()) {
            painter.drawText(QRectF(0, top, right, height), Qt::AlignRight | Qt::AlignTop,
                             QString::number(number));
            if (const int mark = marks.value(block.blockNumber()); mark > 0)
                paint_problem_mark(painter, QRectF(0, top, lane, height), mark == 2, m_colours.night);
            const QRectF fold_lane(m_line_numbers->width() - fold_lane_width(), top, fold_lane_width(),
                                   height);
            if (is_folded(block.blockNumber()))
                paint_fold_marker(painter, fold_lane, true);
            else if (opens_fold_region(block))
                paint_fold_marker(painter, fold_lane, false);
        }
        top += height;
        block = block.next();
        ++number;
    }
}
