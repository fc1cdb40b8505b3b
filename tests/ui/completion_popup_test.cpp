// The completion list on its own: filtering, choosing, and a new list over an old one.
#include "ui/completion_popup.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(CompletionPopup, NarrowsKeepsTheChoiceAndTakesANewListOverAnOldOne) {
    QWidget parent;
    CompletionPopup popup(&parent);
    const QList<CompletionEntry> names = {
        {"path", "module"}, {"pathsep", "statement"}, {"pardir", "statement"}, {"getcwd", "function"}};
    ASSERT_TRUE(popup.show_entries(names, "pa"));
    EXPECT_EQ(popup.shown_names(), QStringList({"path", "pathsep", "pardir"}));
    popup.move_choice(Qt::Key_Down);
    EXPECT_EQ(popup.chosen_name(), "pathsep");
    EXPECT_EQ(popup.chosen_index(), 1);
    ASSERT_TRUE(popup.filter("PATH")); // case aside; the choice stays while it is shown
    EXPECT_EQ(popup.shown_names(), QStringList({"path", "pathsep"}));
    EXPECT_EQ(popup.chosen_name(), "pathsep");
    popup.move_choice(Qt::Key_Down); // round the end
    EXPECT_EQ(popup.chosen_name(), "path");
    EXPECT_FALSE(popup.filter("pathx"));
    EXPECT_TRUE(popup.isHidden());

    // A shorter list replaces the one whose last entry was chosen.
    ASSERT_TRUE(popup.show_entries(names, ""));
    popup.move_choice(Qt::Key_Up);
    EXPECT_EQ(popup.chosen_name(), "getcwd");
    ASSERT_TRUE(popup.show_entries({{"split", "function"}}, "sp"));
    EXPECT_EQ(popup.shown_names(), QStringList({"split"}));
    EXPECT_EQ(popup.chosen_index(), 0);
}
