#include "ui/real_build_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct ToolSaid {
    int exit_code = -1;
    QString output;
};

ToolSaid tool_says(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(300000)) return {-1, program + " did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

} // namespace

// A console program built one-folder by the real PyInstaller, packed by Linux Package (.deb) through
// the menu: dpkg-deb reads the package back, lintian finds no error, and the program runs from the
// package unpacked into a throw-away root.
TEST(RealLinuxPackage, BuiltProgramBecomesAPackageThatRunsFromAnUnpackedRoot) {
    REQUIRE_REAL_PYINSTALLER();
    RealBuildFixture f("Sales Report.py",
                       "import csv, io\n\nrows = list(csv.reader(io.StringIO('a,b\\n1,2\\n')))\n"
                       "print('rows', len(rows))\n");
    f.dialogs.queue(false); // "Build type": console
    f.dialogs.queue(false); // the summary
    ASSERT_TRUE(f.build_until_checked(1)) << f.console_text().toStdString();
    ASSERT_EQ(f.verdicts, QList<CheckVerdict>{CheckVerdict::passed}) << f.console_text().toStdString();

    f.dialogs.boxes.clear();
    f.dialogs.queue("1.0");
    f.run("build_linux_package");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 300000));
    const QString folder = f.build_folder() + "/linux-package";
    const QString architecture = tool_says("dpkg", {"--print-architecture"}).output.trimmed();
    const QString package = folder + "/sales-report_1.0_" + architecture + ".deb";
    ASSERT_TRUE(QFileInfo(package).isFile()) << f.console_text().toStdString();
    ASSERT_FALSE(f.dialogs.boxes.isEmpty());
    EXPECT_EQ(f.dialogs.boxes.last().kind, "information") << f.console_text().toStdString();
    EXPECT_TRUE(f.console_text().endsWith("\nPackage created:\n" + package + "\n"));

    // The control fields: Depends comes from dpkg-shlibdeps and names the C library at least.
    const ToolSaid info = tool_says("dpkg-deb", {"--info", package});
    ASSERT_EQ(info.exit_code, 0) << info.output.toStdString();
    for (const QString& field :
         {QString(" Package: sales-report\n"), QString(" Version: 1.0\n"),
          " Architecture: " + architecture + "\n", QString(" Maintainer: Brelvik <packages@brelvik.com>\n"),
          QString(" Section: utils\n"), QString(" Priority: optional\n"),
          QString(" Description: Program built from the Python script Sales Report.py\n")})
        EXPECT_TRUE(info.output.contains(field)) << field.toStdString() << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression(" Depends: .*libc6 \\(>= [0-9.]+\\)")))
        << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression(" Installed-Size: [1-9][0-9]+\n")));

    // The files, their modes and owners: everything belongs to root, whoever built it.
    const ToolSaid contents = tool_says("dpkg-deb", {"--contents", package});
    ASSERT_EQ(contents.exit_code, 0);
    for (const char* line :
         {"^-rwxr-xr-x root/root .* \\./opt/sales-report/Sales Report$",
          "^-rw-r--r-- root/root .* \\./opt/sales-report/_internal/base_library\\.zip$",
          "^-rwxr-xr-x root/root .* \\./usr/bin/sales-report$",
          "^-rw-r--r-- root/root .* \\./usr/share/applications/sales-report\\.desktop$",
          "^-rw-r--r-- root/root .* \\./usr/share/icons/hicolor/256x256/apps/sales-report\\.png$",
          "^-rw-r--r-- root/root .* \\./usr/share/doc/sales-report/copyright$"})
        EXPECT_TRUE(contents.output.contains(QRegularExpression(line, QRegularExpression::MultilineOption)))
            << line << "\n"
            << contents.output.left(3000).toStdString();
    for (const QString& entry : contents.output.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(entry.contains(" root/root ")) << entry.toStdString();

    // lintian, where it is installed: no errors; its warnings are printed for the record.
    if (!QStandardPaths::findExecutable("lintian").isEmpty()) {
        const ToolSaid lint = tool_says("lintian", {"--tag-display-limit", "0", package});
        QStringList errors;
        for (const QString& finding : lint.output.split('\n', Qt::SkipEmptyParts)) {
            if (finding.startsWith("E: ")) errors << finding;
            if (finding.startsWith("W: ")) std::fprintf(stderr, "lintian %s\n", qPrintable(finding));
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    // Unpacked into a throw-away root: the launcher names the installed program by its absolute
    // path, and the program runs from the root with nothing of the workbench's environment.
    QTemporaryDir root;
    ASSERT_EQ(tool_says("dpkg-deb", {"-x", package, root.path()}).exit_code, 0);
    EXPECT_EQ(TestHome::read_file(root.path() + "/usr/bin/sales-report"),
              "#!/bin/sh\nexec '/opt/sales-report/Sales Report' \"$@\"\n");
    EXPECT_TRUE(TestHome::read_file(root.path() + "/usr/share/applications/sales-report.desktop")
                    .contains("\nExec=sales-report\nIcon=sales-report\nTerminal=true\n"));
    QProcess started;
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.setProcessEnvironment(QProcessEnvironment());
    started.setWorkingDirectory(root.path());
    started.start(root.path() + "/opt/sales-report/Sales Report");
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(started.readAll()), "rows 2\n");
    EXPECT_EQ(started.exitCode(), 0);
    // The launcher itself, in a mount namespace of its own where the root's /opt stands at /opt, as
    // after an installation; skipped where the machine allows no such namespace.
    const ToolSaid launched = tool_says(
        "unshare", {"-rm", "sh", "-c", "mount --bind \"$1/opt\" /opt && exec \"$1/usr/bin/sales-report\"",
                    "sh", root.path()});
    if (launched.exit_code == 0 || launched.output.contains("rows"))
        EXPECT_EQ(launched.output, "rows 2\n");
    else
        std::fprintf(stderr, "launcher not started: no mount namespace here (%s)\n",
                     qPrintable(launched.output));
    // The desktop entry passes the freedesktop checker where it is installed.
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        const ToolSaid valid = tool_says("desktop-file-validate",
                                         {root.path() + "/usr/share/applications/sales-report.desktop"});
        EXPECT_EQ(valid.exit_code, 0) << valid.output.toStdString();
    }
}
