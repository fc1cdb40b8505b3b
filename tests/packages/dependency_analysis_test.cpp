/*
 * Checks how a script's imports become a report, and the texts and pip command used when packages
 * are to be installed. The report cases go through one helper that supplies a fixed two-name
 * standard library and answers the module search from a list, so the results depend on the test's
 * own data and not on what the machine has installed. Expected texts are compared whole, which
 * makes column widths, blank lines and final newlines part of the contract. The remaining tests
 * call the text and command builders directly with literal input.
 */
#include "packages/dependency_analysis.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

// Written out here rather than taken from the code under test, so a changed wording there fails
// the comparison. The header opens every expected report; the preamble follows it only when there
// are imports to list.
const QString header = QStringLiteral("--- Required Python Package Check ---\n");
const QString preamble = QStringLiteral(
    "Looking for Python import statements in the current editor script.\n"
    "This checks whether required Python packages are already installed for this Python environment.\n"
    "\nImports found:\n");

// An empty error means the module list is what gets reported. The search lambda holds a reference
// to the caller's installed list, so it must not be called after this function returns.
DependencyReport report_for(const QStringList& modules, const QStringList& installed,
                            const QString& error = {}) {
    const QSet<QString> standard{QStringLiteral("json"), QStringLiteral("os")};
    return dependency_report({modules, error}, standard,
                             [&installed](const QString& module) { return installed.contains(module); });
}

} // namespace

TEST(DependencyAnalysis, ReportSortsModulesAndMapsMissingOnesToPackages) {
    // PIL and a module literally named Pillow both need Pillow: one package, named once.
    const DependencyReport report =
        report_for({"PIL", "Pillow", "bs4", "json", "local_helper", "os", "requests", "yaml"}, {"requests"});
    // The eight modules split into two standard ones, one installed and five missing. PIL and
    // Pillow fall together, so the five give four packages. The pip line is sorted by package name
    // in code point order, which puts the capitals first: PyYAML stands before beautifulsoup4
    // although bs4 comes before yaml above.
    EXPECT_EQ(report.text, header + preamble +
                               "  PIL                missing - pip package likely: Pillow\n"
                               "  Pillow             missing - pip package likely: Pillow\n"
                               "  bs4                missing - pip package likely: beautifulsoup4\n"
                               "  json               standard library\n"
                               "  local_helper       missing - pip package likely: local_helper\n"
                               "  os                 standard library\n"
                               "  requests           installed\n"
                               "  yaml               missing - pip package likely: PyYAML\n"
                               "\n"
                               "Missing Python packages detected from the import statements above:\n"
                               "  pip install Pillow PyYAML beautifulsoup4 local_helper\n");
    // The list holds the same names in the same order as the pip line, so the text and the install
    // step cannot disagree.
    EXPECT_EQ(report.missing_packages, (QStringList{"Pillow", "PyYAML", "beautifulsoup4", "local_helper"}));
}

TEST(DependencyAnalysis, StandardLibraryComesBeforeTheModuleSearch) {
    // A module that the search would also find still reads as standard.
    const DependencyReport report = report_for({"os", "requests"}, {"os", "requests"});
    // With nothing missing, one closing sentence takes the place of the pip section.
    EXPECT_EQ(report.text, header + preamble +
                               "  os                 standard library\n"
                               "  requests           installed\n"
                               "\nAll detected third-party packages appear to be installed.\n");
    EXPECT_TRUE(report.missing_packages.isEmpty());
}

TEST(DependencyAnalysis, NothingToReportBeyondTheHeader) {
    const QString syntax_error = QStringLiteral("Syntax error: fix code before dependency analysis.");
    // Both cases pass an empty module list, so the error alone decides which sentence follows the
    // header. The preamble is left out in both.
    const struct {
        const char* name;
        QString error;
        QString text;
    } cases[] = {
        {"syntax error", syntax_error, header + syntax_error + "\n"},
        {"no imports", {}, header + "No import statements found.\n"},
    };
    for (const auto& c : cases) {
        const DependencyReport report = report_for({}, {}, c.error);
        EXPECT_EQ(report.text, c.text) << c.name;
        EXPECT_TRUE(report.missing_packages.isEmpty()) << c.name;
    }
}

TEST(DependencyAnalysis, StatusLinesPadTheNameToEighteenCharacters) {
    // A line is two spaces, the name padded to 18, one more space and the status. For "os" that
    // makes 16 + 1 = 17 spaces after the name. A name of 18 or more is neither cut nor padded and
    // keeps just the one space. The U+20000 name needs 17 + 1 = 18 spaces; counting UTF-16 units
    // would give 17 and shift the column.
    const struct {
        QString module;
        QString line;
    } cases[] = {
        {"os", "  os                 standard library"},
        {"seventeen_chars_x", "  seventeen_chars_x  standard library"},
        {"eighteen_chars_xyz", "  eighteen_chars_xyz standard library"},
        {"a_much_longer_module_name", "  a_much_longer_module_name standard library"},
        // Counted in characters, not UTF-16 units: U+20000 is one character of two units.
        {QString::fromUcs4(U"\U00020000"),
         QString::fromUcs4(U"  \U00020000                  standard library")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module_status_line(c.module, "standard library"), c.line);
}

TEST(DependencyAnalysis, StandardLibraryFallsBackToNineteenNames) {
    // An empty set stands for having no list from Python, and selects the built-in names.
    const QSet<QString> fallback = standard_library_modules({});
    EXPECT_EQ(fallback.size(), 19);
    for (const char* name : {"os", "tkinter", "subprocess", "statistics"})
        EXPECT_TRUE(fallback.contains(name)) << name;
    // A list that is not empty replaces the fallback instead of being merged with it: two names go
    // in and exactly two come back.
    EXPECT_EQ(standard_library_modules({"zlib", "os"}), (QSet<QString>{"zlib", "os"}));
}

TEST(DependencyAnalysis, InstallQuestionListsPackagesAndSource) {
    EXPECT_EQ(install_question_text({"beautifulsoup4", "yfinance"}, "https://pypi.org/simple"),
              "Tessellar found components required by this project:\n\n"
              "\u2022 beautifulsoup4\n\u2022 yfinance\n\n"
              "Source:\nhttps://pypi.org/simple\n\n"
              "Press Yes and Tessellar will install them for you.");
    // An empty source is shown in words, so the Source heading is never left without a line under
    // it.
    EXPECT_EQ(install_question_text({"numpy"}, {}), "Tessellar found components required by this project:\n\n"
                                                    "\u2022 numpy\n\n"
                                                    "Source:\nPython default package source\n\n"
                                                    "Press Yes and Tessellar will install them for you.");
}

TEST(DependencyAnalysis, PipCommandNamesTheSourceOnlyWhenThereIsOne) {
    // Unsorted and with a duplicate on purpose: both commands below must name each package once,
    // in code point order, so Pillow precedes yfinance.
    const QStringList packages = {"yfinance", "Pillow", "yfinance"};
    EXPECT_EQ(pip_install_command({"/usr/bin/python3"}, packages, "https://mirror.example/simple"),
              (QStringList{"/usr/bin/python3", "-m", "pip", "install", "--index-url",
                           "https://mirror.example/simple", "Pillow", "yfinance"}));
    // The interpreter may be several words, and its own arguments stay ahead of -m. With no source
    // the --index-url pair disappears as a whole, since the option without a value would swallow
    // the next argument.
    EXPECT_EQ(pip_install_command({"C:\\Windows\\py.exe", "-3"}, packages, {}),
              (QStringList{"C:\\Windows\\py.exe", "-3", "-m", "pip", "install", "Pillow", "yfinance"}));
}

TEST(DependencyAnalysis, ConsoleTextsAroundTheInstall) {
    EXPECT_EQ(install_start_text({"/usr/bin/python3", "-m", "pip", "install", "numpy"}),
              "\n--- Installing Required Components ---\n/usr/bin/python3 -m pip install numpy\n\n");
    // The messages heading depends on the error stream alone and brings its own leading newline,
    // which makes the blank line after "Done". When both streams are empty nothing is printed, not
    // even the heading.
    const struct {
        const char* out;
        const char* err;
        const char* text;
    } cases[] = {
        {"", "", ""},
        {"Done\n", "", "Done\n"},
        {"", "WARNING: x\n", "\n--- Installer messages ---\nWARNING: x\n"},
        {"Done\n", "ERROR: y\n", "Done\n\n--- Installer messages ---\nERROR: y\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(install_output_text(c.out, c.err), c.text) << c.out << c.err;
    EXPECT_EQ(install_failure_text("[Errno 2] No such file or directory: 'python3'"),
              "\n[Component installation failed] [Errno 2] No such file or directory: 'python3'\n");
}
