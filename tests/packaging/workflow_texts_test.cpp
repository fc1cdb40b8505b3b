/*
 * Pins the texts shown around the step cards and the reading of an environment report. The status
 * line and hover texts are built from plain flags, so those tests compare whole strings. The
 * report tests fill in a list of checks, then ask which packages are missing and whether a build
 * may start; these two answers can differ, because one missing package does not block the build.
 */
#include "packaging/workflow_texts.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

// The flags stand for test, build and zip, in that order. The four calls cover the states in which
// the steps pass one after another.
TEST(WorkflowTexts, StatusLineByFlags) {
    EXPECT_EQ(workflow_status_text(false, false, false),
              "Start here: Step 1 \u2014 Test Program. Complete each step from left to right.");
    EXPECT_EQ(workflow_status_text(true, false, false),
              "\u2713 Step 1 completed   \u2192   Step 2 is ready   \u2192   Step 3 unlocks after building");
    EXPECT_EQ(workflow_status_text(true, true, false),
              "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 is ready");
    EXPECT_EQ(workflow_status_text(true, true, true),
              "\u2713 Step 1 tested   \u2192   \u2713 Step 2 built   \u2192   \u2713 Step 3 ZIP created");
}

// For the build card the first flag is step 1 and the second the requirements. For the zip card
// they are step 2, the requirements and whether the built program is current.
TEST(WorkflowTexts, HoverTextsGiveEveryReasonInOrder) {
    // The Build Program card names the program each system gets.
    const struct {
        OsFamily os;
        QString head;
    } systems[] = {
        {OsFamily::windows,
         "Step 2 \u2014 Build Program\nCreates the Windows program (.exe) and required support files.\n\nStatus: "},
        {OsFamily::linux_other,
         "Step 2 \u2014 Build Program\nCreates the Linux program and required support files.\n\nStatus: "},
    };
    for (const auto& system : systems) {
        const QString& build_head = system.head;
        EXPECT_EQ(build_card_hover_text(true, true, system.os), build_head + "Ready.");
        EXPECT_EQ(build_card_hover_text(true, false, system.os),
                  build_head + "Unavailable: requirements have not passed.");
        // When both reasons apply, they share one sentence, joined by a semicolon, with the
        // missing step before the requirements.
        EXPECT_EQ(build_card_hover_text(false, false, system.os),
                  build_head +
                      "Unavailable: complete Step 1 \u2014 Test Program first; requirements have not passed.");
    }
    const QString zip_head =
        "Step 3 \u2014 Zip It Up!\nPackages the completed program folder into a portable ZIP.\n\nStatus: ";
    EXPECT_EQ(zip_card_hover_text(true, true, true), zip_head + "Ready.");
    EXPECT_EQ(zip_card_hover_text(true, true, false),
              zip_head + "Unavailable: the built program is not current.");
    // Without step 2 the program's age is no reason of its own.
    EXPECT_EQ(zip_card_hover_text(false, false, false),
              zip_head +
                  "Unavailable: complete Step 2 \u2014 Build Program first; requirements have not passed.");
}

// The names are read out of the check's text. "Missing: requests ,  yfinance," is split at the
// commas, the spaces around each name are dropped, and the empty piece after the last comma is
// left out, which gives two names.
TEST(WorkflowTexts, MissingPackagesOfAFailedPackageCheck) {
    EnvironmentReport report;
    report.checks = {{"Python 3", "pass", "Python 3.11", ""},
                     {"Required Python packages", "fail", "Missing: requests ,  yfinance,", "fix"}};
    EXPECT_EQ(missing_packages_of(report), QStringList({"requests", "yfinance"}));
    // The text still lists packages, but only a failed check counts, so a warning gives none.
    report.checks[1].status = "warning";
    EXPECT_TRUE(missing_packages_of(report).isEmpty());
    // A failed check without a list must give nothing, or its sentence would be taken for a
    // package name.
    report.checks[1] = {"Required Python packages", "fail", "All detected packages are installed.", ""};
    EXPECT_TRUE(missing_packages_of(report).isEmpty());
}

// PyInstaller joins the list only where pip could install it, a working Python with pip; there its
// absence alone does not keep the build from starting, since the build offers it first.
TEST(WorkflowTexts, PyInstallerIsOfferedWherePipCanInstallIt) {
    // In the first row PyInstaller fails and the report is still buildable. In the last two rows
    // pip fails as well, so nothing is offered and the build stays blocked.
    const struct {
        const char* name;
        const char* python;
        const char* pip;
        const char* pyinstaller;
        QStringList expected;
        bool buildable;
    } cases[] = {
        {"missing beside a working pip", "pass", "pass", "fail", {"pyinstaller"}, true},
        {"present", "pass", "pass", "pass", {}, true},
        {"no pip", "pass", "fail", "fail", {}, false},
        {"no Python", "fail", "fail", "fail", {}, false},
    };
    for (const auto& c : cases) {
        EnvironmentReport report;
        // The packages check must stay at index 3, because it is replaced by position further
        // down.
        report.checks = {{"Python 3", c.python, "", ""},
                         {"pip", c.pip, "", ""},
                         {"PyInstaller", c.pyinstaller, "", ""},
                         {"Required Python packages", "pass", "All detected packages are installed.", ""}};
        EXPECT_EQ(missing_packages_of(report), c.expected) << c.name;
        EXPECT_EQ(report.buildable(), c.buildable) << c.name;
        // Any other failed check still keeps the build from starting, and its packages come first.
        report.checks[3] = {"Required Python packages", "fail", "Missing: requests", ""};
        // The first row now gives requests, then pyinstaller; the other three give requests alone.
        EXPECT_EQ(missing_packages_of(report), QStringList{"requests"} + c.expected) << c.name;
        EXPECT_FALSE(report.buildable()) << c.name;
    }
}
