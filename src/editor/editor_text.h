#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

// The editor's text exactly as typed, lines joined by "\n". (toPlainText() would turn no-break
// spaces into plain ones, which changes what a script means.)
inline QString editor_plain_text(const QPlainTextEdit* editor) {
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
