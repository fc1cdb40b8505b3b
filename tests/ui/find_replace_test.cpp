/*
 * Drives the find and replace row of the main window, both through its controller and through real
 * key presses. A test loads text into the editor, sets the query and replacement boxes, runs a
 * step, and compares the status label, the editor's text and selection, and the highlighted
 * ranges. The row, the editor and the controller share one state, so a test's later checks build
 * on its earlier steps.
 */
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the window and then loads the text, since the editor only exists in a started window. The
// accessors fetch their widget anew on each call, so they show the state at that moment.
struct FindFixture : WindowFixture {
    explicit FindFixture(const QString& text) {
        start();
        views().text_area->setPlainText(text);
    }
    FindReplace& find() { return app->controller().find; }
    QString status() { return views().find_status_label->text(); }
    QString text() { return views().text_area->toPlainText(); }
    QString selected() { return views().text_area->textCursor().selectedText(); }
    // Sets the query from code and searches at once, without going through the Enter key, which
    // has its own test.
    void search(const QString& query) {
        views().find_entry->setText(query);
        find().find_all();
    }
};

} // namespace

TEST(FindReplace, CtrlFShowsTheRowAndFocusesTheBox) {
    FindFixture f("abc");
    // An old query is put in first to show that Ctrl+F selects it, so that typing replaces it.
    f.views().find_entry->setText("old");
    f.views().text_area->setFocus();
    QTest::keyClick(f.views().text_area, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(f.views().find_replace_row->isVisible());
    EXPECT_TRUE(f.views().find_entry->hasFocus());
    EXPECT_EQ(f.views().find_entry->selectedText(), "old");
    EXPECT_EQ(f.text(), "abc"); // the key went no further

    f.views().text_area->setFocus();
    QTest::keyClick(f.views().text_area, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(f.views().replace_entry->hasFocus());
}

TEST(FindReplace, LiteralCaseInsensitiveMatches) {
    struct Case {
        const char* text;
        const char* query;
        int matches;
    };
    // Queries are plain text: "a.b" skips "axb" and finds 2, and "x[0]" is no character class.
    // Matches do not overlap, so "aaaa" holds "aa" at 0 and 2 but not at 1. Blanks count too: the
    // query of two spaces is not trimmed and is found twice.
    for (const Case& c :
         {Case{"print Print PRINT", "print", 3}, Case{"a.b axb a.b", "a.b", 2}, Case{"x[0] x0", "x[0]", 1},
          Case{"aaaa", "aa", 2}, Case{"nothing", "zzz", 0}, Case{"  two  spaces", "  ", 2}}) {
        SCOPED_TRACE(c.query);
        FindFixture f(QString::fromUtf8(c.text));
        f.search(QString::fromUtf8(c.query));
        EXPECT_EQ(f.views().text_area->found_ranges().size(), c.matches);
        // A search makes the first match the current one, hence "1 of n" straight away.
        EXPECT_EQ(f.status(), c.matches ? QString("1 of %1").arg(c.matches) : QString("No matches"));
    }
}

// The matches start at 0, 4 and 8. Two steps from the first reach 8, and F3, pressed in the
// editor, goes on to 0 again.
TEST(FindReplace, NextWrapsAround) {
    FindFixture f("cat cat cat");
    f.search("cat");
    EXPECT_EQ(f.status(), "1 of 3");
    f.find().find_next();
    f.find().find_next();
    EXPECT_EQ(f.status(), "3 of 3");
    EXPECT_EQ(f.views().text_area->textCursor().selectionStart(), 8);
    QTest::keyClick(f.views().text_area, Qt::Key_F3);
    EXPECT_EQ(f.status(), "1 of 3");
    EXPECT_EQ(f.views().text_area->textCursor().selectionStart(), 0);
    EXPECT_EQ(f.selected(), "cat");
}

TEST(FindReplace, NoMatchFlashesTheBox) {
    FindFixture f("abc");
    f.search("zzz");
    EXPECT_EQ(f.status(), "No matches");
    // The colour is part of the flash and has to disappear by itself, with no further input.
    EXPECT_TRUE(f.views().find_entry->styleSheet().contains("#ffdddd"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !f.views().find_entry->styleSheet().contains("#ffdddd"); }, 2000));
}

TEST(FindReplace, NextWithAnEmptyBoxOnlyShowsTheRow) {
    FindFixture f("abc");
    f.find().find_next();
    EXPECT_TRUE(f.views().find_replace_row->isVisible());
    EXPECT_TRUE(f.views().find_entry->hasFocus());
    // An empty query is not a failed search, so the status stays blank instead of saying "No
    // matches".
    EXPECT_EQ(f.status(), "");
}

TEST(FindReplace, ReplaceStepsThroughAndReplacesTheLastMatch) {
    FindFixture f("one two one");
    f.views().find_entry->setText("one");
    // A raw string: the replacement is a digit, a backslash and the letter n, and must arrive in
    // the text unchanged, not as a line break.
    f.views().replace_entry->setText(R"(1\n)");
    // No search came before, so this one call finds the first "one", replaces it and moves to the
    // second. That leaves a single match, shown as "1 of 1".
    f.find().replace_next();
    EXPECT_EQ(f.text(), R"(1\n two one)");
    EXPECT_EQ(f.status(), "1 of 1");
    f.find().replace_next();
    EXPECT_EQ(f.text(), R"(1\n two 1\n)");
    EXPECT_EQ(f.status(), "Replaced last match. No matches remain.");
}

TEST(FindReplace, ReplaceAllAsksAndCounts) {
    FindFixture f("x.y X.Y x.y x.y x.y end");
    f.views().find_entry->setText("x.y");
    // In a regular expression replacement this would be a group reference; here it has to be
    // inserted as it stands.
    f.views().replace_entry->setText(R"(\1)");
    // The answer is queued before the call because the question is asked and answered within it.
    // False declines, and the text must stay as it was.
    f.dialogs.queue(false);
    f.find().replace_all();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Replace All");
    // The count of 5 includes "X.Y", since case is ignored.
    EXPECT_EQ(f.dialogs.boxes[0].text, R"(Replace all 5 occurrence(s) of "x.y" with "\1"?)");
    EXPECT_EQ(f.text(), "x.y X.Y x.y x.y x.y end");

    f.dialogs.queue(true);
    f.find().replace_all();
    EXPECT_EQ(f.text(), R"(\1 \1 \1 \1 \1 end)");
    EXPECT_EQ(f.status(), "Replaced 5 occurrence(s)");
    EXPECT_TRUE(f.views().text_area->found_ranges().isEmpty());
}

TEST(FindReplace, EnterAndEscapeInTheBoxes) {
    FindFixture f("alpha beta alpha");
    f.find().focus_find_box();
    QTest::keyClicks(f.views().find_entry, "alpha");
    QTest::keyClick(f.views().find_entry, Qt::Key_Return);
    EXPECT_EQ(f.status(), "1 of 2");
    f.find().focus_find_box();
    // Escape undoes the whole search: query, status, highlights and the selection in the editor.
    QTest::keyClick(f.views().find_entry, Qt::Key_Escape);
    EXPECT_EQ(f.views().find_entry->text(), "");
    EXPECT_EQ(f.status(), "");
    EXPECT_TRUE(f.views().text_area->found_ranges().isEmpty());
    EXPECT_FALSE(f.views().text_area->textCursor().hasSelection());
}

TEST(FindReplace, HighlightsFollowEditsAndTheTheme) {
    FindFixture f("foo bar foo");
    f.search("foo");
    // A new cursor stands at position 0, so the three characters go in before both matches and the
    // first moves from 0 to 3. No search is run again, so the ranges have to follow the edit.
    QTextCursor cursor(f.views().text_area->document());
    cursor.insertText("XX ");
    const auto ranges = f.views().text_area->found_ranges();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].first, 3);
    f.button("Day / Night")->click();
    EXPECT_EQ(f.views().text_area->found_ranges().size(), 2); // a theme switch keeps the matches
}
