/*
 * Checks the editor pane of the real main window: statistics and welcome text, the clear, font and
 * clipboard commands, the clean-up of quotes and spaces, and the context menus. A test puts text
 * straight into the widgets, sets off a command by button, menu action or a call on the view, and
 * reads the outcome from the editor, the labels, the console, the clipboard, the workbench and the
 * recorded message boxes. The statistics follow an edit with a delay, so a test has to settle
 * before it reads them.
 */
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct EditorFixture : WindowFixture {
    EditorFixture() { start(); }
    CodeEditor* editor() { return views().text_area; }
    EditorView& view() { return app->controller().editor; }
    QString stats() { return views().editor_stats_label->text(); }
    void type(const QString& text) { QTest::keyClicks(editor(), text); }
    // Lets the 120 ms statistics refresh run.
    void settle() { QTest::qWait(200); }
};

} // namespace

TEST(EditorStatistics, EmptyEditorThenTyping) {
    EditorFixture f;
    // An empty editor counts as no lines at all, although a Qt text document still holds one empty
    // block.
    EXPECT_EQ(f.stats(),
              "Project: Unsaved project   |   Total lines: 0   |   Code lines: 0   |   Blank/comments: 0   |"
              "   Estimated build: —");
    EXPECT_TRUE(f.views().editor_watermark->isVisible());
    EXPECT_TRUE(f.views().editor_watermark->text().startsWith("Welcome to Brelvik Tessellar\n\n"));

    f.editor()->setFocus();
    EXPECT_FALSE(f.views().editor_watermark->isVisible()); // focus hides it
    f.type("x = 1");
    // Without the wait the label would still show the counts from before the typing.
    f.settle();
    EXPECT_EQ(f.stats(),
              "Project: Unsaved project   |   Total lines: 1   |   Code lines: 1   |   Blank/comments: 0   |"
              "   Estimated build: about 1 min");
    EXPECT_FALSE(f.views().editor_watermark->isVisible());

    f.view().clear_all();
    f.settle();
    EXPECT_TRUE(f.views().editor_watermark->isVisible()); // back once the editor is empty again
}

TEST(EditorCommands, ClearIsUndoableAndMarksTheProjectDirty) {
    EditorFixture f;
    f.editor()->setPlainText("print('hi')\n");
    bool dirty = false;
    QObject::connect(&f.view(), &EditorView::editor_cleared, [&] { dirty = true; });
    QTest::mouseClick(f.button("Clear"), Qt::LeftButton);
    EXPECT_EQ(f.editor()->toPlainText(), "");
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(f.console_text().endsWith("Main editor cleared.\n"));
    // Undo can only bring the text back if the command clears it by an edit. Replacing the whole
    // document with setPlainText would drop the history.
    f.action("undo")->trigger();
    EXPECT_EQ(f.editor()->toPlainText(), "print('hi')\n");
    // Clearing asks for no confirmation.
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(EditorCommands, FontSizeFloorAndConsoleOnePointSmaller) {
    EditorFixture f;
    for (int press = 0; press < 5; ++press)
        f.action("decrease_font")->trigger();
    // Five presses are enough to reach the floor of 8 from the starting size. The console stops
    // there too and does not go to 7.
    EXPECT_EQ(f.workbench().editor_font_size, 8);
    EXPECT_EQ(f.editor()->font().pointSize(), 8);
    EXPECT_EQ(f.views().output_area->font().pointSize(), 8);
    f.action("increase_font")->trigger();
    f.action("increase_font")->trigger();
    // One press changes the size by two points, 8 to 10 to 12, and above the floor the console
    // follows one point below, at 11.
    EXPECT_EQ(f.editor()->font().pointSize(), 12);
    EXPECT_EQ(f.views().output_area->font().pointSize(), 11);
}

TEST(EditorCommands, CopyOutput) {
    EditorFixture f;
    // A known text on the clipboard makes it visible that a refused copy leaves the clipboard
    // alone.
    QGuiApplication::clipboard()->setText("before");
    f.view().clear_output();
    f.button("Copy")->click();
    // Asserted because the next lines index the first box.
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Copy Output");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Output / Console is empty.");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    QPlainTextEdit* console = f.views().output_area;
    console->setPlainText("line one\nline two  \n\n");
    f.button("Copy")->click();
    // White space at the very end is cut off, the line break inside stays. The console's own note
    // about the copy is added afterwards, so it is not part of what was copied.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line one\nline two");
    EXPECT_TRUE(console->toPlainText().endsWith("\n[Output / Console copied to clipboard]\n"));
}

TEST(EditorCommands, ClearOutputResetsTheTimer) {
    EditorFixture f;
    // Any time other than 00:00 will do, so that the reset can be seen.
    f.views().build_timer_label->setText("01:23");
    f.app->controller().editor.clear_output();
    EXPECT_EQ(f.views().output_area->toPlainText(), "");
    EXPECT_EQ(f.views().build_timer_title_label->text(), "Ready:");
    EXPECT_EQ(f.views().build_timer_label->text(), "00:00");
}

TEST(EditorCommands, CopyAllAndPasteFromAi) {
    EditorFixture f;
    f.editor()->setPlainText("a = 1\nb = 2");
    f.button("Copy Script")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a = 1\nb = 2");
    QGuiApplication::clipboard()->setText("c = 3");
    // Pasting goes in at the cursor and adds no line break, which is why "b = 2" and "c = 3" end
    // up on one line.
    f.editor()->moveCursor(QTextCursor::End);
    f.button("Paste from AI")->click();
    EXPECT_EQ(f.editor()->toPlainText(), "a = 1\nb = 2c = 3");
}

TEST(EditorCommands, GetEditorCodeNormalises) {
    EditorFixture f;
    f.editor()->setPlainText("print(“hi”) \t\n\n\n");
    // Curly quotes become straight, the blank and tab after the bracket go, and the run of line
    // breaks at the end shrinks to one.
    EXPECT_EQ(f.view().get_editor_code(), "print(\"hi\")\n");
    EXPECT_EQ(f.editor()->toPlainText(), "print(“hi”) \t\n\n\n"); // the editor is never changed
}

TEST(CodeCleanup, FixQuotesAndFixSpacesWriteTheirLines) {
    EditorFixture f;
    f.editor()->setPlainText("x = 1\n");
    // Reset after loading the text, so that only the button could set the flag again.
    f.workbench().project_dirty = false;
    f.button("Fix Quotes")->click();
    EXPECT_TRUE(f.console_text().endsWith("No smart quotes found.\n"));
    EXPECT_FALSE(f.workbench().project_dirty);

    f.editor()->setPlainText("print(‘a’ — “b”…)");
    f.button("Fix Quotes")->click();
    EXPECT_EQ(f.editor()->toPlainText(), "print('a' - \"b\"...)");
    EXPECT_TRUE(f.console_text().endsWith("Smart quotes and odd punctuation replaced.\n"));
    // All the replacements are one undo step.
    f.action("undo")->trigger();
    EXPECT_EQ(f.editor()->toPlainText(), "print(‘a’ — “b”…)");

    f.editor()->setPlainText("a = 1   \n\n\n\n\nb = 2");
    f.button("Fix Spaces")->click();
    // The four blank lines between the statements shrink to two, trailing spaces go, and the text
    // gains a final line break.
    EXPECT_EQ(f.editor()->toPlainText(), "a = 1\n\n\nb = 2\n");
    EXPECT_TRUE(f.console_text().endsWith("Blank lines and trailing spaces cleaned.\n"));
    f.workbench().project_dirty = false;
    f.button("Fix Spaces")->click();
    EXPECT_TRUE(f.console_text().endsWith("No blank line / trailing space problems found.\n"));
    EXPECT_TRUE(f.workbench().project_dirty); // the text is always replaced
}

TEST(ContextMenus, EditorConsoleAndBoxes) {
    EditorFixture f;
    // The menu is found by a name built from the widget's own. A widget without one yields an
    // empty list, so the comparison fails with a readable message and nothing null is used.
    auto entries = [](QWidget* widget) {
        QStringList texts;
        const QMenu* menu = widget->findChild<QMenu*>(widget->objectName() + "_context_menu");
        if (!menu) return texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return texts;
    };
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(entries(f.editor()),
              (QStringList{"Copy", "Paste", "---", "Select All", "---", "AI Clipboard Tools"}));
    EXPECT_EQ(entries(f.views().output_area),
              (QStringList{"Copy", "Paste", "---", "Select All", "---", "Clear Output"}));
    EXPECT_EQ(entries(f.views().find_entry), (QStringList{"Copy", "Paste", "---", "Select All"}));
    EXPECT_EQ(entries(f.views().replace_entry), (QStringList{"Copy", "Paste", "---", "Select All"}));
    EXPECT_TRUE(f.action("copy_selected_code_for_ai"));
}
