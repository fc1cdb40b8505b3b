#pragma once

#include <QString>

class QPlainTextEdit;

// Appends text at the console's end and scrolls to it. Works on a read-only console.
void console_write(QPlainTextEdit* console, const QString& text);
void console_clear(QPlainTextEdit* console);
