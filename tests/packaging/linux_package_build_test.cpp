/*
 * Tests how a built program folder becomes a .deb: the parsing of dpkg-shlibdeps output on fixed
 * strings, then whole runs of make_linux_package on real folders. Each run fills a LinuxPackageJob
 * with paths, a PATH for the child tools and the package's texts, then judges the returned result
 * together with what is left on disk. The successful run opens its package with dpkg-deb and ar,
 * not with the code under test. The failing run puts a fixture in the place of dpkg-deb.
 */
#include "packaging/linux_package_build.h"

#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Returns standard output alone. A dpkg-deb that cannot start gives an empty string, so the
// failure shows up in the caller's comparison and not here.
QString dpkg_deb_says(const QStringList& arguments) {
    QProcess process;
    process.start("dpkg-deb", arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The key has to match whole: an empty misc:Depends line before it is passed over, and
// shlibs:Pre-Depends=libc6 yields nothing. No output at all also yields an empty value, not an
// error.
TEST(LinuxPackageBuild, DependsLineOfDpkgShlibdeps) {
    const struct {
        const char* output;
        const char* depends;
    } cases[] = {
        {"shlibs:Depends=libc6 (>= 2.35), zlib1g (>= 1:1.2.0)\n", "libc6 (>= 2.35), zlib1g (>= 1:1.2.0)"},
        {"misc:Depends=\nshlibs:Depends=libc6\n", "libc6"},
        {"", ""},
        {"shlibs:Pre-Depends=libc6\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shlibs_depends_value(c.output), c.depends) << c.output;
}

// A small program folder with an ELF executable, a support file, a link and an empty folder, packed
// by the real dpkg-deb: everything arrives under /opt with its mode, owned by root.
TEST(LinuxPackageBuild, PacksTheProgramFolderWithItsModesAndLinks) {
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty()) GTEST_SKIP() << "dpkg-deb is not here";
    TestHome home;
    const QString program = home.path() + "/dist/Tiny Tool";
    // mkpath also makes the parent folders, which QFile::copy below needs because it does not
    // create them.
    QDir().mkpath(program + "/_internal/empty");
    // A real dynamically linked executable gives dpkg-shlibdeps something to find, which is where
    // the "Depends: libc6" checked below comes from. The copy keeps the execute permission.
    ASSERT_TRUE(QFile::copy("/bin/true", program + "/Tiny Tool"));
    home.write_file("dist/Tiny Tool/_internal/data.txt", "data\n");
    // The target is relative, so the link still works after the folder moves to /opt; the listing
    // below expects it unchanged.
    ASSERT_TRUE(QFile::link("data.txt", program + "/_internal/data-link.txt"));

    LinuxPackageJob job;
    job.program_path = program;
    job.icon_path = fixtures_dir() + "/../../resources/icons/python_snake_256.png";
    job.output_folder = home.path() + "/linux-package";
    job.dpkg_deb = QStandardPaths::findExecutable("dpkg-deb");
    job.environment.insert("PATH", "/usr/bin:/bin");
    job.texts.package = "tiny-tool";
    job.texts.version = "1.2";
    job.texts.name = "Tiny Tool";
    job.texts.executable = "Tiny Tool";
    job.texts.script = "Tiny Tool.py";
    job.texts.year = 2026;
    job.texts.date = "Thu, 17 Dec 2026 18:00:00 +0000";
    QStringList steps;
    QString told;
    // Collects the messages flagged as steps apart from the full stream, so that the one can be
    // checked for order and the other against result.steps.
    const LinuxPackageResult result = make_linux_package(job, [&](const QString& text, bool step) {
        if (step) steps << text;
        told += text;
    });
    ASSERT_EQ(result.outcome, ChildOutcome::ok) << result.error.toStdString();
    ASSERT_EQ(result.build.exit_code, 0) << result.build.standard_error.toStdString();
    ASSERT_FALSE(result.package_path.isEmpty()) << result.steps.toStdString();
    // Every step was told as it began, in order, and the progress heard all the result records.
    EXPECT_EQ(steps, (QStringList{"Copying the program\u2026\n",
                                  "Finding library dependencies (dpkg-shlibdeps)\u2026\n",
                                  "Building the package (dpkg-deb)\u2026\n"}));
    EXPECT_EQ(told, result.steps);
    // The architecture between prefix and suffix is left open because it depends on the machine:
    // on amd64 the name ends in _1.2_amd64.deb.
    EXPECT_TRUE(result.package_path.startsWith(job.output_folder + "/tiny-tool_1.2_"));
    EXPECT_TRUE(result.package_path.endsWith(".deb"));
    EXPECT_TRUE(result.steps.contains("Depends: libc6")) << result.steps.toStdString();
    // The staging folder and the partial package are gone.
    EXPECT_EQ(QDir(job.output_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(result.package_path).fileName()});

    // Compressed with xz, which every dpkg reads.
    QProcess members;
    members.start("ar", {"t", result.package_path});
    ASSERT_TRUE(members.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(members.readAllStandardOutput()),
              "debian-binary\ncontrol.tar.xz\ndata.tar.xz\n");
    // Asked for several fields, dpkg-deb prints "Name: value" lines; for a single field it would
    // print the bare value.
    EXPECT_EQ(dpkg_deb_says({"--field", result.package_path, "Package", "Version", "Section"}),
              "Package: tiny-tool\nVersion: 1.2\nSection: utils\n");
    const QString contents = dpkg_deb_says({"--contents", result.package_path});
    // Each line is a regular expression whose .* covers the size and date, which vary between
    // runs.
    for (const char* line : {
             "-rwxr-xr-x root/root .* ./opt/tiny-tool/Tiny Tool\n",
             "-rw-r--r-- root/root .* ./opt/tiny-tool/_internal/data.txt\n",
             "lrwxrwxrwx root/root .* ./opt/tiny-tool/_internal/data-link.txt -> data.txt\n",
             "drwxr-xr-x root/root .* ./opt/tiny-tool/_internal/empty/\n",
             "-rwxr-xr-x root/root .* ./usr/bin/tiny-tool\n",
             "-rw-r--r-- root/root .* ./usr/share/applications/tiny-tool.desktop\n",
             "-rw-r--r-- root/root .* ./usr/share/icons/hicolor/256x256/apps/tiny-tool.png\n",
             "-rw-r--r-- root/root .* ./usr/share/doc/tiny-tool/copyright\n",
             "-rw-r--r-- root/root .* ./usr/share/doc/tiny-tool/changelog.gz\n",
             "-rw-r--r-- root/root .* ./usr/share/lintian/overrides/tiny-tool\n",
         })
        EXPECT_TRUE(contents.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n"
                                                                                    << contents.toStdString();
}

// dpkg-deb fails halfway: the outcome says so and neither a package nor its partial file is left.
TEST(LinuxPackageBuild, AFailedBuildLeavesNoPackage) {
    TestHome home;
    home.write_file("dist/One/One", "#!/bin/sh\n");
    LinuxPackageJob job;
    job.program_path = home.path() + "/dist/One";
    job.output_folder = home.path() + "/linux-package";
    job.dpkg_deb = fixtures_dir() + "/dpkg_deb_fails/dpkg-deb";
    job.environment.insert("PATH", "/usr/bin:/bin");
    job.texts.package = "one";
    job.texts.version = "1.0";
    job.texts.name = "One";
    job.texts.executable = "One";
    job.texts.script = "One.py";
    const LinuxPackageResult result = make_linux_package(job);
    // A tool that ran and failed still counts as ok here. The failure shows in the exit code and
    // the empty package_path, so a caller has to look at those as well.
    EXPECT_EQ(result.outcome, ChildOutcome::ok);
    EXPECT_EQ(result.build.exit_code, 2);
    EXPECT_TRUE(result.package_path.isEmpty());
    EXPECT_TRUE(result.build.standard_error.contains("dpkg-deb: error:"));
    // This also holds when the output folder does not exist, since QDir then lists nothing.
    EXPECT_TRUE(QDir(job.output_folder).entryList(QDir::Files).isEmpty());
}
