#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

QByteArray large_script(int lines) {
    QByteArray text;
    for (int line = 0; line < lines; ++line)
        text += "value_" + QByteArray::number(line) + " = " + QByteArray::number(line) + "  # a comment\n";
    return text;
}

// The real window with a large script on disk, opened and still arriving.
struct LoadingFixture : WindowFixture {
    const QByteArray script = large_script(40000);
    QString path;

    LoadingFixture() {
        path = home.write_file("big.py", script);
        start();
        app->controller().files.open_path(path);
        EXPECT_TRUE(editor()->loading());
    }
    CodeEditor* editor() { return views().text_area; }
    void wait_for_load() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor()->loading(); }, 10000));
    }
};

} // namespace

// A large file arrives in steps so the window keeps painting; nothing may see half of it.
TEST(LargeFile, OpensInStepsAndIsSavedWhole) {
    WindowFixture f;
    const QByteArray script = large_script(40000);
    const QString path = f.home.write_file("big.py", script);
    f.start();
    CodeEditor* editor = f.views().text_area;

    f.app->controller().files.open_path(path);
    EXPECT_TRUE(editor->loading());
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_FALSE(f.workbench().project_dirty);
    EXPECT_EQ(f.workbench().current_file, path);

    // Saving while it arrives writes the whole text.
    f.home.write_file("big.py", "overwritten\n");
    ASSERT_TRUE(f.app->controller().files.save_file());
    EXPECT_EQ(TestHome::read_file(path), script);
    EXPECT_FALSE(editor->loading());

    f.app->controller().files.open_path(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->loading(); }, 10000));
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(script));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_FALSE(editor->document()->isUndoAvailable());
    EXPECT_FALSE(f.workbench().project_dirty);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.views().editor_stats_label->text().contains("Total lines: 40000"); }, 5000));
}

// Keys typed while the file arrives go in once it is whole, where the user put the cursor, as typed:
// the project counts as changed, and Undo takes them out again but never the file.
TEST(LargeFile, KeysTypedWhileItArrivesGoInAtTheCursor) {
    const struct {
        const char* how_it_ends;
        bool saved_while_loading;
    } cases[] = {{"the load ends", false}, {"Save during the load", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how_it_ends);
        LoadingFixture f;
        QTextCursor third_line(f.editor()->document()->findBlockByNumber(2));
        f.editor()->setTextCursor(third_line);
        QTest::keyClicks(f.editor(), "x = 1");
        QTest::keyClick(f.editor(), Qt::Key_Return);
        ASSERT_TRUE(f.editor()->loading());

        QString expected = QString::fromUtf8(f.script);
        expected.insert(third_line.position(), "x = 1\n");
        if (c.saved_while_loading) {
            ASSERT_TRUE(f.app->controller().files.save_file());
            EXPECT_EQ(TestHome::read_file(f.path), expected.toUtf8());
        } else {
            f.wait_for_load();
        }
        EXPECT_EQ(f.editor()->toPlainText(), expected);
        EXPECT_EQ(f.workbench().project_dirty, !c.saved_while_loading);
        EXPECT_FALSE(f.editor()->isReadOnly());
        while (f.editor()->document()->isUndoAvailable())
            f.editor()->undo();
        EXPECT_EQ(f.editor()->toPlainText(), QString::fromUtf8(f.script));
    }
}

// While it arrives the status line counts it in, and afterwards shows what it showed before.
TEST(LargeFile, StatusLineCountsTheLoad) {
    WindowFixture f;
    const QString path = f.home.write_file("big.py", large_script(40000));
    f.start();
    QLabel* status = f.views().status_bar;
    const QString before = status->text();
    CodeEditor* editor = f.views().text_area;
    f.app->controller().files.open_path(path);
    EXPECT_TRUE(f.views().editor_watermark->isHidden()); // a text is arriving, not an empty editor
    QStringList shown{status->text()};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (shown.last() != status->text()) shown << status->text();
            return !editor->loading();
        },
        10000));
    if (shown.last() != status->text()) shown << status->text();

    ASSERT_GE(shown.size(), 2) << shown.join('\n').toStdString(); // counts, then the end
    EXPECT_EQ(shown.takeLast(), before);
    const QRegularExpression loading(QString::fromUtf8("^Loading big\\.py\u2026 (\\d+)%$"));
    int last_percent = -1;
    for (const QString& text : shown) {
        const QRegularExpressionMatch match = loading.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_GT(match.captured(1).toInt(), last_percent);
        last_percent = match.captured(1).toInt();
    }
    EXPECT_LT(last_percent, 100);
}
