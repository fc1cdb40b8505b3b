#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"
#include "ui/widget_factory.h"

#include <QFontInfo>
#include <QPushButton>

#include <gtest/gtest.h>

// scripts/bootstrap installs the stand-ins for the Windows fonts; where those are missing, the window
// is drawn with the stand-ins rather than the wider platform fonts.
TEST(Fonts, TheInstalledStandInsReplaceMissingWindowsFonts) {
    if (QFontInfo(QFont(QStringLiteral("Segoe UI"))).exactMatch()) GTEST_SKIP() << "Segoe UI is installed";
    const QFont label = ui_font(9, true);
    EXPECT_EQ(QFontInfo(label).family(), "Carlito");
    EXPECT_TRUE(label.bold());
    EXPECT_EQ(label.pointSize(), 9);
    const QFont code = code_font(10);
    EXPECT_EQ(QFontInfo(code).family(), "Inconsolata");
    EXPECT_TRUE(QFontInfo(code).fixedPitch());

    WindowFixture f;
    f.start();
    EXPECT_EQ(QFontInfo(f.window().commands().button("new_file")->font()).family(), "Carlito");
    EXPECT_EQ(QFontInfo(f.views().text_area->font()).family(), "Inconsolata");
    EXPECT_EQ(QFontInfo(f.views().output_area->font()).family(), "Inconsolata");
}
