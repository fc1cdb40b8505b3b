/*
 * Pins down the names, paths and texts that go into a Debian package, without running any
 * packaging tool. Table tests turn free user input into a package name and a version that dpkg
 * accepts; the later tests hand a filled LinuxPackageTexts to the text functions and check what
 * comes back. sales_report_texts returns a new value on each call, so a test can change a field
 * for its next case without touching the others.
 */
#include "packaging/linux_package.h"

#include <QStringList>

#include <gtest/gtest.h>

// A run of characters that Debian does not allow becomes one hyphen, and hyphens at the ends are
// dropped: in "Café Menü" the é and the space give one hyphen and the final ü gives none, hence
// "caf-men". "A" would leave a single character, below Debian's minimum of two, so it falls back
// to python-program, while "x1" just passes.
TEST(LinuxPackage, PackageNamesFollowDebiansRules) {
    const struct {
        const char* safe_name;
        const char* package;
    } cases[] = {
        {"Sales Report", "sales-report"},
        {"report.v2", "report.v2"},
        {"my_tool  (draft)", "my-tool-draft"},
        {"C++ Helper", "c++-helper"},
        {"_private script_", "private-script"},
        {"...2024 totals", "2024-totals"},
        {"Café Menü", "caf-men"},
        {"A", "python-program"},
        {"___", "python-program"},
        {"x1", "x1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debian_package_name(QString::fromUtf8(c.safe_name)), c.package) << c.safe_name;
}

// Blank input means the default 1.0, but text without a digit gives nullopt, so a caller can tell
// the two apart. Anything before the first digit is dropped. A colon becomes a dot, "2:1.0" to
// "2.1.0", so it cannot be read as an epoch, and the hyphen of "1.0-" goes because no revision
// follows it.
TEST(LinuxPackage, VersionsStartWithADigitAndHoldOnlyWhatDpkgAccepts) {
    const struct {
        const char* entered;
        std::optional<QString> version;
    } cases[] = {
        {"", "1.0"},         {"   ", "1.0"},           {" 2.0.1 ", "2.0.1"},   {"v1.2", "1.2"},
        {"Version 3", "3"},  {"1.2 beta", "1.2.beta"}, {"1.0~rc1", "1.0~rc1"}, {"2.0-3", "2.0-3"},
        {"2:1.0", "2.1.0"},  {"1.0-", "1.0"},          {"1_0/2", "1.0.2"},     {"beta", std::nullopt},
        {"—", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debian_version(QString::fromUtf8(c.entered)), c.version) << c.entered;
}

TEST(LinuxPackage, FileNamesAndPlaces) {
    EXPECT_EQ(linux_package_folder_path("/b/Sales Report"), "/b/Sales Report/linux-package");
    EXPECT_EQ(linux_package_file_path("/b/Sales Report/linux-package", "sales-report", "1.0", "amd64"),
              "/b/Sales Report/linux-package/sales-report_1.0_amd64.deb");
    EXPECT_EQ(linux_package_maintainer(), "Brelvik <packages@brelvik.com>");
    // The value depends on the machine that runs the test, so only its presence is checked.
    EXPECT_FALSE(build_machine_architecture().isEmpty());
}

namespace {

// The terminal field keeps its default here, and the menu entry test relies on that default being
// true. The name has a space and the package has none, so the expected texts show which of the two
// is used where.
LinuxPackageTexts sales_report_texts() {
    LinuxPackageTexts texts;
    texts.package = "sales-report";
    texts.version = "2.4.1";
    texts.architecture = "amd64";
    texts.name = "Sales Report";
    texts.executable = "Sales Report";
    texts.script = "Sales Report.py";
    texts.depends = "libc6 (>= 2.35), zlib1g (>= 1:1.2.0)";
    texts.installed_size_kib = 31234;
    texts.year = 2026;
    texts.date = "Thu, 17 Dec 2026 18:00:00 +0000";
    return texts;
}

} // namespace

TEST(LinuxPackage, ControlText) {
    LinuxPackageTexts texts = sales_report_texts();
    // The description's further lines start with a space, as the control format demands; without
    // it they would be read as new fields.
    EXPECT_EQ(debian_control_text(texts),
              "Package: sales-report\n"
              "Version: 2.4.1\n"
              "Architecture: amd64\n"
              "Maintainer: Brelvik <packages@brelvik.com>\n"
              "Installed-Size: 31234\n"
              "Depends: libc6 (>= 2.35), zlib1g (>= 1:1.2.0)\n"
              "Section: utils\n"
              "Priority: optional\n"
              "Description: Program built from the Python script Sales Report.py\n"
              " Sales Report was built with PyInstaller by Brelvik Tessellar.\n"
              " It is installed in /opt/sales-report.\n"
              " Start it with the command sales-report.\n");
    // Without dependencies the whole field is left out instead of being written with an empty
    // value.
    texts.depends.clear();
    EXPECT_FALSE(debian_control_text(texts).contains("Depends:"));
}

TEST(LinuxPackage, LauncherNamesTheInstalledProgramByItsAbsolutePath) {
    LinuxPackageTexts texts = sales_report_texts();
    // The quotes hold the path together across its space, exec lets the program take the shell's
    // place, and "$@" passes the arguments on unchanged.
    EXPECT_EQ(launcher_script_text(texts), "#!/bin/sh\nexec '/opt/sales-report/Sales Report' \"$@\"\n");
    // A single quote cannot stand inside single quotes in sh, so the text closes the quotes, adds
    // an escaped quote and opens them again.
    texts.executable = "it's";
    EXPECT_EQ(launcher_script_text(texts), "#!/bin/sh\nexec '/opt/sales-report/it'\\''s' \"$@\"\n");
}

// Exec and Icon carry the bare package name: the command is found through PATH and the icon
// through the icon theme.
TEST(LinuxPackage, MenuEntryOpensATerminalForAConsoleProgramOnly) {
    LinuxPackageTexts texts = sales_report_texts();
    const QString console_entry = "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Sales Report\n"
                                  "Comment=Program built from the Python script Sales Report.py\n"
                                  "Exec=sales-report\n"
                                  "Icon=sales-report\n"
                                  "Terminal=true\n"
                                  "Categories=Utility;\n";
    EXPECT_EQ(desktop_entry_text(texts), console_entry);
    texts.terminal = false;
    EXPECT_EQ(desktop_entry_text(texts), QString(console_entry).replace("Terminal=true", "Terminal=false"));
}

TEST(LinuxPackage, DocumentsAndOverrides) {
    const LinuxPackageTexts texts = sales_report_texts();
    EXPECT_EQ(copyright_text(texts), "Sales Report\n\nCopyright (C) 2026 the author of Sales Report.py.\n\n"
                                     "Packaged with Brelvik Tessellar. The program carries Python and the "
                                     "libraries it uses, each under its own licence.\n");
    // The changelog format is strict about spaces: one before the two dashes and two between the
    // maintainer and the date.
    EXPECT_EQ(changelog_text(texts), "sales-report (2.4.1) unstable; urgency=low\n\n"
                                     "  * Built with Brelvik Tessellar.\n\n"
                                     " -- Brelvik <packages@brelvik.com>  Thu, 17 Dec 2026 18:00:00 +0000\n");
    // Skipping empty parts drops the piece after the last newline, which would fail the prefix
    // check below.
    const QStringList overrides = lintian_overrides_text(texts).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(overrides.isEmpty());
    EXPECT_TRUE(overrides.front().startsWith("# "));
    for (const QString& line : overrides.mid(1))
        EXPECT_TRUE(line.startsWith("sales-report: ")) << line.toStdString();
    EXPECT_TRUE(overrides.contains("sales-report: dir-or-file-in-opt"));
}
