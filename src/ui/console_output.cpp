/*
 * Writes to and empties a console widget through two free functions; with a null console both do
 * nothing, and new text goes in through a cursor of its own.
 */
#include "ui/console_output.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

void console_write(QPlainTextEdit* console, const QString& text) {
    if (!console) return;
    QTextCursor cursor(console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, QTextCharFormat()); // plain, whatever colour the text before it has
    console->verticalScrollBar()->setValue(console->verticalScrollBar()->maximum());
}

void console_clear(QPlainTextEdit* console) {
    if (console) console->clear();
}
