/*
 * Checks how a failed import is turned into advice for the user. This happens in two stages:
 * advise_on_failed_import decides from the error, the script's folder and the standard library,
 * and where it can only answer look_up, advice_after_lookup completes the advice with the result
 * from the package source. That result is passed in as a plain value, so no package source is
 * contacted. The last test checks the addresses under which a source keeps a project and where a
 * user can search it.
 */
#include "packages/missing_module.h"

#include "support/test_home.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = MissingModuleAdvice::Kind;

// Small on purpose: tkinter is the standard module that is missing altogether, while os and json
// appear in the cases where only a part of a module is missing.
const QSet<QString> standard{QStringLiteral("os"), QStringLiteral("tkinter"), QStringLiteral("json")};

} // namespace

// What can be decided from the error, the script's folder and the standard library alone.
TEST(MissingModule, AdviceWithoutThePackageSource) {
    // Holds one package folder and one module file, the two forms a local module can take in the
    // cases below.
    const QTemporaryDir project;
    TestHome::write_at(project.filePath("helpers/__init__.py"), "");
    TestHome::write_at(project.filePath("tools.py"), "x = 1\n");
    const QString folder = project.path();
    // The way a module is missing matters as much as its name: tkinter missing altogether is
    // explained, while os.path.x, a missing part of a module that is there, gets no advice. For
    // the script's own modules the dotted name becomes a relative path, so helpers.io.disk is
    // reported as helpers/io/disk.py, and tools.more as tools/more.py even though tools is a file.
    const struct {
        const char* name;
        // The module, then the name that was not found in it and the file it was loaded from. The
        // last two are empty when the module itself could not be imported.
        FailedImport failed;
        Kind kind;
        const char* package;
        const char* explanation; // {folder}: the project folder
        const char* button;
    } cases[] = {
        {"mapped to a package of another name",
         {"sklearn", {}, {}},
         Kind::install,
         "scikit-learn",
         "The module 'sklearn' comes from the package scikit-learn, which is not installed in Tessellar's "
         "Python "
         "environment.",
         "Install scikit-learn"},
        {"mapped to a package of its own name",
         {"numpy", {}, {}},
         Kind::install,
         "numpy",
         "The module 'numpy' comes from the package numpy, which is not installed in Tessellar's Python "
         "environment.",
         "Install numpy"},
        {"not mapped: the package source is asked",
         {"greetkit", {}, {}},
         Kind::look_up,
         "greetkit",
         "Looking for a package that provides the module 'greetkit'...",
         ""},
        {"standard library missing from this Python",
         {"tkinter", {}, {}},
         Kind::standard_library,
         "",
         "'tkinter' is part of Python's standard library, which the Python that runs the script lacks here; "
         "no "
         "package from the package source provides it.",
         ""},
        {"a missing file of a package of the script's folder",
         {"helpers.io.disk", {}, {}},
         Kind::local_file,
         "",
         "'helpers.io.disk' is not a package: it belongs to the script's own folder ({folder}), where "
         "helpers/io/disk.py is missing.",
         ""},
        {"a submodule under a module file of the script's folder",
         {"tools.more", {}, {}},
         Kind::local_file,
         "",
         "'tools.more' is not a package: it belongs to the script's own folder ({folder}), where "
         "tools/more.py "
         "is missing.",
         ""},
        {"a submodule missing from an installed package", {"os.path.x", {}, {}}, Kind::none, "", "", ""},
        {"a name missing from a file of the script's folder",
         {"tools", "greet", QDir::toNativeSeparators(folder + "/tools.py")},
         Kind::local_file,
         "",
         "'tools' is a file of the script's own folder ({folder}/tools.py), not a package, and it has no "
         "'greet'.",
         ""},
        {"a name missing from an installed module",
         {"json", "nothing", "/usr/lib/python3.11/json/__init__.py"},
         Kind::none,
         "",
         "",
         ""},
        {"no module", {}, Kind::none, "", "", ""},
        // A script can raise any text as a module's name: an option never reaches pip.
        {"a name that is a pip option", {"--index-url=http://127.0.0.1/x", {}, {}}, Kind::none, "", "", ""},
        {"a name with a path in it", {"../secret", {}, {}}, Kind::none, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MissingModuleAdvice advice = advise_on_failed_import(c.failed, folder, standard);
        EXPECT_EQ(advice.kind, c.kind);
        // The module is carried over for every kind, even none, where the other texts stay empty.
        EXPECT_EQ(advice.module, c.failed.module);
        EXPECT_EQ(advice.package, c.package);
        // The temporary folder has a new name on each run, so the table holds a placeholder that
        // is filled in here.
        EXPECT_EQ(advice.explanation, QString(c.explanation).replace("{folder}", folder));
        EXPECT_EQ(advice.button, c.button);
        // The console line takes one of three forms. An install points to the button by its label,
        // with the one argument filling both places marked %1. A pending look-up and no advice
        // print nothing. The other kinds repeat the explanation with a newline.
        if (c.kind == Kind::install) {
            EXPECT_EQ(
                advice.console_line,
                QStringLiteral("Missing package: %1. Use \"Install %1\" in the error panel to install it "
                               "and run again.\n")
                    .arg(c.package));
        } else if (c.kind == Kind::look_up || c.kind == Kind::none) {
            EXPECT_EQ(advice.console_line, "");
        } else {
            EXPECT_EQ(advice.console_line, advice.explanation + "\n");
        }
    }
}

TEST(MissingModule, AdviceOnceThePackageSourceAnswered) {
    // With no script folder and no mapping for greetkit, nothing local can settle the question.
    const MissingModuleAdvice look_up = advise_on_failed_import({"greetkit", {}, {}}, {}, standard);
    // An assertion, because the three answers below are all applied to this one advice and mean
    // nothing if it is of another kind.
    ASSERT_EQ(look_up.kind, Kind::look_up);

    const MissingModuleAdvice found =
        advice_after_lookup(look_up, PackageLookup::found, "https://pypi.org/simple");
    // The answer turns the pending advice into an install of the package already named in it; only
    // now is there a button.
    EXPECT_EQ(found.kind, Kind::install);
    EXPECT_EQ(found.package, "greetkit");
    EXPECT_EQ(found.button, "Install greetkit");

    // Unreachable: the package of the module's own name, as the package check assumes, said as a guess.
    const MissingModuleAdvice guessed = advice_after_lookup(look_up, PackageLookup::unreachable, {});
    EXPECT_EQ(guessed.kind, Kind::install);
    EXPECT_EQ(guessed.button, "Install greetkit");
    EXPECT_EQ(guessed.explanation,
              "The module 'greetkit' most likely comes from the package greetkit; the package "
              "source could not be reached to confirm it.");

    const MissingModuleAdvice unknown = advice_after_lookup(look_up, PackageLookup::not_found, {});
    EXPECT_EQ(unknown.kind, Kind::unknown);
    // Cleared, although the pending advice named greetkit: a package the source does not have must
    // not be offered for installation. The button leads to a search instead, on the public index
    // because the source is empty.
    EXPECT_EQ(unknown.package, "");
    EXPECT_TRUE(unknown.explanation.startsWith("No package is known for the module 'greetkit'."));
    EXPECT_EQ(unknown.button, "Search Package Source");
    EXPECT_EQ(unknown.search_url, "https://pypi.org/search/?q=greetkit");
    EXPECT_EQ(unknown.console_line, "No package is known for the module 'greetkit'. Use \"Search Package "
                                    "Source\" in the error panel to look for it.\n");

    // Advice that needed no look-up stays as it was.
    const MissingModuleAdvice mapped = advise_on_failed_import({"cv2", {}, {}}, {}, standard);
    // The same answer turned a pending look-up into unknown above; here the install button
    // survives, because the package came from the mapping.
    EXPECT_EQ(advice_after_lookup(mapped, PackageLookup::not_found, {}).button, "Install opencv-python");
}

TEST(MissingModule, WhereThePackageSourceKeepsAProjectAndWhereToSearchIt) {
    // In an address the project name is put in lower case and each run of dots, dashes and
    // underscores becomes one dash: Foo_Bar.baz gives foo-bar-baz and Greet--Kit gives greet-kit.
    // Spaces around the source are dropped, and a slash at its end does not double. A web address
    // ends in a slash, a local one does not.
    const struct {
        const char* name;
        const char* source;
        const char* project;
        bool local;
        const char* address;
        const char* search;
    } cases[] = {
        {"pip's default", "", "Foo_Bar.baz", false, "https://pypi.org/simple/foo-bar-baz/",
         "https://pypi.org/search/?q=Foo_Bar.baz"},
        {"the public index with a slash", "https://pypi.org/simple/", "greetkit", false,
         "https://pypi.org/simple/greetkit/", "https://pypi.org/search/?q=greetkit"},
        {"the test index", " https://test.pypi.org/simple ", "a b", false,
         "https://test.pypi.org/simple/a b/", "https://test.pypi.org/search/?q=a%20b"},
        {"a company index", "http://127.0.0.1:8080/simple/", "greetkit", false,
         "http://127.0.0.1:8080/simple/greetkit/", "http://127.0.0.1:8080/simple/"},
        {"a file:// index", "file:///srv/index/simple", "Greet--Kit", true, "/srv/index/simple/greet-kit",
         "file:///srv/index/simple"},
        {"a folder", "/srv/index/simple", "greetkit", true, "/srv/index/simple/greetkit",
         "file:///srv/index/simple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectLocation location = project_location(c.source, c.project);
        EXPECT_EQ(location.local, c.local);
        EXPECT_EQ(location.address, c.address);
        EXPECT_EQ(package_search_address(c.source, c.project), c.search);
    }
}
