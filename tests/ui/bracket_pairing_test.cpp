// Brackets and quotes that close themselves, typed key by key into the real code editor.
#include "ui/code_editor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// "|" marks the cursor; "«" and "»" around text mark a selection made before typing.
void set_text(CodeEditor& editor, QString text) {
    const qsizetype open = text.indexOf(u'«');
    const qsizetype close = text.indexOf(u'»');
    // Both marks are needed, in this order. Any other text is taken as having a "|", which must
    // then be present.
    if (open >= 0 && close > open) {
        // The closing mark goes first so that `open` still points at the right place. Removing the
        // opening mark then shifts the end by one: in "«name»" the marks stand at 0 and 5, and the
        // selection runs from 0 to 4.
        text.remove(close, 1).remove(open, 1);
        editor.setPlainText(text);
        QTextCursor cursor(editor.document());
        cursor.setPosition(static_cast<int>(open));
        cursor.setPosition(static_cast<int>(close - 1), QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        return;
    }
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    editor.setPlainText(text);
    QTextCursor cursor(editor.document());
    cursor.setPosition(static_cast<int>(at));
    editor.setTextCursor(cursor);
}

// The reverse of set_text, so a result can be compared as one string. The end mark is inserted
// first because inserting the start mark would shift the end. A selection made backwards reads the
// same as one made forwards.
QString text_with_cursor(const CodeEditor& editor) {
    QString text = editor.toPlainText();
    const QTextCursor cursor = editor.textCursor();
    if (cursor.hasSelection())
        return text.insert(cursor.selectionEnd(), u'»').insert(cursor.selectionStart(), u'«');
    return text.insert(cursor.position(), u'|');
}

// Types `keys`: "⌫" is Backspace, "←", "→", "↑" and "↓" the arrow keys, anything else the character itself.
void type(CodeEditor& editor, const QString& keys) {
    // Each key is sent as its own event, since what a key does depends on what the one before it
    // left behind. Every special sign fits in a single QChar, so the loop never splits one.
    for (const QChar key : keys) {
        if (key == u'⌫')
            QTest::keyClick(&editor, Qt::Key_Backspace);
        else if (key == u'←')
            QTest::keyClick(&editor, Qt::Key_Left);
        else if (key == u'→')
            QTest::keyClick(&editor, Qt::Key_Right);
        else if (key == u'↓')
            QTest::keyClick(&editor, Qt::Key_Down);
        else if (key == u'↑')
            QTest::keyClick(&editor, Qt::Key_Up);
        else
            QTest::keyClicks(&editor, QString(key));
    }
}

struct Case {
    const char* rule;
    const char* before;
    const char* keys;
    const char* after;
};

// Two rows show how long a closer is remembered. "(→←)" steps past the closer and back on the same
// line, so the final ")" steps over it and gives "()|". "(↓↑)" returns to the same column by way
// of another line, the closer is forgotten by then, and the ")" is typed as a second one. With
// three quotes, the first makes a pair, the second steps over its closer and the third opens the
// triple string.
const Case CASES[] = {
    {"an opener inserts its pair", "|", "(", "(|)"},
    {"each kind of bracket", "x = |", "[{", "x = [{|}]"},
    {"typing inside, then stepping over the closer", "|", "print(\"hi\")", "print(\"hi\")|"},
    {"nested calls close in order", "|", "len(str(5))", "len(str(5))|"},
    {"no pair before a word", "|name", "(", "(|name"},
    {"a pair before a closer", "f(|)", "[", "f([|])"},
    {"a closer the user typed is not stepped over", "(|)", ")", "()|)"},
    {"Backspace between an empty pair removes both", "x = |", "(⌫", "x = |"},
    {"Backspace between empty quotes removes both", "|", "'⌫", "|"},
    {"Backspace after a closed pair removes the closer alone", "()|", "⌫", "(|"},
    {"a selection is wrapped and stays selected", "x = «a + b»", "(", "x = («a + b»)"},
    {"a selection wrapped in quotes", "«name»", "\"", "\"«name»\""},
    {"quotes pair", "s = |", "'", "s = '|'"},
    {"no pair after a letter: an apostrophe", "# don|", "'", "# don'|"},
    {"no pair in a comment", "x = 1  # |", "(\"", "x = 1  # (\"|"},
    {"a quote that closes the line's string is typed", "s = \"abc|", "\"", "s = \"abc\"|"},
    {"string prefixes pair", "x = |", "f'", "x = f'|'"},
    {"two-letter prefixes pair", "x = |", "rb\"", "x = rb\"|\""},
    {"not a prefix: no pair", "x = elif|", "'", "x = elif'|"},
    {"two quotes make an empty string", "x = |", "\"\"", "x = \"\"|"},
    {"three quotes open a triple-quoted string with its close", "|", "\"\"\"", "\"\"\"|\"\"\""},
    {"triple single quotes too", "    |", "'''", "    '''|'''"},
    {"stepping over is for the pair's own closer only", "x = (|", "a)", "x = (a)|"},
    {"moving along the line keeps the closer to step over", "|", "(→←)", "()|"},
    {"leaving the line forgets it: typed again, not stepped over", "|\nx", "(↓↑)", "()|)\nx"},
};

} // namespace

// One editor serves all the rows, so setting a new text must also leave no closer remembered from
// the row before.
TEST(BracketPairing, EachRuleAsKeysTyped) {
    CodeEditor editor;
    editor.show();
    editor.setFocus();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.rule);
        set_text(editor, QString::fromUtf8(c.before));
        type(editor, QString::fromUtf8(c.keys));
        EXPECT_EQ(text_with_cursor(editor), QString::fromUtf8(c.after));
    }
}

TEST(BracketPairing, UndoTakesAPairAwayInOneStep) {
    CodeEditor editor;
    editor.show();
    set_text(editor, QStringLiteral("x = |"));
    type(editor, QStringLiteral("("));
    // If the two brackets were separate undo steps, one of them would still be there after this.
    editor.undo();
    EXPECT_EQ(text_with_cursor(editor), "x = |");
}

TEST(BracketPairing, SwitchedOffKeysTypeAsTheyAre) {
    CodeEditor editor;
    editor.show();
    editor.set_auto_pairing(false);
    set_text(editor, QStringLiteral("|"));
    // The second quote is typed as an ordinary character and Backspace takes it away again. With
    // pairing on, a ")" would be left after the cursor.
    type(editor, QStringLiteral("print('x'⌫"));
    EXPECT_EQ(text_with_cursor(editor), "print('x|");
}
