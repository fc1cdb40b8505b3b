/*
 * Puts text at the end of an output widget and opens or closes the controls of a running script.
 * Each write goes into the widget's document and ends with a scroll to the last line. User input
 * leaves by signals: whoever receives input_sent can fetch the typed line with take_input_line.
 * ConsoleView does not own the widgets it is given; it is itself a child of the output widget and
 * is deleted with it.
 */
#include "ui/console_view.h"

#include <QColor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// Takes one key combination from a widget before the widget sees it.
class KeyCatcher final : public QObject {
  public:
    KeyCatcher(const QKeySequence& keys, std::function<void()> handler, QObject* parent)
        : QObject(parent), m_keys(keys), m_handler(std::move(handler)) {}

  protected:
    // Qt sends ShortcutOverride ahead of a key press, and accepting it makes Qt deliver the key as
    // a KeyPress here and not as a window shortcut. The handler runs on the KeyPress alone, so it
    // is not called twice for one press.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != m_keys) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) m_handler();
        event->accept();
        return true;
    }

  private:
    QKeySequence m_keys;
    std::function<void()> m_handler;
};

} // namespace

ConsoleView::ConsoleView(QWidget* pane, QPlainTextEdit* output, RunControls controls, QWidget* editor)
    : QObject(output), m_pane(pane), m_output(output), m_controls(controls), m_editor(editor) {
    connect(controls.input, &QLineEdit::returnPressed, this, &ConsoleView::input_sent);
    // The line edit would take Ctrl+D as "delete".
    controls.input->installEventFilter(new KeyCatcher(
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { Q_EMIT input_ended(); }, controls.input));
}

void ConsoleView::write(const QString& text) {
    write_in_colour(text, QColor());
}

void ConsoleView::write_in_colour(const QString& text, const QColor& colour) {
    // A separate cursor leaves the widget's own one alone, so text the user has selected higher up
    // stays selected.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format; // plain, whatever colour the text before it has
    if (colour.isValid()) format.setForeground(colour);
    cursor.insertText(text, format);
    reveal();
}

void ConsoleView::clear() {
    m_output->clear();
}

void ConsoleView::reveal() {
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

void ConsoleView::paint_now() {
    m_output->viewport()->repaint();
}

void ConsoleView::take_focus() {
    m_output->setFocus();
}

QString ConsoleView::text() const {
    // toRawText keeps non-breaking spaces, which toPlainText would turn into plain ones, but it
    // leaves Qt's own separators at the line ends, hence the two replacements.
    QString text = m_output->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool ConsoleView::ends_mid_line() const {
    // A written line end opens a new empty block: after "abc\n" the last block is empty and this
    // is false, after "abc" it is true. An empty console gives false.
    return !m_output->document()->lastBlock().text().isEmpty();
}

void ConsoleView::set_font(const QFont& font) {
    m_output->setFont(font);
}

void ConsoleView::raise_pane() {
    constexpr int raised_minimum_height = 190;
    m_pane->setMinimumHeight(raised_minimum_height);
}

void ConsoleView::set_running(bool running) {
    // Enabling has to come before the setFocus below, since Qt gives no focus to a disabled
    // widget.
    set_input_enabled(running);
    set_stop_enabled(running);
    m_controls.input->clear(); // what was typed and not sent belongs to no other run
    // What the user types while the script runs goes to the script, as in an interactive shell.
    if (running) m_controls.input->setFocus();
}

void ConsoleView::set_input_enabled(bool enabled) {
    const std::initializer_list<QWidget*> row{m_controls.input, m_controls.send, m_controls.end_input};
    // Read before the loop, because Qt moves the focus off a widget as it is disabled.
    const bool typing_to_script =
        std::find(row.begin(), row.end(), m_output->window()->focusWidget()) != row.end();
    for (QWidget* control : row)
        control->setEnabled(enabled);
    // Once the script takes no more input, typing goes back to the code.
    if (!enabled && typing_to_script) m_editor->setFocus();
}

void ConsoleView::set_stop_enabled(bool enabled) {
    m_controls.stop->setEnabled(enabled);
}

void ConsoleView::set_full_output_available(bool available) {
    m_controls.open_full_output->setEnabled(available);
}

// An open but empty input line gives an empty string, which still counts as a line; a closed one
// gives no value, so callers must tell the two apart.
std::optional<QString> ConsoleView::take_input_line() {
    if (!m_controls.input->isEnabled()) return std::nullopt;
    QString line = m_controls.input->text();
    m_controls.input->clear();
    return line;
}
