#pragma once

#include "ui/code_editor.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

// The editor's text exactly as typed, lines joined by "\n". (toPlainText() would turn no-break
// spaces into plain ones, which changes what a script means.)
inline QString editor_plain_text(QPlainTextEdit* editor) {
    // A large text still arriving is put in place first: callers see the whole of it.
    if (auto* code = qobject_cast<CodeEditor*>(editor)) code->finish_loading();
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The whole text without waiting for a large text still arriving: what it will be once it is in.
// For readers that must not stop the window (the header, the cards' refresh).
inline QString editor_text_without_waiting(CodeEditor* editor) {
    return editor->loading() ? editor->text_being_loaded() : editor_plain_text(editor);
}
