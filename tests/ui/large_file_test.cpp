#include "ui/window_fixture.h"

#include "ui/code_editor.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray large_script(int lines) {
    QByteArray text;
    for (int line = 0; line < lines; ++line)
        text += "value_" + QByteArray::number(line) + " = " + QByteArray::number(line) + "  # a comment\n";
    return text;
}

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
