/*
 * Tests the code editor widget by itself, without the main window: key editing and undo, syntax
 * colours, marked matches, the line number column and signals. Most tests load a text, act on it
 * through key events or a text cursor, and then compare the text, the layout formats, the extra
 * selections or the palette. Highlighting runs in slices on the event loop, so colours are read
 * only after waiting for the highlighter, except where a test is about a pass that is still
 * running. Each test gets an editor of its own from the fixture.
 */
#include "ui/code_editor.h"
#include "ui/python_highlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>
#include <random>

#include <gtest/gtest.h>

namespace {

using Syntax = PythonHighlighter::Syntax;

// The colours differ from one another, so that a comparison tells which one was used; the two
// match text colours are one step apart for that reason. The night flag changes no other field
// here, so a difference between day and night in a test comes from the highlighter's own colours.
EditorColours test_colours(bool night = false) {
    EditorColours colours;
    colours.background = QColor("#ffffff");
    colours.text = QColor("#111111");
    colours.insert = QColor("#ff0000");
    colours.line_background = QColor("#eeeeee");
    colours.line_text = QColor("#888888");
    colours.current_line = QColor("#f5f5f5");
    colours.found_background = QColor("#ffff00");
    colours.found_text = QColor("#000001");
    colours.current_found_background = QColor("#ff8800");
    colours.current_found_text = QColor("#000002");
    colours.night = night;
    return colours;
}

// A script with strings over several lines; long ones take the highlighter several slices.
QString sample_script(int functions) {
    // Each function adds seven lines, the last one empty, so 400 functions make 2800 lines. The
    // one arg() call fills every %1 in the piece. The docstring spans two lines, which makes the
    // highlighter carry its state from one line to the next.
    QString text;
    for (int i = 0; i < functions; ++i) {
        text += QStringLiteral("@decorator\ndef function_%1(self, value=%1):\n"
                               "    \"\"\"Docstring %1\n    over two lines.\"\"\"\n"
                               "    name = f'item {value}'  # comment\n"
                               "    return len(name) + 0x%1\n\n")
                    .arg(i);
    }
    return text;
}

// A shown editor: only then are there visible lines, a scroll bar and focus.
class CodeEditorTest : public ::testing::Test {
  protected:
    CodeEditorTest() {
        editor.resize(640, 400);
        editor.show();
    }

    // The highlighter is looked up among the editor's child objects, at any depth, so the tests
    // need no accessor for it in the editor.
    PythonHighlighter* highlighter() const { return editor.findChild<PythonHighlighter*>(); }

    // Loading the text also empties the undo history, and the modified flag is cleared by hand.
    // Tests can therefore take any undo step or modified flag they find later as the result of
    // their own action.
    void set_text(const QString& text) {
        editor.setPlainText(text);
        editor.document()->setModified(false);
    }

    // The cursor ends at the second argument, which may be the smaller one: select(13, 9) covers
    // the same characters as select(9, 13), but backwards.
    void select(int anchor, int position) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }

    // Edits through a separate cursor on the document, so neither the key handling nor the
    // editor's own selection takes part.
    void insert_at(int position, const QString& text) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        cursor.insertText(text);
    }

    // The wait runs the event loop, which the highlighter needs in order to advance. It gives up
    // after Qt's default time and returns false, so callers must assert the result before they
    // read colours.
    bool highlighting_done() {
        PythonHighlighter* h = highlighter();
        return QTest::qWaitFor([h] { return !h->busy(); });
    }

    // The foreground colour the highlighter gave the character at `position`; invalid when none.
    QColor colour_at(int position) const {
        // The highlighter's colours are kept in the block's layout and not in the document's
        // character formats, so that is where they are read. The ranges there count from the start
        // of the block, hence the column. If ranges overlapped, the last one covering the column
        // would win.
        const QTextBlock block = editor.document()->findBlock(position);
        const int column = position - block.position();
        QColor colour;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                colour = range.format.foreground().color();
        }
        return colour;
    }

    QColor colour_of(Syntax syntax) const { return highlighter()->format(syntax).foreground().color(); }

    CodeEditor editor;
};

TEST_F(CodeEditorTest, KeysEditAsOneUndoStep) {
    // Positions count characters from 0, with each line break as one. In the third row the
    // selection from 0 to 4 ends after "b", so "c" stays as it is; the empty line gets no spaces,
    // and the cursor moves from 4 to 12 because two lines gained four each. In the row with Enter
    // inside the indentation, the two spaces before the cursor move down with the rest, leaving an
    // empty line above and the cursor at 1 + 4 = 5.
    const struct {
        const char* name;
        QString text;
        int anchor;
        int position;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        int expected_position;
    } cases[] = {
        {"tab inserts four spaces", "x = 1", 0, 0, Qt::Key_Tab, Qt::NoModifier, "    x = 1", 4},
        {"tab replaces a selection in one line", "abc", 1, 2, Qt::Key_Tab, Qt::NoModifier, "a    c", 5},
        {"tab indents each selected line but empty ones", "a\n\nb\nc", 0, 4, Qt::Key_Tab, Qt::NoModifier,
         "    a\n\n    b\nc", 12},
        {"shift tab dedents each selected line", "        a\n  b\nc", 0, 12, Qt::Key_Backtab,
         Qt::ShiftModifier, "    a\nb\nc", 7},
        {"shift tab dedents the cursor line", "\tx\ny", 2, 2, Qt::Key_Backtab, Qt::ShiftModifier, "x\ny", 1},
        {"enter after a colon indents one level deeper", "    if x:", 9, 9, Qt::Key_Return, Qt::NoModifier,
         "    if x:\n        ", 18},
        {"enter keeps the indentation", "    x = 1", 9, 9, Qt::Key_Return, Qt::NoModifier, "    x = 1\n    ", 14},
        {"enter keeps tabs", "\tx", 2, 2, Qt::Key_Enter, Qt::KeypadModifier, "\tx\n\t", 4},
        {"enter inside the indentation moves the line down whole", "    x", 2, 2, Qt::Key_Return,
         Qt::NoModifier, "\n    x", 5},
        {"enter replaces the selection", "  ab cd", 4, 5, Qt::Key_Return, Qt::NoModifier, "  ab\n  cd", 7},
        {"enter without indentation", "x", 1, 1, Qt::Key_Return, Qt::NoModifier, "x\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        // The selection must come after the text, because loading a text resets the cursor.
        select(c.anchor, c.position);
        QTest::keyClick(&editor, c.key, c.modifiers);
        EXPECT_EQ(editor.toPlainText(), c.expected);
        EXPECT_EQ(editor.textCursor().position(), c.expected_position);
        editor.undo();
        EXPECT_EQ(editor.toPlainText(), c.text);
        // One undo has restored the text and nothing is left to undo, so the key made exactly one
        // step. This relies on set_text() having started from an empty history.
        EXPECT_FALSE(editor.document()->isUndoAvailable());
    }
}

TEST_F(CodeEditorTest, DedentWithNothingToRemoveIsNoTextChange) {
    set_text("x\ny");
    select(0, 3);
    // The spy is made after set_text(), whose own change would otherwise be counted.
    QSignalSpy changed(&editor, &QPlainTextEdit::textChanged);
    QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(editor.document()->isModified());
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

TEST_F(CodeEditorTest, TypingAfterEnterIsASeparateUndoStep) {
    set_text("    x");
    select(5, 5);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "y");
    // The first undo takes back only the "y" and leaves the new line with its four spaces; the
    // second takes back Enter together with that indentation. Without the separation Qt could
    // merge the typing into the step before it.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "    x\n    ");
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "    x");
}

TEST_F(CodeEditorTest, HighlightingChangesNeitherTextNorModifiedFlagNorUndo) {
    const QString text = sample_script(400);
    set_text(text);
    ASSERT_TRUE(highlighting_done());
    // The pass reached the last line.
    const QTextBlock last_code = editor.document()->lastBlock().previous().previous();
    // The script ends with two line breaks, so the last two blocks are empty and the one before
    // them is the final "return" line. Formats there show that the pass got through the whole
    // text.
    EXPECT_FALSE(last_code.layout()->formats().isEmpty());

    EXPECT_EQ(editor.toPlainText(), text);
    EXPECT_FALSE(editor.document()->isModified());
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_FALSE(editor.document()->isRedoAvailable());

    // A change of colours sends the highlighter over the text again, and that pass must leave the
    // document's state alone as well.
    editor.set_colours(test_colours(true));
    ASSERT_TRUE(highlighting_done());
    EXPECT_FALSE(editor.document()->isModified());
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

TEST_F(CodeEditorTest, PythonSyntaxColours) {
    // A row without an expected syntax means the fragment must have no colour at all. Checking
    // both ends of a fragment catches a range that starts late or stops early: in the f-string row
    // the first character is the prefix at 4 and the last is the closing quote at 4 + 6 - 1 = 9.
    const struct {
        const char* name;
        QString text;
        QString fragment; // its first and last characters are checked
        int occurrence;   // which occurrence of the fragment
        std::optional<Syntax> expected;
    } cases[] = {
        {"keyword", "if x in y:", "if", 0, Syntax::Keyword},
        {"keyword in", "if x in y:", "in", 0, Syntax::Keyword},
        {"plain name", "if x in y:", "x", 0, std::nullopt},
        {"name after def", "def run(self):", "run", 0, Syntax::Definition},
        {"self", "def run(self):", "self", 0, Syntax::Self},
        {"name after class", "class Widget(Base):", "Widget", 0, Syntax::Definition},
        {"base class", "class Widget(Base):", "Base", 0, std::nullopt},
        {"decorator", "@app.route('/')\ndef f(): pass", "@app.route", 0, Syntax::Decorator},
        {"decorator argument", "@app.route('/')", "'/'", 0, Syntax::String},
        {"matrix product is no decorator", "a = b @ c", "@", 0, std::nullopt},
        {"f-string with its prefix", "x = f\"{y}\"  # note", "f\"{y}\"", 0, Syntax::String},
        {"comment", "x = f\"{y}\"  # note", "# note", 0, Syntax::Comment},
        {"hash in a string", "s = '#x'", "'#x'", 0, Syntax::String},
        {"bytes prefix", "b = rb'\\x00'", "rb'\\x00'", 0, Syntax::String},
        {"name ending like a prefix", "bar'x'", "ba", 0, std::nullopt},
        {"builtin", "print(len(x))", "len", 0, Syntax::Builtin},
        {"attribute named like a builtin", "obj.print()", "print", 0, std::nullopt},
        {"hex number", "n = 0x1F + 1.5e-3", "0x1F", 0, Syntax::Number},
        {"exponent number", "n = 0x1F + 1.5e-3", "1.5e-3", 0, Syntax::Number},
        {"digits in a name", "v2 = 1", "v2", 0, std::nullopt},
        {"escaped quote", "'it\\'s' + x", "'it\\'s'", 0, Syntax::String},
        {"after an escaped quote", "'it\\'s' + x", "x", 0, std::nullopt},
        {"triple string continues", "s = \"\"\"one\ntwo = 3\n\"\"\"\nz = 1", "two = 3", 0, Syntax::String},
        {"triple string closes", "s = \"\"\"one\ntwo = 3\n\"\"\"\nz = 1", "z", 0, std::nullopt},
        {"single quotes inside triple", "s = '''it's\nstill'''\nz", "still'''", 0, Syntax::String},
        {"empty string is not triple", "s = ''\nz = 1", "z", 0, std::nullopt},
        {"backslash continues a string", "s = 'a\\\nb' + c", "b'", 0, Syntax::String},
        {"after the continued string", "s = 'a\\\nb' + c", "c", 0, std::nullopt},
        {"unclosed string ends at the line", "s = 'abc\nd = 1", "d", 0, std::nullopt},
        {"match statement", "match command:\n    case 1:\n        pass", "match", 0, Syntax::Keyword},
        {"case clause", "match command:\n    case 1:\n        pass", "case", 0, Syntax::Keyword},
        {"match as a name", "match = re.match(x)", "match", 0, std::nullopt},
        {"keyword after def is the name", "def print(): pass", "print", 0, Syntax::Definition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        ASSERT_TRUE(highlighting_done());
        int at = -1;
        for (int i = 0; i <= c.occurrence; ++i)
            at = int(c.text.indexOf(c.fragment, at + 1));
        // A fragment that is not in its text gives -1, which would make the colour checks below
        // meaningless, so a mistake in the table stops the test here.
        ASSERT_GE(at, 0);
        // An invalid colour is also what colour_at() returns when no range covers the character,
        // so both kinds of row go through the same comparison.
        const QColor expected = c.expected ? colour_of(*c.expected) : QColor();
        EXPECT_EQ(colour_at(at), expected);
        EXPECT_EQ(colour_at(at + int(c.fragment.size()) - 1), expected);
    }
}

TEST_F(CodeEditorTest, NightColoursReplaceDayColours) {
    set_text("import os");
    ASSERT_TRUE(highlighting_done());
    const QColor day = colour_at(0);
    editor.set_colours(test_colours(true));
    ASSERT_TRUE(highlighting_done());
    // The format is asked for after the switch, so it is the night colour. The next check is
    // needed too, as this one would also hold if the switch had changed nothing.
    EXPECT_EQ(colour_at(0), colour_of(Syntax::Keyword));
    EXPECT_NE(colour_at(0), day);
}

TEST_F(CodeEditorTest, EditRecoloursTheLinesBelowWhoseStateChanges) {
    set_text("a = 1\nb = 2\nc = 3");
    ASSERT_TRUE(highlighting_done());
    // The "c" is at 12, the start of the third line. The three quotes put in at the front move it
    // to 15, and as they are never closed, all the text after them becomes a string.
    const int c_at = int(editor.toPlainText().indexOf('c'));
    EXPECT_FALSE(colour_at(c_at).isValid());

    QTextCursor cursor(editor.document());
    cursor.insertText("\"\"\"");
    ASSERT_TRUE(highlighting_done());
    EXPECT_EQ(colour_at(c_at + 3), colour_of(Syntax::String));

    // Undo takes the quotes away again, so the lines below must lose the string colour although
    // their own text was not edited in either step.
    editor.undo();
    ASSERT_TRUE(highlighting_done());
    EXPECT_FALSE(colour_at(c_at).isValid());
}

TEST_F(CodeEditorTest, LinesScrolledIntoViewAreColouredBeforeThePassReachesThem) {
    // 6000 functions make 42000 lines, enough that the pass can't be over by the time the last
    // lines are shown.
    const QString text = sample_script(6000);
    set_text(text);
    ASSERT_TRUE(highlighter()->busy());
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QCoreApplication::processEvents(); // the repaint that shows the lines
    // This check gives the test its meaning: while the pass is still running, the colours at the
    // end can only come from showing the lines. If it fails, the text may simply be too short for
    // the machine.
    ASSERT_TRUE(highlighter()->busy());
    EXPECT_EQ(colour_at(int(text.lastIndexOf("return"))), colour_of(Syntax::Keyword));
    EXPECT_EQ(colour_at(int(text.lastIndexOf("self"))), colour_of(Syntax::Self));
}

// Edits land while a pass is still running, before and after its position and on screen or not; the
// colours they leave must be those of the final text highlighted from scratch.
TEST_F(CodeEditorTest, EditsDuringAPassEndLikeAFreshHighlight) {
    set_text(sample_script(3000));
    ASSERT_TRUE(highlighter()->busy());
    // The fixed seed makes a run repeat the same edits, so a failure can be reproduced.
    std::mt19937 random(7);
    // Most pieces are chosen because they can change how following text is read: triple quotes
    // open or close a string over many lines, and a backslash can carry a string on to the next
    // line.
    const QStringList pieces = {"\"\"\"", "'''", "\n", "x = 1\n", "#", "\\", "'", "def f():\n    pass\n"};
    for (int round = 0; round < 40; ++round) {
        // The character count includes the separator that ends the last block, so one less is the
        // last valid cursor position.
        const int length = editor.document()->characterCount() - 1;
        const int position = std::uniform_int_distribution<int>(0, length)(random);
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        // Rounds 2, 5, 8 and so on delete up to 40 characters, cut short at the end of the text;
        // the others insert a piece. Every fourth round also scrolls, so that edits meet lines
        // coloured ahead of the pass.
        if (round % 3 == 2) {
            cursor.setPosition(std::min(length, position + 40), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            const int piece = std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(random);
            cursor.insertText(pieces.at(piece));
        }
        if (round % 4 == 0)
            editor.verticalScrollBar()->setValue(
                std::uniform_int_distribution<int>(0, editor.verticalScrollBar()->maximum())(random));
        // Lets the highlighter and the repaint advance a little between edits. Without this the
        // edits would all be made before the pass moved on.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(highlighting_done());

    CodeEditor fresh;
    fresh.setPlainText(editor.toPlainText());
    PythonHighlighter* fresh_highlighter = fresh.findChild<PythonHighlighter*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh_highlighter->busy(); }));
    QTextBlock block = editor.document()->firstBlock();
    QTextBlock expected = fresh.document()->firstBlock();
    for (; block.isValid() && expected.isValid(); block = block.next(), expected = expected.next()) {
        SCOPED_TRACE(block.blockNumber());
        // The state is what a block hands to the next one. Comparing it along with the formats
        // finds a wrong state in the line where it arises, even if that line's own colours are
        // right.
        ASSERT_EQ(block.userState(), expected.userState());
        ASSERT_EQ(block.layout()->formats(), expected.layout()->formats());
    }
}

TEST_F(CodeEditorTest, FoundRangesFollowEdits) {
    set_text("one two one two");
    editor.set_found_ranges({{4, 7}, {12, 15}});
    // Two characters before both matches move each by 2: 4 to 7 becomes 6 to 9, and 12 to 15
    // becomes 14 to 17. The later insert at 11 lies between them and moves only the second.
    insert_at(0, "xx");
    EXPECT_EQ(editor.found_ranges(), (QList<QPair<int, int>>{{6, 9}, {14, 17}}));
    insert_at(11, "!");
    EXPECT_EQ(editor.found_ranges(), (QList<QPair<int, int>>{{6, 9}, {15, 18}}));
    editor.clear_found();
    EXPECT_TRUE(editor.found_ranges().isEmpty());
    // The entry that remains is the mark of the current line, which is not a match and must
    // outlive them.
    EXPECT_EQ(editor.extraSelections().size(), 1);
}

TEST_F(CodeEditorTest, SettingMatchesIsNoTextChange) {
    set_text("one two one");
    // A real edit comes first, so that there is one undo step the marking could disturb. The "x"
    // goes in at the start, which is why the matches are at 1 and 9 and not at 0 and 8.
    QTest::keyClick(&editor, Qt::Key_X);
    editor.document()->setModified(false);
    QSignalSpy changed(&editor, &QPlainTextEdit::textChanged);
    editor.set_found_ranges({{1, 4}, {9, 12}});
    editor.set_current_found(1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(editor.document()->isModified());
    // Still one step, and the undo below must take back the typed "x" and not some step made by
    // the marking.
    EXPECT_EQ(editor.document()->availableUndoSteps(), 1);
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "one two one");
}

// Only matches near the screen are handed to Qt; scrolling and edits bring the others in.
TEST_F(CodeEditorTest, MatchesAwayFromTheScreenAreMarkedOnceOnScreen) {
    set_text(QString("line\n").repeated(2000) + "end");
    // Each line takes five characters with its break, so line n, counted from 0, starts at 5n:
    // near is 25 and far is 9950. The four characters marked are the word without the break.
    const int near = 5 * 5;
    const int far = 1990 * 5;
    editor.set_found_ranges({{near, near + 4}, {far, far + 4}});
    auto marked = [&](int start) {
        for (const QTextEdit::ExtraSelection& selection : editor.extraSelections()) {
            // Entries whose cursor selects nothing are left out, so a mark that only starts at the
            // same place does not count as a match.
            if (selection.cursor.selectionStart() == start && selection.cursor.hasSelection()) return true;
        }
        return false;
    };
    EXPECT_TRUE(marked(near));
    EXPECT_FALSE(marked(far));

    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked(far));

    // The view goes back to the top before the cut, so that the far match comes on screen through
    // the edit and not through scrolling.
    editor.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QTextCursor cut(editor.document());
    cut.setPosition(near + 5);
    // The cut runs from 30 to 9940 and removes 9910 characters. The far match moves from 9950 to
    // 40, which is near + 15, three lines below the near one.
    cut.setPosition(far - 10, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.found_ranges(), (QList<QPair<int, int>>{{near, near + 4}, {near + 15, near + 19}}));
    EXPECT_TRUE(marked(near + 15));
}

TEST_F(CodeEditorTest, ExtraSelectionsKeepTouchingMatchesApartUnderTheCurrentOne) {
    const EditorColours colours = test_colours();
    editor.set_colours(colours);
    set_text("aaaaaa");
    editor.set_found_ranges({{0, 3}, {3, 6}});
    editor.set_current_found(1);
    EXPECT_EQ(editor.found_ranges().size(), 2);

    const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
    // The order matters, since later entries are painted over earlier ones: the current line
    // first, then the two matches, then the current match once more on top. The size is asserted
    // because the checks below index the list.
    ASSERT_EQ(selections.size(), 4);
    EXPECT_TRUE(selections[0].format.boolProperty(QTextFormat::FullWidthSelection));
    EXPECT_EQ(selections[0].format.background().color(), colours.current_line);
    // The second match appears twice, once as an ordinary match and once as the current one. The
    // first two ranges meet at 3 and must not be joined into one from 0 to 6.
    const int expected_bounds[][2] = {{0, 3}, {3, 6}, {3, 6}};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(selections[i].cursor.selectionStart(), expected_bounds[i - 1][0]);
        EXPECT_EQ(selections[i].cursor.selectionEnd(), expected_bounds[i - 1][1]);
    }
    EXPECT_EQ(selections[1].format.background().color(), colours.found_background);
    EXPECT_EQ(selections[1].format.foreground().color(), colours.found_text);
    EXPECT_EQ(selections[3].format.background().color(), colours.current_found_background);
    EXPECT_EQ(selections[3].format.foreground().color(), colours.current_found_text);
}

TEST_F(CodeEditorTest, SelectionShowsCurrentMatchColoursOnlyWhileItIsTheMatch) {
    editor.set_colours(test_colours());
    set_text("find me, find me");
    const QColor normal = editor.palette().color(QPalette::Highlight);
    editor.set_found_ranges({{0, 4}, {9, 13}});
    editor.set_current_found(1);

    // The current match has index 1, which is 9 to 13. When the selection covers exactly that
    // range, the palette's selection colours are swapped for those of the match, while the base
    // colour stays untouched.
    select(9, 13);
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), test_colours().current_found_background);
    EXPECT_EQ(editor.palette().color(QPalette::HighlightedText), test_colours().current_found_text);
    EXPECT_EQ(editor.palette().color(QPalette::Base), test_colours().background);

    // One character short is no longer the match, so the normal colours return. The selection made
    // backwards below counts as the match again, because only its range matters.
    select(9, 12);
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), normal);
    select(13, 9);
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), test_colours().current_found_background);
    // The selection is still on 9 to 13, but the current match is now the one at 0, so changing
    // the match alone must also bring the normal colours back.
    editor.set_current_found(0);
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), normal);

    // A palette set from elsewhere while the match is selected is kept once the selection moves on.
    select(0, 4);
    // The palette is copied while the match is selected, so its highlight already holds the match
    // colour. The editor must keep the new base colour but not take that highlight for the normal
    // one, which the last check shows.
    QPalette themed = editor.palette();
    themed.setColor(QPalette::Base, QColor("#020617"));
    editor.setPalette(themed);
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), test_colours().current_found_background);
    select(0, 3);
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor("#020617"));
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), normal);
}

TEST_F(CodeEditorTest, LineCountIsTheLineOfTheLastCharacter) {
    // The count is the number of line breaks plus one, so an empty text has one line and "a\n" has
    // two.
    const struct {
        QString text;
        int lines;
    } cases[] = {{"", 1}, {"a", 1}, {"a\n", 2}, {"a\nb\nc", 3}, {"\n\n", 3}};
    for (const auto& c : cases) {
        set_text(c.text);
        EXPECT_EQ(editor.line_count(), c.lines) << c.text.toStdString();
    }
}

TEST_F(CodeEditorTest, LineNumberColumnFitsFiveDigitsAndGrows) {
    const int digit = editor.fontMetrics().horizontalAdvance('9');
    QWidget* numbers = editor.line_number_area();
    set_text("x");
    // Even a single line gets room for five digits and 8 pixels, so the column keeps its width
    // while a script grows to 99999 lines.
    EXPECT_GE(numbers->width(), 5 * digit + 8);
    const int small = numbers->width();

    // 123456 breaks make 123457 lines, the six digits that force the column to widen.
    set_text(QString("\n").repeated(123456));
    EXPECT_GE(numbers->width(), 6 * digit + 8);
    EXPECT_GT(numbers->width(), small);
}

TEST_F(CodeEditorTest, InsertionCursorIsDrawnInItsOwnColour) {
    // The flash time belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const int flash_time = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // no blinking: the cursor is on whenever the grab runs
    editor.set_colours(test_colours());
    set_text("abc");
    editor.activateWindow();
    editor.setFocus();
    // The insertion cursor is painted only while the editor has the focus, which arrives through
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus(); }));
    select(1, 1);

    const QImage image = editor.viewport()->grab().toImage();
    const QRect cursor = editor.cursorRect();
    // The cursor's rectangle is in viewport coordinates, the same as the grabbed image. The pixel
    // is taken at its left edge, halfway down, because the cursor may be only one pixel wide.
    EXPECT_EQ(image.pixelColor(cursor.left(), cursor.center().y()), test_colours().insert);
    QApplication::setCursorFlashTime(flash_time);
}

TEST_F(CodeEditorTest, SignalsForPasteAndKeyRelease) {
    QSignalSpy pasted(&editor, &CodeEditor::pasted);
    QSignalSpy released(&editor, &CodeEditor::key_released);
    QGuiApplication::clipboard()->setText("pasted text");
    editor.paste();
    EXPECT_EQ(pasted.count(), 1);
    EXPECT_EQ(editor.toPlainText(), "pasted text");
    QTest::keyClick(&editor, Qt::Key_A);
    // Pasting through the slot involves no key, so the one release counted is that of the "A".
    EXPECT_EQ(released.count(), 1);
}

} // namespace
