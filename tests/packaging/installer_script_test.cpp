/*
 * Tests the Inno Setup script written for a finished build, along with the version, identifier and
 * paths that go with it. One input and the complete script expected from it serve as the base: the
 * script tests change a field or the line ends and check what differs. The last test is about
 * something else, the recorded digest that tells whether a project's source has changed since it
 * was built.
 */
#include "packaging/installer_script.h"

#include "support/test_home.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Computed apart from the program, with Python's uuid.uuid5(uuid.NAMESPACE_URL, ...) over
// "https://www.brelvik.com/products/sales report".
const QString sales_report_id = "ed741c58-922b-5e89-8829-6b53b6ac4c21";

// The Windows paths are plain text that goes into the script; no such folders are needed, so these
// tests run on any system. A filled program_folder marks a one-folder build, an empty one a
// one-file build.
InstallerScriptInput windows_one_folder_input() {
    InstallerScriptInput input;
    input.name = "Sales Report";
    input.version = "2.4.1";
    input.installer_folder = R"(C:\Users\ann\Brelvik\builds\Sales Report\installer)";
    input.executable_path = R"(C:\Users\ann\Brelvik\builds\Sales Report\dist\Sales Report\Sales Report.exe)";
    input.program_folder = R"(C:\Users\ann\Brelvik\builds\Sales Report\dist\Sales Report)";
    return input;
}

// Compared byte for byte, so order, spacing and line ends all count. The last line is ended as
// well.
const QString one_folder_script = QStringLiteral(
    "[Setup]\r\n"
    "AppId={{ed741c58-922b-5e89-8829-6b53b6ac4c21}}\r\n"
    "AppName=Sales Report\r\n"
    "AppVersion=2.4.1\r\n"
    "AppPublisher=www.brelvik.com\r\n"
    "AppPublisherURL=https://www.brelvik.com\r\n"
    "AppSupportURL=https://www.brelvik.com/contact\r\n"
    "DefaultDirName={autopf}\\Brelvik\\Sales Report\r\n"
    "DefaultGroupName=Sales Report\r\n"
    "OutputDir=C:\\Users\\ann\\Brelvik\\builds\\Sales Report\\installer\r\n"
    "OutputBaseFilename=Sales Report_Setup\r\n"
    "Compression=lzma2/ultra64\r\n"
    "SolidCompression=yes\r\n"
    "WizardStyle=modern\r\n"
    "PrivilegesRequired=admin\r\n"
    "UsePreviousAppDir=yes\r\n"
    "CloseApplications=yes\r\n"
    "RestartApplications=no\r\n"
    "SetupLogging=yes\r\n"
    "UninstallDisplayIcon={app}\\Sales Report.exe\r\n"
    "VersionInfoVersion=2.4.1\r\n"
    "VersionInfoCompany=Brelvik\r\n"
    "VersionInfoDescription=Sales Report Installer\r\n"
    "VersionInfoProductName=Sales Report\r\n"
    "\r\n"
    "[Files]\r\n"
    "Source: \"C:\\Users\\ann\\Brelvik\\builds\\Sales Report\\dist\\Sales Report\\*\"; DestDir: \"{app}\"; "
    "Flags: ignoreversion recursesubdirs createallsubdirs\r\n"
    "\r\n"
    "[Icons]\r\n"
    "Name: \"{group}\\Sales Report\"; Filename: \"{app}\\Sales Report.exe\"\r\n"
    "Name: \"{commondesktop}\\Sales Report\"; Filename: \"{app}\\Sales Report.exe\"; Tasks: desktopicon\r\n"
    "\r\n"
    "[Tasks]\r\n"
    "Name: \"desktopicon\"; Description: \"Create a desktop shortcut\"; GroupDescription: \"Additional "
    "icons:\"; Flags: unchecked\r\n"
    "\r\n"
    "[Run]\r\n"
    "Filename: \"{app}\\Sales Report.exe\"; Description: \"Launch Sales Report\"; Flags: nowait postinstall "
    "skipifsilent\r\n");

} // namespace

TEST(InstallerScript, OneFolderBuildInstallsTheWholeProgramFolder) {
    EXPECT_EQ(installer_script_text(windows_one_folder_input(), "\r\n"), one_folder_script);
}

// A one-file build installs the executable alone; every other line stays as it is.
TEST(InstallerScript, OneFileBuildInstallsTheExecutableAlone) {
    InstallerScriptInput input = windows_one_folder_input();
    input.executable_path = R"(C:\Users\ann\Brelvik\builds\Sales Report\dist\Sales Report.exe)";
    // This is what switches to a one-file build; the changed executable path alone would not say
    // so.
    input.program_folder.clear();
    const QStringList lines = installer_script_text(input, "\r\n").split("\r\n");
    const QStringList expected = one_folder_script.split("\r\n");
    // Splitting text whose last line is ended leaves an empty piece at the end, hence one more
    // than the lines. Both counts must hold before the loop indexes the two lists together.
    ASSERT_EQ(lines.size(), 38); // 37 lines, each ended
    ASSERT_EQ(expected.size(), 38);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Counting from 0, this is the Source line below [Files], the one line that differs. It is
        // checked after the loop.
        if (i == 26) continue;
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
    // The star and the two subfolder flags are gone, since there is one file and no folder to
    // walk.
    EXPECT_EQ(lines[26], "Source: \"C:\\Users\\ann\\Brelvik\\builds\\Sales Report\\dist\\Sales Report.exe\"; "
                         "DestDir: \"{app}\"; Flags: ignoreversion");
}

TEST(InstallerScript, LineEndsAreTheOnesGiven) {
    const QString text = installer_script_text(windows_one_folder_input(), "\n");
    EXPECT_FALSE(text.contains('\r'));
    // Works on a copy, because replace changes the string it is called on and the expected script
    // is shared by the tests.
    EXPECT_EQ(text, QString(one_folder_script).replace("\r\n", "\n"));
}

TEST(InstallerScript, EnteredVersionIsTrimmedAndEmptyBecomesOnePointZero) {
    // Blanks are taken off the ends alone: the space inside 1.0 beta stays.
    const struct {
        const char* entered;
        const char* version;
    } cases[] = {
        {"", "1.0"}, {"   ", "1.0"}, {" \t\n", "1.0"}, {"  2.0.3 ", "2.0.3"}, {"1.0 beta", "1.0 beta"}};
    for (const auto& c : cases)
        EXPECT_EQ(installer_version(c.entered), c.version) << c.entered;

    InstallerScriptInput input = windows_one_folder_input();
    input.version = installer_version("   ");
    const QString text = installer_script_text(input, "\n");
    // The line ends around the text make it match a whole line, so a longer version such as 1.0.3
    // would not pass.
    EXPECT_TRUE(text.contains("\nAppVersion=1.0\n"));
    EXPECT_TRUE(text.contains("\nVersionInfoVersion=1.0\n"));
}

TEST(InstallerScript, IdentifierDependsOnlyOnTheNameInAnyLetterCase) {
    // Inno Setup recognises an installed program by this identifier, so it has to stay the same
    // from one version to the next for an update to replace the old program.
    EXPECT_EQ(installer_application_id("Sales Report"), sales_report_id);
    EXPECT_EQ(installer_application_id("SALES report"), sales_report_id);
    // Pinned the same way, over "https://www.brelvik.com/products/tessellar_project".
    EXPECT_EQ(installer_application_id("Tessellar_Project"), "6bb5691f-2716-5c7d-a2d4-7719e2fa8e9d");

    InstallerScriptInput first = windows_one_folder_input();
    InstallerScriptInput second = first;
    second.version = "9.9";
    const QString app_id_line = "AppId={{" + sales_report_id + "}}";
    // Piece 1 is the second line, right after [Setup]. The two inputs differ just in their
    // version, 2.4.1 and 9.9, and must give the same line.
    EXPECT_EQ(installer_script_text(first, "\n").split('\n')[1], app_id_line);
    EXPECT_EQ(installer_script_text(second, "\n").split('\n')[1], app_id_line);
}

TEST(InstallerScript, NameWithSpacesKeepsThemInEveryPath) {
    EXPECT_EQ(installer_folder_path("/b/My App"), "/b/My App/installer");
    EXPECT_EQ(installer_script_path("/b/My App", "My App"), "/b/My App/installer/My App_installer.iss");
    // The _Setup ending has to agree with OutputBaseFilename in the script, or the finished setup
    // program would be looked for under the wrong name.
    EXPECT_EQ(setup_program_path("/b/My App", "My App"), "/b/My App/installer/My App_Setup.exe");
}

TEST(BuiltSourceDigest, OnlyTheRecordedBytesCountAsBuilt) {
    TestHome home;
    const QString build = home.path() + "/builds/app";
    const QString project = home.write_file("work/app.py", "print(1)\n");
    // sha256sum over the same bytes.
    const QByteArray digest = "cc42155088fca5730758db72b2a5bca33112a941dfaa2d43098ec422ce4ea213";
    EXPECT_EQ(file_sha256_hex(project), digest);
    // A file that cannot be read gives no value rather than the digest of empty content.
    EXPECT_EQ(file_sha256_hex(home.path() + "/work/missing.py"), std::nullopt);

    // With nothing to compare against, the source counts as changed.
    EXPECT_TRUE(source_changed_since_build(build, project)); // nothing on record
    record_built_source_digest(build, digest);
    EXPECT_EQ(built_source_digest_path(build), build + "/built_source.sha256");
    EXPECT_FALSE(source_changed_since_build(build, project));

    // Writing the same bytes again gives the file a new time but the same digest, so it does not
    // count as a change.
    home.write_file("work/app.py", "print(1)\n"); // saved again, unchanged
    EXPECT_FALSE(source_changed_since_build(build, project));
    home.write_file("work/app.py", "print(2)\n");
    EXPECT_TRUE(source_changed_since_build(build, project));
    // The record still holds the digest of the first content, so going back to it counts as built
    // again without a new build.
    home.write_file("work/app.py", "print(1)\n"); // edited back
    EXPECT_FALSE(source_changed_since_build(build, project));
    // A record exists by now, but a source that cannot be read cannot match it and counts as
    // changed.
    EXPECT_TRUE(source_changed_since_build(build, home.path() + "/work/missing.py"));
}
