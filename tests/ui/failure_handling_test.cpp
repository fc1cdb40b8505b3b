/*
 * Checks how the application reports trouble: an exception that escapes a slot ends in an error
 * box and a log entry, and the startup health check writes its report to the log and shows it on
 * request. A test starts a WindowFixture, drives the window through the event loop, then reads the
 * outcome from the recorded dialog boxes and from the day's log file.
 */
#include "ui/window_fixture.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the file afresh on each call, so it can be polled while the application writes. A log that
// cannot be opened gives an empty string, which makes a contains() check false instead of ending
// the test.
QString todays_log(WindowFixture& f) {
    QFile file(f.workbench().log.log_file_for(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(GlobalExceptionHandler, FailureInACommandIsLoggedAndShown) {
    WindowFixture f;
    f.start();
    // The throw happens inside Qt's event delivery, with no caller in the test to catch it, so
    // only an application-wide handler can turn it into a box.
    QObject::connect(f.button("New"), &QPushButton::clicked,
                     [] { throw OperationFailure("KeyError", "'missing'"); });
    QTest::mouseClick(f.button("New"), Qt::LeftButton); // through the event loop, as a user clicks
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Unexpected Error");
    // The box carries the message alone; the type name, KeyError, is expected only in the log.
    EXPECT_EQ(f.dialogs.boxes[0].text, "An unexpected error was recorded in:\n" +
                                           QDir::toNativeSeparators(f.workbench().paths.logs_dir) +
                                           "\n\n'missing'");
    const QString log = todays_log(f);
    EXPECT_TRUE(log.contains("] Unhandled application error\nKeyError: 'missing'\n"));
    EXPECT_TRUE(f.window().isVisible());
}

TEST(StartupHealthCheck, RunsLateWithoutADialogAndLogsItsReport) {
    WindowFixture f;
    f.start();
    EXPECT_FALSE(todays_log(f).contains("Startup health check"));
    // qWaitFor keeps the event loop running, which the delayed check needs in order to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return todays_log(f).contains("Startup health check"); }, 15000));
    EXPECT_TRUE(todays_log(f).contains("PASS - Settings folder is writable\n"
                                       "FAIL - Python interpreter was not detected\n"));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(StartupHealthCheck, HelpMenuShowsTheReport) {
    WindowFixture f;
    f.home.set_search_path(fixtures_dir() + "/python_on_path");
    f.start();
    // A directory takes the name of the write probe, so no file can be opened there and the folder
    // counts as not writable, whatever rights the tests run with.
    QDir().mkpath(f.workbench().paths.settings_dir + "/.write_test.tmp");
    // Start-up's own run must be over and logged before the menu is used, so that the box belongs
    // to the menu action.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !f.app->controller().health.running() && todays_log(f).contains("Startup health check");
        },
        15000));
    f.action("startup_health_summary:dialog")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.dialogs.boxes.isEmpty(); }, 15000));
    EXPECT_EQ(f.dialogs.boxes[0].title, "Startup Health Check");
    const QString text = f.dialogs.boxes[0].text;
    // The text after the colon is the reason for the failure, so only the fixed part is compared.
    EXPECT_TRUE(text.startsWith("Startup Health Check\n================================================\n"
                                "PASS - Application data folders are available\n"
                                "FAIL - Settings folder is not writable: "));
    EXPECT_TRUE(text.contains("\nPASS - Python interpreter detected\n\n"));
    EXPECT_TRUE(text.endsWith("\n\nReview the failed items before commercial release testing."));
}
