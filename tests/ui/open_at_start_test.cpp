#include "ui/window_fixture.h"

#include "app/workbench.h"

#include <gtest/gtest.h>

// `tessellar FILE` opens the file as Open would; a second file is named and left.
TEST(OpenAtStart, FirstFileOpensOthersAreNamed) {
    WindowFixture f;
    f.start();
    const QString script = f.home.write_file("projects/report.py", "print('report')\n");
    const QString other = f.home.write_file("projects/other.py", "print('other')\n");
    f.app->open_at_start({script, other});
    EXPECT_EQ(f.workbench().current_file, script);
    EXPECT_TRUE(f.console_text().contains("Opened: " + script + "\n"));
    EXPECT_TRUE(
        f.console_text().endsWith("Only one script is opened at a time; not opened: " + other + "\n"));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// A file that is not there gets Open's message and leaves the project empty.
TEST(OpenAtStart, MissingFileShowsOpensMessage) {
    WindowFixture f;
    f.start();
    f.app->open_at_start({f.home.path() + "/projects/gone.py"});
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].title, "Error");
    EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith("Could not open file:\n"))
        << f.dialogs.boxes[0].text.toStdString();
}
