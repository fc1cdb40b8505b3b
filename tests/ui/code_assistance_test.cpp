// Completions, call tips and definitions in the real window, from the real helper (jedi).
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/completion_popup.h"
#include "ui/main_window_views.h"
#include "ui/status_line.h"

#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Runs the whole application with the focus in its editor, since the tests work through key
// events. Answers come from a separate helper at a time the tests can't know, so each expectation
// about them is polled with a long limit and not checked at once.
struct AssistFixture : WindowFixture {
    AssistFixture() {
        start();
        editor()->setFocus();
    }
    CodeEditor* editor() { return views().text_area; }
    // Types key by key; "\n" is Enter.
    void type(const QString& keys) {
        // Enter is pressed between the pieces only: "import os\nos.pa" gives two pieces and one
        // Return. Going through real key events lets indentation, pairing and completion react as
        // they do for a user.
        const QStringList lines = keys.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(editor(), Qt::Key_Return);
            QTest::keyClicks(editor(), lines.at(i));
        }
    }
    bool popup_shows(const QString& name) {
        return QTest::qWaitFor(
            [&] {
                // The popup is fetched anew at each poll because there may be none until the first
                // answer arrives.
                const CompletionPopup* popup = editor()->completion_popup();
                return popup && popup->isVisible() && popup->shown_names().contains(name);
            },
            30000);
    }
    // The line counts from 1 and the column from 0, so put_cursor(8, 8) goes to block 7, eight
    // characters in.
    void put_cursor(int line, int column) {
        QTextCursor cursor(editor()->document()->findBlockByNumber(line - 1));
        cursor.setPosition(cursor.position() + column);
        editor()->setTextCursor(cursor);
    }
};

} // namespace

TEST(CodeAssistance, DotOffersTheModulesNamesAndEnterPutsTheChoiceIn) {
    AssistFixture f;
    f.type("import os\nos.pa");
    // This has to be an assertion that stops the test: the lines below use the popup without a
    // null check.
    ASSERT_TRUE(f.popup_shows("path"));
    // Typing narrows the list; the arrows choose; Enter completes the word.
    EXPECT_TRUE(f.editor()->completion_popup()->shown_names().contains("pathsep"));
    EXPECT_FALSE(f.editor()->completion_popup()->shown_names().contains("getcwd"));
    // The loop ends only when "path" is the chosen entry, which relies on the check above that the
    // list contains it. Pressing Down until then keeps the test independent of the order of the
    // entries.
    while (f.editor()->completion_popup()->chosen_name() != "path")
        QTest::keyClick(f.editor(), Qt::Key_Down);
    // The chosen entry's detail comes beside it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto* detail = f.editor()->completion_popup()->findChild<QLabel*>("completion_detail");
            return detail && detail->isVisible() && !detail->text().isEmpty();
        },
        10000));
    QTest::keyClick(f.editor(), Qt::Key_Return);
    EXPECT_EQ(f.editor()->toPlainText(), "import os\nos.path");
    EXPECT_FALSE(f.editor()->completion_popup()->isVisible());
    // Escape closes the list and keeps the text.
    f.type(".jo");
    ASSERT_TRUE(f.popup_shows("join"));
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    EXPECT_FALSE(f.editor()->completion_popup()->isVisible());
    EXPECT_EQ(f.editor()->toPlainText(), "import os\nos.path.jo");
}

TEST(CodeAssistance, CtrlSpaceCompletesModulesKeywordArgumentsAndStringMethods) {
    struct Case {
        const char* typed;
        const char* offered;
    } cases[] = {{"import col", "collections"}, {"open('data.txt', enc", "encoding="}, {"\"\".sp", "split"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a new window, so text or an open list from the case before can't answer
        // for this one.
        AssistFixture f;
        // With pairing on, the editor would add closing quotes and brackets while the text is
        // typed. The cases need the text exactly as written, such as the call in "open('data.txt',
        // enc" that is still open.
        f.editor()->set_auto_pairing(false);
        f.type(QString::fromUtf8(c.typed));
        f.action("show_completions")->trigger();
        EXPECT_TRUE(f.popup_shows(QString::fromUtf8(c.offered)));
    }
}

TEST(CodeAssistance, OpeningBracketClosesItselfAndShowsTheSignatureWithTheCurrentArgument) {
    AssistFixture f;
    f.editor()->setPlainText("def area(width, height):\n    return width * height\n\n\n");
    f.editor()->moveCursor(QTextCursor::End);
    f.type("area(");
    EXPECT_TRUE(f.editor()->toPlainText().endsWith("area()"));
    // call_tip_text() gives the plain signature, while the label's own text carries the markup
    // that underlines the current argument. That is why the two are checked separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.editor()->call_tip_text() == "area(width, height)"; }, 30000));
    const auto* tip = f.editor()->findChild<QLabel*>("call_tip");
    EXPECT_TRUE(tip->text().contains("<b><u>width</u></b>"));
    f.type("3, ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text().contains("<b><u>height</u></b>"); }, 30000));
    // The closing bracket typed over the inserted one ends the call, and the tip goes.
    f.type("4)");
    // The typed bracket replaces the inserted one; otherwise the text would end in "area(3, 4))".
    EXPECT_TRUE(f.editor()->toPlainText().endsWith("area(3, 4)"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.editor()->call_tip_text().isEmpty(); }, 30000));
}

TEST(CodeAssistance, F12JumpsToAFunctionsDefAndCtrlClickDoesTheSame) {
    AssistFixture f;
    f.editor()->setPlainText(
        "import os\n\n\ndef total(prices):\n    return sum(prices)\n\n\nprint(total([1, 2]))\n");
    f.put_cursor(8, 8); // in "total"
    f.action("go_to_definition")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.editor()->textCursor().blockNumber() == 3; }, 30000));
    EXPECT_EQ(f.editor()->textCursor().positionInBlock(), 4);
    EXPECT_EQ(f.app->window().status_line().text(), "Definition at line 4.");

    // The cursor leaves the definition first, so that finding it in block 3 again can only be the
    // work of the click.
    f.put_cursor(1, 0);
    const QRect name = f.editor()->cursorRect(QTextCursor(f.editor()->document()->findBlockByNumber(7)));
    QTest::mouseClick(f.editor()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      name.center() + QPoint(60, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.editor()->textCursor().blockNumber() == 3; }, 30000));
}

TEST(CodeAssistance, ANameFromAModuleIsDescribedBesideTheCursor) {
    AssistFixture f;
    f.editor()->setPlainText("import os\nprint(os.getcwd())\n");
    // Column 11 of "print(os.getcwd())" lies inside "getcwd", which begins at column 9.
    f.put_cursor(2, 11);
    f.action("go_to_definition")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 30000));
    EXPECT_TRUE(QToolTip::text().startsWith("getcwd()"));
    EXPECT_TRUE(QToolTip::text().endsWith("From the module os."));
    EXPECT_EQ(f.editor()->textCursor().blockNumber(), 1); // the cursor stays
}

TEST(CodeAssistance, ACallTypedFasterThanTheAnswersLeavesNoTipBehind) {
    AssistFixture f;
    f.type("price = 4\nprint(price * 2, end=");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.editor()->findChild<QLabel*>("call_tip") &&
                   f.editor()->findChild<QLabel*>("call_tip")->text().contains("<b><u>end");
        },
        30000));
    // Pairing is on here: the second quote and the bracket are typed over the inserted ones, so
    // the text ends in "end='')" with nothing doubled. The call is closed at once, and an answer
    // still on its way must not bring the tip back.
    f.type("'')");
    EXPECT_EQ(f.editor()->toPlainText(), "price = 4\nprint(price * 2, end='')");
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.editor()->call_tip_text().isEmpty(); }, 30000));
}
