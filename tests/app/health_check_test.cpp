/*
 * Runs the startup checks against a TestHome and compares the reports they produce. Three checks
 * run in a fixed order: data folders, a trial write in the settings folder, and the interpreter.
 * The last is a callback handed in by the caller, so the tests need no Python. A failure becomes a
 * line in the report and does not stop the checks after it.
 */
#include "app/health_check.h"

#include "support/test_home.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Heading shared by the expected reports. The lines after it are joined by line breaks, with none
// at the end.
const QString HEAD = "Startup Health Check\n" + QString(48, '=') + "\n";

} // namespace

TEST(StartupHealthCheck, AllPass) {
    TestHome home;
    const HealthReport report = run_startup_health_checks(home.paths(), [] { return true; });
    EXPECT_TRUE(report.all_passed());
    EXPECT_EQ(report.text(), HEAD + "PASS - Application data folders are available\n"
                                    "PASS - Settings folder is writable\n"
                                    "PASS - Python interpreter detected");
    EXPECT_TRUE(report.dialog_text().endsWith("\n\nNo blocking problems found."));
    // The trial file must be removed again after a successful check.
    EXPECT_FALSE(QFileInfo::exists(home.paths().settings_dir + "/.write_test.tmp"));
}

TEST(StartupHealthCheck, UnwritableSettingsFolder) {
    TestHome home;
    // Root is not stopped by permissions: a folder standing where the test file goes fails the write.
    QDir().mkpath(home.paths().settings_dir + "/.write_test.tmp");
    const HealthReport report = run_startup_health_checks(home.paths(), [] { return true; });
    // The checks are addressed by index below, so their number has to be certain first.
    ASSERT_EQ(report.checks.size(), 3);
    // The settings folder itself exists, so the folder check passes and just the trial write
    // fails.
    EXPECT_TRUE(report.checks[0].passed);
    EXPECT_FALSE(report.checks[1].passed);
    EXPECT_TRUE(report.checks[1].text.startsWith("Settings folder is not writable: "));
    EXPECT_TRUE(report.checks[1].text.contains(".write_test.tmp"));
    EXPECT_TRUE(report.checks[2].passed);
    EXPECT_TRUE(
        report.dialog_text().endsWith("\n\nReview the failed items before commercial release testing."));
}

TEST(StartupHealthCheck, EveryCheckRunsAfterAFailure) {
    TestHome home;
    // Without the data folders both the first and the second check must fail, while the probed
    // flag shows that the third still ran.
    home.write_file("Documents", "a file where the data folders must go");
    bool probed = false;
    const HealthReport report = run_startup_health_checks(home.paths(), [&] {
        probed = true;
        return false;
    });
    EXPECT_TRUE(probed);
    ASSERT_EQ(report.checks.size(), 3);
    EXPECT_TRUE(report.checks[0].text.startsWith("Application data folders: "));
    EXPECT_TRUE(report.checks[1].text.startsWith("Settings folder is not writable: "));
    // Just the last line is compared in full, as the two before it end in the details of their
    // failures.
    EXPECT_EQ(report.text().split('\n').last(), "FAIL - Python interpreter was not detected");
    EXPECT_FALSE(report.all_passed());
}

TEST(StartupHealthCheck, NoInterpreterOnlyFailsTheThirdCheck) {
    TestHome home;
    const HealthReport report = run_startup_health_checks(home.paths(), [] { return false; });
    EXPECT_EQ(report.text(), HEAD + "PASS - Application data folders are available\n"
                                    "PASS - Settings folder is writable\n"
                                    "FAIL - Python interpreter was not detected");
}
