/*
 * Drives the real main window with simulated key presses and checks what the editor, the menus,
 * the find box and the console make of them. The editing tests are tables: a row loads a text and
 * a selection, sends one key, compares text, anchor and position, then takes the key back with
 * Ctrl+Z. Those rows are independent because the text is loaded afresh, while the rows for the
 * file shortcuts and the earlier keys share one window and inherit what the row before left in it.
 * Each test builds its own window, so nothing passes from test to test that way.
 */
#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The real window with the keyboard focus in the editor.
struct KeysFixture : WindowFixture {
    KeysFixture() {
        start();
        editor()->setFocus();
    }

    CodeEditor* editor() { return views().text_area; }
    QString text() { return editor()->toPlainText(); }

    // A fresh text with no undo history, the selection running from anchor to position.
    void set_text(const QString& text, int anchor, int position) {
        // setPlainText also drops the undo history and puts the cursor at the start, so the
        // selection has to be made after it. The focus comes last because an earlier row may have
        // left it in another widget.
        editor()->setPlainText(text);
        select(anchor, position);
        editor()->setFocus();
    }
    // Offsets count characters from the start of the document, a line break being one. An anchor
    // behind the position gives a selection made upwards, and equal values give a bare cursor.
    void select(int anchor, int position) {
        QTextCursor cursor = editor()->textCursor();
        // The first call moves both ends of the cursor, the second only its position. textCursor()
        // returns a copy, so nothing shows in the editor until setTextCursor hands it back.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
    }
    // The click is addressed to the editor, but Qt tries the window's shortcuts on it as well,
    // which is how Ctrl+N or Ctrl+S sent from here can reach a menu entry.
    void press(QKeyCombination keys) { QTest::keyClick(editor(), keys.key(), keys.keyboardModifiers()); }

    // Searches by object name, not by the title the user sees. The name has to exist, as
    // menu_entry uses the result without a check.
    QMenu* menu(const QString& name) { return window().menuBar()->findChild<QMenu*>(name); }
    // The entry of a menu bar menu that calls `command`.
    QAction* menu_entry(const QString& menu_name, const QString& command) {
        for (QAction* entry : menu(menu_name)->actions())
            if (entry->objectName() == command) return entry;
        // Null tells the caller that the menu has no such command, which the shortcut table test
        // asserts on before it uses the entry.
        return nullptr;
    }
};

constexpr QKeyCombination CTRL_Z = Qt::CTRL | Qt::Key_Z;
constexpr QKeyCombination CTRL_Y = Qt::CTRL | Qt::Key_Y;
constexpr QKeyCombination CTRL_SHIFT_Z = Qt::CTRL | Qt::SHIFT | Qt::Key_Z;
constexpr QKeyCombination CTRL_SLASH = Qt::CTRL | Qt::Key_Slash;
constexpr QKeyCombination TAB = QKeyCombination(Qt::Key_Tab);
// Qt reports Shift+Tab as the key Backtab, not as Tab with a modifier.
constexpr QKeyCombination SHIFT_TAB = Qt::SHIFT | Qt::Key_Backtab;
constexpr QKeyCombination RETURN = QKeyCombination(Qt::Key_Return);

// A key that edits the text: what it leaves, and that one Ctrl+Z brings the old text back.
struct EditCase {
    const char* name;
    QString text;
    // Where the selection starts and where the cursor stands before the key. Equal values mean
    // that nothing is selected.
    int anchor;
    int position;
    QKeyCombination keys;
    QString expected;
    // The same two ends after the key, counted in the expected text, so inserted or removed
    // characters shift them.
    int expected_anchor;
    int expected_position;
};

void check_edit_cases(KeysFixture& f, std::initializer_list<EditCase> cases) {
    for (const EditCase& c : cases) {
        // Names the row in a failure message. The checks below do not stop the loop, so one run
        // reports all failing rows.
        SCOPED_TRACE(c.name);
        f.set_text(c.text, c.anchor, c.position);
        f.press(c.keys);
        EXPECT_EQ(f.text(), c.expected);
        EXPECT_EQ(f.editor()->textCursor().anchor(), c.expected_anchor);
        EXPECT_EQ(f.editor()->textCursor().position(), c.expected_position);
        // set_text left the undo stack empty. If one Ctrl+Z restores the text and empties the
        // stack again, the key cannot have been recorded as several steps.
        f.press(CTRL_Z);
        EXPECT_EQ(f.text(), c.text);
        EXPECT_FALSE(f.editor()->document()->isUndoAvailable()); // the key was one step
    }
}

} // namespace

TEST(EditorKeys, MenuEntriesShowTheirShortcuts) {
    KeysFixture f;
    const struct {
        const char* menu;
        const char* command;
        const char* shown;
    } entries[] = {
        {"file_menu", "new_file", "Ctrl+N"},       {"file_menu", "open_file", "Ctrl+O"},
        {"file_menu", "save_file", "Ctrl+S"},      {"file_menu", "save_file_as", "Ctrl+Shift+S"},
        {"edit_menu", "undo", "Ctrl+Z"},           {"edit_menu", "redo", "Ctrl+Y"},
        {"edit_menu", "toggle_comment", "Ctrl+/"}, {"edit_menu", "focus_find_box", "Ctrl+F"},
        {"edit_menu", "find_next", "F3"},          {"run_menu", "run_script", "F5"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.command);
        QAction* entry = f.menu_entry(e.menu, e.command);
        // Asserted, not expected, because the next line dereferences the entry.
        ASSERT_NE(entry, nullptr);
        // shortcut() is the first key in the entry's list and the one the menu displays. The
        // expected spelling is that of Windows and Linux.
        EXPECT_EQ(entry->shortcut().toString(QKeySequence::NativeText), e.shown);
    }
    // Redo has two keys, and their order matters: Ctrl+Y has to stay first to be the one shown.
    EXPECT_EQ(f.menu_entry("edit_menu", "redo")->shortcuts(),
              QList<QKeySequence>({QKeySequence(CTRL_Y), QKeySequence(CTRL_SHIFT_Z)}));
    // Pins the top of the Edit menu. The empty fourth text is what an entry without a caption
    // gives, such as a separator.
    QStringList edit_entries;
    for (const QAction* entry : f.menu("edit_menu")->actions().mid(0, 4))
        edit_entries << entry->text();
    EXPECT_EQ(edit_entries, QStringList({"Undo", "Redo", "Toggle Comment", ""}));
}

// Two shortcuts on one key in one window make Qt do nothing at all for that key.
TEST(EditorKeys, NoKeyIsBoundTwice) {
    KeysFixture f;
    // Collects owners by key from both menu actions and free-standing shortcuts, since the two
    // kinds compete for the same key. An action with two keys, like redo, is entered under both.
    QMap<QKeySequence, QStringList> owners;
    for (const QAction* action : f.window().findChildren<QAction*>())
        for (const QKeySequence& keys : action->shortcuts())
            owners[keys] << action->objectName();
    for (const QShortcut* shortcut : f.window().findChildren<QShortcut*>())
        owners[shortcut->key()] << shortcut->objectName() + QStringLiteral(" (shortcut)");
    // The failure message lists the key and the names of all its owners, so a clash can be traced
    // without a debugger.
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it->size(), 1) << it.key().toString().toStdString() << ": " << it->join(", ").toStdString();
}

// The rows form one session and cannot be reordered: Ctrl+N leaves an empty script, Ctrl+O loads
// opened.py, Ctrl+S writes the typed line to that file, and Ctrl+Shift+S saves the same text as
// copy.py.
TEST(EditorKeys, FileShortcutsRunTheirCommands) {
    KeysFixture f;
    const QString opened = f.home.write_file("projects/opened.py", "print('opened')\n");
    const QString copy = f.home.path() + "/projects/copy.py";
    const struct {
        const char* name;
        QKeyCombination keys;
        // Runs ahead of the key. Answers for the boxes have to be queued here, because the command
        // asks for them while the key press is still being handled.
        std::function<void()> before;
        std::function<void()> check;
    } steps[] = {
        {"Ctrl+N asks about the changes and starts a new script", Qt::CTRL | Qt::Key_N,
         [&] {
             // The new text counts as an unsaved change, which is what makes Ctrl+N ask. Without
             // it no box would take the queued answer.
             f.set_text("x = 1\n", 0, 0);
             f.dialogs.queue(static_cast<int>(YesNoCancel::no));
         },
         [&] {
             EXPECT_EQ(f.text(), "");
             EXPECT_EQ(f.dialogs.boxes.last().title, "Unsaved changes");
             EXPECT_TRUE(f.console_text().endsWith("New file started.\n"));
         }},
        {"Ctrl+O opens the chosen file", Qt::CTRL | Qt::Key_O, [&] { f.dialogs.queue(opened); },
         [&] {
             // Loading can still be going on when the key press returns, so the text and the
             // current file are only compared once the editor reports that it has finished.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !f.editor()->loading(); }));
             EXPECT_EQ(f.text(), "print('opened')\n");
             EXPECT_EQ(f.workbench().current_file, opened);
         }},
        {"Ctrl+S saves the open file", Qt::CTRL | Qt::Key_S,
         [&] {
             // Typing goes in at the cursor. The loaded text ends with a line break, so the words
             // typed at the end start a line of their own.
             f.editor()->moveCursor(QTextCursor::End);
             QTest::keyClicks(f.editor(), "x = 2");
         },
         [&] {
             // The typed line has no line break after it in the editor, but the saved file ends
             // with one.
             EXPECT_EQ(TestHome::read_file(opened), "print('opened')\nx = 2\n");
             EXPECT_FALSE(f.workbench().project_dirty);
         }},
        {"Ctrl+Shift+S saves under the chosen name", Qt::CTRL | Qt::SHIFT | Qt::Key_S,
         [&] { f.dialogs.queue(copy); },
         [&] {
             EXPECT_EQ(TestHome::read_file(copy), "print('opened')\nx = 2\n");
             EXPECT_EQ(QFileInfo(f.workbench().current_file).fileName(), "copy.py");
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        // The shortcuts are to work while the user is typing, so the focus is put back in the
        // editor whatever the preparation did with it.
        f.editor()->setFocus();
        f.press(step.keys);
        step.check();
        EXPECT_TRUE(f.dialogs.answers.isEmpty()); // every box the step expected came
    }
}

// The editor answers the undo and redo keys itself, one step per key on its one stack; the Edit menu's
// entries take the same keys while the focus is elsewhere.
TEST(EditorKeys, UndoAndRedoKeysStepOnce) {
    KeysFixture f;
    // Counts how often the menu entry fires, which tells a key answered by the editor from one
    // answered by the menu. The text alone could not show the difference.
    QSignalSpy undo_entry(f.menu_entry("edit_menu", "undo"), &QAction::triggered);
    // Two steps go on the stack: Return makes "a" into "a\n", then typing makes it "a\nb". The
    // table moves back and forth over the second step and ends on "a\n", so the first is still
    // there for the menu entry below.
    f.set_text("a", 1, 1);
    f.press(RETURN);                   // one step
    QTest::keyClicks(f.editor(), "b"); // another
    const struct {
        QKeyCombination keys;
        const char* expected;
    } presses[] = {
        {CTRL_Z, "a\n"}, {CTRL_Y, "a\nb"}, {CTRL_Z, "a\n"}, {CTRL_SHIFT_Z, "a\nb"}, {CTRL_Z, "a\n"}};
    for (const auto& p : presses) {
        SCOPED_TRACE(QKeySequence(p.keys).toString().toStdString());
        f.press(p.keys);
        EXPECT_EQ(f.text(), p.expected);
    }
    // Three Ctrl+Z presses changed the text without the menu entry firing, so the editor took
    // them.
    EXPECT_EQ(undo_entry.count(), 0);

    // With the focus out of the editor the same key goes to the menu entry. It takes back the
    // Return and leaves "a", which shows that both ways work on one stack.
    f.window().setFocus();
    QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo_entry.count(), 1);
    EXPECT_EQ(f.text(), "a");
}

// With whole lines selected, or several, Tab shifts lines and keeps them selected. With part of
// one line selected, it replaces that part by four spaces. Shift+Tab removes at most four leading
// spaces from a line and needs no selection.
TEST(EditorKeys, TabAndShiftTabShiftTheSelectedLines) {
    KeysFixture f;
    // In the first row two lines gain four spaces each, so the selection ends at 5 + 1 + 5 = 11.
    // Ending at offset 4, the start of the line "c", it leaves "c" unindented and moves to 12, the
    // new start of that line. In the dedent row the lines lose four, four and no spaces, which
    // takes the end from 15 to 7.
    check_edit_cases(
        f,
        {
            {"tab indents every selected line and selects them whole", "a\nb\nc", 0, 3, TAB,
             "    a\n    b\nc", 0, 11},
            {"a selection made upwards stays upwards", "a\nb\nc", 3, 0, TAB, "    a\n    b\nc", 11, 0},
            {"a selection ending at a line start leaves that line alone", "a\nb\nc", 0, 4, TAB,
             "    a\n    b\nc", 0, 12},
            {"tab on one whole line indents it", "    x = 1\ny", 0, 9, TAB, "        x = 1\ny", 0, 13},
            {"tab without a selection inserts four spaces", "x", 0, 0, TAB, "    x", 4, 4},
            {"tab on part of a line puts four spaces in its place", "abc", 1, 2, TAB, "a    c", 5, 5},
            {"shift tab dedents every selected line", "    a\n      b\nc", 0, 15, SHIFT_TAB, "a\n  b\nc", 0,
             7},
            {"shift tab without a selection dedents the line", "        x", 8, 8, SHIFT_TAB, "    x", 4, 4},
            {"shift tab takes what little indentation there is", "  x", 3, 3, SHIFT_TAB, "x", 1, 1},
        });
}

TEST(EditorKeys, CtrlSlashTogglesComments) {
    KeysFixture f;
    // The marks go in at the column of the least indented line that is not blank. In the second
    // row that is column 0, so three lines gain two characters each and the end moves from 26 to
    // 32. Marks come off only if all the lines are comments, with or without a space after the
    // hash: the fourth row loses two and one characters, 22 to 19. A mixed selection gets a
    // further mark on lines that already had one.
    check_edit_cases(
        f, {
               {"the cursor's line", "    x = 1", 9, 9, CTRL_SLASH, "    # x = 1", 11, 11},
               {"at the smallest indentation, blank lines left alone", "if a:\n    b = 1\n\n    c = 2", 0, 26,
                CTRL_SLASH, "# if a:\n#     b = 1\n\n#     c = 2", 0, 32},
               {"an indented block keeps its indentation", "    a\n        b", 0, 15, CTRL_SLASH,
                "    # a\n    #     b", 0, 19},
               {"every line a comment: the marks come off", "    # b = 1\n    #c = 2", 0, 22, CTRL_SLASH,
                "    b = 1\n    c = 2", 0, 19},
               {"some lines comments: all are commented", "# a\nb", 0, 5, CTRL_SLASH, "# # a\n# b", 0, 9},
           });

    f.set_text("   ", 3, 3); // only white space: nothing to comment
    f.press(CTRL_SLASH);
    EXPECT_EQ(f.text(), "   ");
    // A key that changes nothing must not leave an empty step behind, or the next Ctrl+Z would
    // seem to do nothing.
    EXPECT_FALSE(f.editor()->document()->isUndoAvailable());

    // The menu entry does the same, and what is typed next is a step of its own.
    f.set_text("x", 0, 0);
    f.menu_entry("edit_menu", "toggle_comment")->trigger();
    EXPECT_EQ(f.text(), "# x");
    QTest::keyClicks(f.editor(), "y");
    // The first Ctrl+Z takes back the typed letter alone, and the second takes back the comment
    // mark. Had the two edits been merged, the first would have removed both.
    f.press(CTRL_Z);
    EXPECT_EQ(f.text(), "# x");
    f.press(CTRL_Z);
    EXPECT_EQ(f.text(), "x");
}

// The new line starts with the indentation of the text left of the cursor. A colon ending the code
// adds four spaces; return, pass, break, continue or raise takes one level off, but never below
// the margin. Comments and trailing white space are skipped in looking for the colon, and a colon
// or hash inside a string does not count.
TEST(EditorKeys, EnterIndentsByTheLineItEnds) {
    KeysFixture f;
    // The keypad's key has its own code and modifier in Qt, so handling Return alone would miss
    // it.
    const QKeyCombination keypad_enter = Qt::KeypadModifier | Qt::Key_Enter;
    // After "if x:" the cursor goes from 5 past the line break and four spaces to 10. Six spaces
    // before return drop to four, not two: 14 + 1 + 4 = 19. Splitting "    total = a + b" at 16
    // drops the space before the cursor, so the first line is 15 long and the cursor lands at 15 +
    // 1 + 4 = 20. Splitting right after return dedents the "x" that follows.
    check_edit_cases(
        f,
        {
            {"after a colon one level deeper", "if x:", 5, 5, RETURN, "if x:\n    ", 10, 10},
            {"the keypad's Enter too", "if x:", 5, 5, keypad_enter, "if x:\n    ", 10, 10},
            {"a colon before a comment", "    if x:  # check", 18, 18, RETURN, "    if x:  # check\n        ",
             27, 27},
            {"white space after the colon dropped", "while True:  ", 13, 13, RETURN, "while True:\n    ", 16,
             16},
            {"a colon inside a string", "x = 'a:'", 8, 8, RETURN, "x = 'a:'\n", 9, 9},
            {"a hash inside a string", "    s = '#:'", 12, 12, RETURN, "    s = '#:'\n    ", 17, 17},
            {"an escaped quote inside a string", "s = 'it\\'s'  # a:", 17, 17, RETURN, "s = 'it\\'s'  # a:\n",
             18, 18},
            {"a triple-quoted string", "s = \"\"\"#\"\"\"  # x:", 17, 17, RETURN, "s = \"\"\"#\"\"\"  # x:\n",
             18, 18},
            {"a colon in a comment only", "x = 1  # note:", 14, 14, RETURN, "x = 1  # note:\n", 15, 15},
            {"after return one level shallower", "        return x", 16, 16, RETURN, "        return x\n    ",
             21, 21},
            {"after pass", "    pass", 8, 8, RETURN, "    pass\n", 9, 9},
            {"after break with a comment", "    break  # done", 17, 17, RETURN, "    break  # done\n", 18,
             18},
            {"after continue", "    continue", 12, 12, RETURN, "    continue\n", 13, 13},
            {"after raise with an expression", "    raise ValueError('x')", 25, 25, RETURN,
             "    raise ValueError('x')\n", 26, 26},
            {"after a bare return", "    return", 10, 10, RETURN, "    return\n", 11, 11},
            {"after a return at the margin", "return", 6, 6, RETURN, "return\n", 7, 7},
            {"back to the previous multiple of four", "      return x", 14, 14, RETURN,
             "      return x\n    ", 19, 19},
            {"a tab level comes off whole", "\t\treturn x", 10, 10, RETURN, "\t\treturn x\n\t", 12, 12},
            {"a name that starts like return keeps the level", "    returned = 1", 16, 16, RETURN,
             "    returned = 1\n    ", 21, 21},
            {"other lines keep their indentation", "def f():\n    x = 1\ny = 2", 18, 18, RETURN,
             "def f():\n    x = 1\n    \ny = 2", 23, 23},
            {"splitting after a colon", "if x: y = 1", 5, 5, RETURN, "if x:\n    y = 1", 10, 10},
            {"splitting drops the white space around the cursor", "    total = a + b", 16, 16, RETURN,
             "    total = a +\n    b", 20, 20},
            {"splitting after return", "    return x", 10, 10, RETURN, "    return\nx", 11, 11},
            {"at the line's start the line moves down whole", "    x = 1", 0, 0, RETURN, "\n    x = 1", 5, 5},
            {"on a line of white space only", "    ", 4, 4, RETURN, "\n    ", 5, 5},
        });
}

// The keys bound before these stay as they were, in the editor and in the find box.
TEST(EditorKeys, EarlierKeysKeepTheirMeaning) {
    KeysFixture f;
    // The rows share one window, so focus and find text carry over. In the first row the expected
    // text holds U+2029 because selectedText() returns that character for a line break.
    const struct {
        const char* name;
        QKeyCombination keys;
        std::function<void()> before;
        std::function<void()> check;
    } keys[] = {
        {"Ctrl+A selects the whole script", Qt::CTRL | Qt::Key_A, [&] { f.set_text("a\nb", 1, 1); },
         [&] { EXPECT_EQ(f.editor()->textCursor().selectedText(), QString("a\u2029b")); }},
        {"Ctrl+F shows the find row", Qt::CTRL | Qt::Key_F, [&] { f.set_text("cat cat", 0, 0); },
         [&] {
             EXPECT_TRUE(f.views().find_replace_row->isVisible());
             EXPECT_TRUE(f.views().find_entry->hasFocus());
             EXPECT_EQ(f.text(), "cat cat");
         }},
        {"F3 finds the next match", QKeyCombination(Qt::Key_F3),
         [&] {
             // set_text also brings the focus back from the find box, where the row before left
             // it, so F3 is pressed in the editor.
             f.set_text("cat cat", 0, 0);
             f.views().find_entry->setText("cat");
         },
         [&] {
             // Only the total is checked, not which match comes first. The second F3 then has to
             // select the other "cat", so the two starts must differ.
             EXPECT_TRUE(f.views().find_status_label->text().endsWith(" of 2"));
             EXPECT_EQ(f.editor()->textCursor().selectedText(), "cat");
             const int first = f.editor()->textCursor().selectionStart();
             f.press(QKeyCombination(Qt::Key_F3));
             EXPECT_EQ(f.editor()->textCursor().selectedText(), "cat");
             EXPECT_NE(f.editor()->textCursor().selectionStart(), first);
         }},
        {"Ctrl+H puts the focus in the replace box", Qt::CTRL | Qt::Key_H, [&] { f.set_text("cat", 0, 0); },
         [&] {
             EXPECT_TRUE(f.views().replace_entry->hasFocus());
             EXPECT_EQ(f.text(), "cat");
         }},
        {"F3 in the find box finds the next match too", QKeyCombination(Qt::Key_F3),
         [&] {
             // set_text gives the focus to the editor, so the find box has to take it afterwards.
             f.set_text("dog dog", 0, 0);
             f.views().find_entry->setFocus();
             QTest::keyClick(f.views().find_entry, Qt::Key_Escape); // the last search's marks go
             f.views().find_entry->setText("dog");
         },
         [&] {
             EXPECT_TRUE(f.views().find_status_label->text().endsWith(" of 2"));
             EXPECT_EQ(f.editor()->textCursor().selectedText(), "dog");
         }},
        {"Ctrl+A in the find box selects the box's text", Qt::CTRL | Qt::Key_A,
         [&] {
             // The editor has text but no selection, so a Ctrl+A that went to the wrong widget
             // would show up as a selection there.
             f.set_text("abc", 1, 1);
             f.views().find_entry->setText("cat");
             f.views().find_entry->setFocus();
         },
         [&] {
             EXPECT_EQ(f.views().find_entry->selectedText(), "cat");
             EXPECT_FALSE(f.editor()->textCursor().hasSelection());
         }},
        {"Ctrl+Z in the find box undoes the box's typing, not the editor's", CTRL_Z,
         [&] {
             // Both the editor and the box get something to undo. Only then does an unchanged
             // "abcx" prove that the key stayed in the box.
             f.set_text("abc", 3, 3);
             QTest::keyClicks(f.editor(), "x");
             // The row before left "cat" in the box. Emptying it first means that undoing the "q"
             // has to give an empty box.
             f.views().find_entry->clear();
             f.views().find_entry->setFocus();
             QTest::keyClicks(f.views().find_entry, "q");
         },
         [&] {
             EXPECT_EQ(f.views().find_entry->text(), "");
             EXPECT_EQ(f.text(), "abcx");
         }},
        {"F5 starts Test Program", QKeyCombination(Qt::Key_F5),
         [&] { f.set_text("print('from F5')\n", 0, 0); },
         [&] {
             // The script runs on after the key press returns, so the test waits up to a minute
             // for the closing line.
             EXPECT_TRUE(
                 QTest::qWaitFor([&] { return f.console_text().contains(">>> Finished running."); }, 60000));
             // The line break right after "F5" belongs to the program's output. In the script's
             // own text a quote follows there.
             EXPECT_TRUE(f.console_text().contains("from F5\n"));
         }},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        k.before(); // leaves the focus where the key goes
        // Goes to whichever widget has the focus, unlike press(), which addresses the editor. That
        // lets one loop serve both the editor and the find box.
        QTest::keyClick(QApplication::focusWidget(), k.keys.key(), k.keys.keyboardModifiers());
        k.check();
    }
}
