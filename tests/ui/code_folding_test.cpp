// Folding in the code editor: which lines open a region, and folds kept across edits.
#include "ui/code_editor.h"
#include "ui/code_folding.h"

#include <QHBoxLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The lines shown, as their numbers from 1.
QList<int> shown_lines(const CodeEditor& editor) {
    QList<int> lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        if (block.isVisible()) lines << block.blockNumber() + 1;
    return lines;
}

QList<int> lines_from(int first, int last, QList<int> except = {}) {
    QList<int> lines;
    for (int line = first; line <= last; ++line)
        if (!except.contains(line)) lines << line;
    return lines;
}

void type_at(CodeEditor& editor, int line, int column, const QString& text) {
    QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
    cursor.setPosition(cursor.position() + column);
    cursor.insertText(text);
    QCoreApplication::processEvents(); // folds are laid again once an edit is whole
}

const char* SCRIPT = "class Shop:\n"            // 1
                     "    def total(self):\n"   // 2
                     "        s = 0\n"          // 3
                     "\n"                       // 4
                     "        return s\n"       // 5
                     "\n"                       // 6
                     "    def name(self):\n"    // 7
                     "        return 'x'\n"     // 8
                     "\n"                       // 9
                     "print(Shop().total())\n"; // 10

} // namespace

TEST(CodeFolding, WhichLinesOpenARegionAndWhereItEnds) {
    struct Case {
        const char* code;
        int line;
        int end; // 0: opens none
    } cases[] = {
        {"def f():\n    return 1\n", 1, 2},
        {"x = 1\ny = 2\n", 1, 0},
        {"if ok:\n\n\n    go()\nstop()\n", 1, 4},      // blank lines inside are passed over
        {"call(\n    a,\n    b,\n)\n", 1, 3},          // a call's indented arguments fold too
        {"def f():\n    a()\n\n\nb()\n", 1, 2},        // blank lines after the region stay out
        {"\n    x\n", 1, 0},                           // a blank line opens nothing
        {"def f():\n\tif x:\n\t\ty()\n\tz()\n", 2, 3}, // tabs count as Python counts them
        {"def last():\n    pass", 1, 2},               // at the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QTextDocument document(QString::fromUtf8(c.code));
        const QTextBlock start = document.findBlockByNumber(c.line - 1);
        EXPECT_EQ(opens_fold_region(start), c.end != 0);
        const QTextBlock end = fold_region_end(start);
        EXPECT_EQ(end.isValid() ? end.blockNumber() + 1 : 0, c.end);
    }
}

TEST(CodeFolding, FoldsFollowTheTextTypedAroundAndInThem) {
    CodeEditor editor;
    editor.setPlainText(QString::fromUtf8(SCRIPT));
    editor.toggle_fold(1); // "def total"
    EXPECT_EQ(shown_lines(editor), lines_from(1, 11, {3, 4, 5}));
    EXPECT_TRUE(editor.is_folded(1));

    type_at(editor, 1, 0, "import json\n"); // above: everything moves down a line
    EXPECT_TRUE(editor.is_folded(2));
    EXPECT_EQ(shown_lines(editor), lines_from(1, 12, {4, 5, 6}));
    type_at(editor, 11, 0, "# the end\n"); // below
    EXPECT_EQ(shown_lines(editor), lines_from(1, 13, {4, 5, 6}));
    type_at(editor, 3, 13, "_price"); // in the folded line itself
    EXPECT_TRUE(editor.is_folded(2));
    EXPECT_EQ(shown_lines(editor), lines_from(1, 13, {4, 5, 6}));

    // The cursor sent into hidden lines opens the fold over them.
    QTextCursor cursor(editor.document()->findBlockByNumber(5));
    editor.setTextCursor(cursor);
    EXPECT_FALSE(editor.is_folded(2));
    EXPECT_EQ(shown_lines(editor), lines_from(1, 13));
}

TEST(CodeFolding, AFoldInsideAnotherKeepsItsStateAndAGoneRegionUnfolds) {
    CodeEditor editor;
    editor.setPlainText(QString::fromUtf8(SCRIPT));
    editor.toggle_fold(1);
    editor.toggle_fold(0); // the class hides all its methods
    EXPECT_EQ(shown_lines(editor), QList<int>({1, 9, 10, 11}));
    editor.toggle_fold(0);
    EXPECT_EQ(shown_lines(editor), lines_from(1, 11, {3, 4, 5}));

    // Its body dedented to the def's own depth, the region is gone and so is the fold.
    editor.toggle_fold(0);
    editor.toggle_fold(0);
    QTextCursor body(editor.document()->findBlockByNumber(2));
    body.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
    body.insertText("    s = 0\n\n    return s\n");
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.is_folded(1));
    EXPECT_EQ(shown_lines(editor), lines_from(1, 11));
}

TEST(CodeFolding, TheMarkerBesideTheLineFoldsAndUnfolds) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* editor = new CodeEditor;
    layout->addWidget(editor->line_number_area());
    layout->addWidget(editor);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->setPlainText(QString::fromUtf8(SCRIPT));
    QWidget* gutter = editor->line_number_area();
    const int line_height = editor->fontMetrics().lineSpacing();
    const QRect first_line = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(6)));
    const QPoint marker(gutter->width() - 4, editor->viewport()->mapTo(&window, first_line.center()).y() -
                                                 gutter->mapTo(&window, QPoint()).y());
    QTest::mouseClick(gutter, Qt::LeftButton, {}, marker);
    EXPECT_TRUE(editor->is_folded(6)) << "line height " << line_height;
    QTest::mouseClick(gutter, Qt::LeftButton, {}, marker);
    EXPECT_FALSE(editor->is_folded(6));
    // A click on the numbers themselves folds nothing.
    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(4, marker.y()));
    EXPECT_FALSE(editor->is_folded(6));
}
