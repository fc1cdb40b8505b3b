/*
 * Checks how the assets folder is picked from an ordered list of candidate folders, using real
 * directories inside a TestHome. Both the order of the candidates and the two accepted folder
 * names affect the choice.
 */
#include "app/assets_dir.h"

#include "support/test_home.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(AssetsDir, FirstCandidateWithAnAssetsFolder) {
    TestHome home;
    const QString first = home.path() + "/first";
    const QString second = home.path() + "/second";
    QDir().mkpath(first);
    QDir().mkpath(second + "/Assets");
    // The empty candidate is skipped, and so is the first folder, which exists but holds no assets
    // folder.
    EXPECT_EQ(application_assets_dir({"", first, second}), second + "/Assets");

    QDir().mkpath(second + "/v3.1.4_Assets");
    // Within one candidate the versioned name wins over plain Assets.
    EXPECT_EQ(application_assets_dir({first, second}), second + "/v3.1.4_Assets");

    QDir().mkpath(first + "/Assets");
    // The order of candidates counts for more than the name: plain Assets in the first beats the
    // versioned folder in the second.
    EXPECT_EQ(application_assets_dir({first, second}), first + "/Assets");
}

TEST(AssetsDir, NoneFoundNamesAMissingFolderInTheFirstCandidate) {
    TestHome home;
    EXPECT_EQ(application_assets_dir({home.path(), home.path() + "/other"}), home.path() + "/v3.1.4_Assets");
    // With no candidates at all the path falls back to the current folder, so the result is never
    // empty.
    EXPECT_EQ(application_assets_dir({}), QDir::current().filePath("v3.1.4_Assets"));
}

TEST(AssetsDir, CandidatesOfThisBinary) {
    EXPECT_EQ(assets_base_candidates("/opt/tessellar/bin"),
              (QStringList{"/opt/tessellar/bin", "/opt/tessellar/share/tessellar"}));
}
