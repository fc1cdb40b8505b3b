// Problems marked as the user types, in the real window with the real helper.
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"
#include "ui/status_line.h"

#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The window is started on construction, so a test can type at once. Checking runs on its own
// after an edit, so tests wait for the count label first and read the underlines afterwards.
struct ProblemsFixture : WindowFixture {
    ProblemsFixture() { start(); }
    CodeEditor* editor() { return views().text_area; }
    // A hidden label reads as an empty string whatever text it still holds, so
    // wait_for_count(QString()) means "wait until no problem is shown".
    QString count_text() {
        return views().problem_count_label->isHidden() ? QString() : views().problem_count_label->text();
    }
    // Polls while the event loop runs and returns as soon as the text matches; the 30 seconds are
    // only a ceiling. False means that the count never came.
    bool wait_for_count(const QString& text) {
        return QTest::qWaitFor([&] { return count_text() == text; }, 30000);
    }
    // The wavy underlines as "start-end" character ranges.
    QStringList underlines() {
        // Other kinds of extra selection are skipped. The end is exclusive: a name of two
        // characters at position 7 gives "7-9".
        QStringList ranges;
        for (const QTextEdit::ExtraSelection& selection : editor()->extraSelections())
            if (selection.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                ranges << QStringLiteral("%1-%2")
                              .arg(selection.cursor.selectionStart())
                              .arg(selection.cursor.selectionEnd());
        return ranges;
    }
};

} // namespace

TEST(ProblemMarking, PastedScriptIsMarkedBeforeAnyRunAndF8GoesThere) {
    ProblemsFixture f;
    f.editor()->setFocus();
    f.editor()->insertPlainText(QStringLiteral("import os\n\nprice = 4\nprint(pric * 2)\n"));
    ASSERT_TRUE(f.wait_for_count("2 problems"));
    // "os" is unused; "pric" is undefined on line 4.
    EXPECT_EQ(f.underlines(), QStringList({"7-9", "27-31"}));
    EXPECT_TRUE(f.console_text().isEmpty() || !f.console_text().contains("Traceback"));

    f.editor()->moveCursor(QTextCursor::Start);
    f.action("next_problem")->trigger();
    EXPECT_EQ(f.editor()->textCursor().position(), 7);
    f.action("next_problem")->trigger();
    EXPECT_EQ(f.editor()->textCursor().position(), 27);
    EXPECT_EQ(
        f.app->window().status_line().text(),
        "Line 4: undefined name 'pric' \u2014 'pric' is used here but never defined: check its spelling, or "
        "define or import it first.");
    f.action("previous_problem")->trigger();
    EXPECT_EQ(f.editor()->textCursor().position(), 7);

    // Fixing the name leaves the unused import; removing it leaves nothing to count.
    QTextCursor cursor = f.editor()->textCursor();
    // Position 31 is just behind "pric", so typing "e" turns it into "price" and only the unused
    // import is left.
    cursor.setPosition(31);
    f.editor()->setTextCursor(cursor);
    QTest::keyClicks(f.editor(), "e");
    ASSERT_TRUE(f.wait_for_count("1 problem"));
    f.editor()->setPlainText(QStringLiteral("price = 4\nprint(price * 2)\n"));
    ASSERT_TRUE(f.wait_for_count(QString()));
    EXPECT_TRUE(f.underlines().isEmpty());
}

TEST(ProblemMarking, SyntaxErrorIsExplainedInTheDiagnosisWords) {
    ProblemsFixture f;
    f.editor()->setPlainText(QStringLiteral("for i in range(3):\n    print(i))\n"));
    ASSERT_TRUE(f.wait_for_count("1 problem"));
    // The first line takes 19 characters with its newline. Four spaces and "print(i)" take 12
    // more, so the surplus parenthesis is at 31.
    EXPECT_EQ(f.underlines(), QStringList({"31-32"}));
    f.action("next_problem")->trigger();
    EXPECT_EQ(
        f.app->window().status_line().text(),
        "Line 2: unmatched ')' \u2014 Tessellar detected the exact syntax location shown above. Correct the "
        "reported line, then run Check Syntax again before Run or Build.");
    // Typographic quotes count as the plain ones, as Check Syntax counts them.
    f.editor()->setPlainText(QStringLiteral("print(\u201chello\u201d)\n"));
    ASSERT_TRUE(f.wait_for_count(QString()));
}

TEST(ProblemMarking, AnAnswerAboutAnOlderTextIsDropped) {
    ProblemsFixture f;
    QList<int> counts;
    QObject::connect(f.editor(), &CodeEditor::problems_changed, [&](int count) { counts << count; });
    f.editor()->setPlainText(QStringLiteral("print(undefined_one)\n"));
    f.app->controller().problems.check_now();
    // The text moves on before the helper can answer about the first one.
    f.editor()->setPlainText(QStringLiteral("x = 1\nprint(x)\n"));
    // This wait has a fixed length of 1300 ms because the count may already be 0, and then
    // qWaitFor would return before a late answer about the first text could arrive.
    QTest::qWait(2 * 150 + 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.editor()->problem_count() == 0; }, 30000));
    EXPECT_FALSE(counts.contains(1)) << "the first text's problem was marked on the second";
    // Marks move with the text typed above them.
    f.editor()->setPlainText(QStringLiteral("print(nope)\n"));
    ASSERT_TRUE(f.wait_for_count("1 problem"));
    f.editor()->moveCursor(QTextCursor::Start);
    f.editor()->insertPlainText(QStringLiteral("# note\n"));
    // "nope" stood at 6 to 10, and the inserted comment line is 7 characters long, so the mark
    // must now read 13 to 17.
    EXPECT_EQ(f.underlines(), QStringList({"13-17"}));
}

TEST(ProblemMarking, HoverOverTheUnderlineOrTheLineNumberSaysIt) {
    ProblemsFixture f;
    f.app->window().resize(1200, 800);
    f.editor()->setPlainText(QStringLiteral("total = 1\nprint(totl)\n"));
    ASSERT_TRUE(f.wait_for_count("1 problem"));
    const QString said =
        "Line 2: undefined name 'totl'\n"
        "'totl' is used here but never defined: check its spelling, or define or import it first.";
    QTextCursor on_name(f.editor()->document()->findBlockByNumber(1));
    on_name.setPosition(on_name.position() + 7);
    const QPoint at = f.editor()->cursorRect(on_name).center();
    QHelpEvent over_text(QEvent::ToolTip, at, f.editor()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(f.editor()->viewport(), &over_text);
    EXPECT_EQ(QToolTip::text(), said);

    QWidget* numbers = f.editor()->line_number_area();
    // The two widgets have their own coordinates. Going through global ones gives the height of
    // the same text line within the number area; x = 4 is just inside its left edge.
    const QPoint beside(4, numbers->mapFromGlobal(f.editor()->viewport()->mapToGlobal(at)).y());
    QToolTip::hideText();
    QHelpEvent over_number(QEvent::ToolTip, beside, numbers->mapToGlobal(beside));
    QCoreApplication::sendEvent(numbers, &over_number);
    EXPECT_EQ(QToolTip::text(), said);
}

TEST(ProblemMarking, ALongProblemInTheStatusLineLeavesTheSmallestWindowAsItIs) {
    ProblemsFixture f;
    f.app->window().resize(f.app->window().minimumSize());
    f.editor()->setPlainText(QStringLiteral("x = (1,\n    2\nprint(x)\n"));
    ASSERT_TRUE(f.wait_for_count("1 problem"));
    f.action("next_problem")->trigger();
    QCoreApplication::processEvents();
    // Makes sure the message is long enough to put pressure on the layout; with a short one the
    // width checks below would prove nothing.
    EXPECT_GT(f.app->window().status_line().text().size(), 100);
    EXPECT_LE(f.app->window().minimumSizeHint().width(), f.app->window().minimumSize().width());
    QLabel* count = f.views().problem_count_label;
    // Maps the label's right edge into window coordinates: the count must stay visible and not be
    // pushed out by the message.
    EXPECT_LE(count->mapTo(&f.app->window(), QPoint(count->width(), 0)).x(), f.app->window().width());
}
