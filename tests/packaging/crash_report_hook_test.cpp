#include "packaging/crash_report_hook.h"

#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The crash report step on its own, in Debian's Python standing in for a built program: a folder with
// "Tool" (Python under the program's name) runs the step, then the script, as PyInstaller does.
namespace {

struct Ran {
    int exit_code = -1;
    QString output;
};

struct HookRun {
    QTemporaryDir folder;
    QTemporaryDir temp; // the temporary folder the program sees
    QString program_folder = folder.filePath("Tool");

    HookRun() { QDir().mkpath(program_folder); }

    QString report_path() const { return QDir(program_folder).filePath(crash_report_file_name("Tool")); }
    QString notices() const { return QString::fromUtf8(TestHome::read_file(folder.filePath("notices"))); }

    // `windowed`: the step as a windowed build gets it, with the streams a windowed program has on
    // Windows (none). `before` runs ahead of everything, as the starting program would.
    Ran run(const QByteArray& script, bool windowed, const QProcessEnvironment& extra = {},
            const QString& before = "") {
        TestHome::write_at(folder.filePath("hook.py"),
                           crash_hook_text("Tool", "built 2026-12-18 10:00", windowed).toUtf8());
        TestHome::write_at(folder.filePath("script.py"), script);
        QFile::link("/usr/bin/python3", QDir(program_folder).filePath("Tool"));
        const QString starter = before + (windowed ? "import sys; sys.stdout = sys.stderr = None\n" : "") +
                                "import runpy\nrunpy.run_path(" + quoted(folder.filePath("hook.py")) +
                                ")\nrunpy.run_path(" + quoted(folder.filePath("script.py")) +
                                ", run_name='__main__')\n";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TESSELLAR_CHECK_RUN"})
            environment.remove(name);
        environment.insert("TMPDIR", temp.path());
        environment.insert("PATH", fixtures_dir() + "/notifier:/usr/bin:/bin");
        environment.insert("NOTIFIER_RECORD", folder.filePath("notices"));
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(folder.path());
        process.start(QDir(program_folder).filePath("Tool"), {"-c", starter});
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    static QString quoted(const QString& text) { return "'" + text + "'"; }
};

QString read(const QString& path) {
    return QString::fromUtf8(TestHome::read_file(path));
}

} // namespace

// An error in the main thread or in another thread leaves a report beside the program with the
// program's name and version, the platform, the thread and Python's traceback at the script's line;
// the error is still printed as before.
TEST(CrashReportHook, ReportsErrorsInTheMainThreadAndInThreads) {
    const struct {
        const char* name;
        QByteArray script;
        int exit_code;
        QString thread;
        QString error;
        int line;
    } cases[] = {
        {"main thread", "settings = {}\nprint('starting')\nprint(settings['colour'])\n", 1, "main",
         "KeyError: 'colour'", 3},
        {"a thread",
         "import threading\n\ndef work():\n    raise RuntimeError('no network')\n\n"
         "t = threading.Thread(target=work, name='Fetcher')\nt.start()\nt.join()\nprint('went on')\n",
         0, "Fetcher", "RuntimeError: no network", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookRun tool;
        const Ran ran = tool.run(c.script, false);
        EXPECT_EQ(ran.exit_code, c.exit_code) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(c.error)) << ran.output.toStdString();
        const std::optional<CrashReport> report = read_crash_report(tool.report_path());
        ASSERT_TRUE(report.has_value()) << ran.output.toStdString();
        EXPECT_TRUE(report->text.startsWith("Crash report of Tool built 2026-12-18 10:00\nTime: "));
        EXPECT_TRUE(report->text.contains("\nPlatform: Linux-")) << report->text.toStdString();
        EXPECT_EQ(report->thread, c.thread);
        EXPECT_TRUE(report->traceback.contains(QString("script.py\", line %1, in ").arg(c.line)));
        EXPECT_TRUE(report->traceback.endsWith(c.error + "\n")) << report->traceback.toStdString();
        EXPECT_EQ(tool.notices(), ""); // a console program shows no message
    }
}

// A windowed program without streams prints into a log file beside it instead of failing, and its
// failure is told by the notifier when Tk cannot show it, with the report's path.
TEST(CrashReportHook, WindowedProgramLogsItsOutputAndSaysWhenItFails) {
    HookRun tool;
    const Ran ran =
        tool.run("import logging\nprint('hello')\nlogging.warning('careful')\nraise ValueError('bad "
                 "configuration')\n",
                 true);
    EXPECT_EQ(ran.exit_code, 1);
    const QString log = read(QDir(tool.program_folder).filePath(output_log_file_name("Tool")));
    EXPECT_TRUE(log.startsWith("--- ")) << log.toStdString();
    EXPECT_TRUE(log.contains("\nhello\nWARNING:root:careful\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("ValueError: bad configuration")); // the traceback, as a console would show it
    EXPECT_TRUE(QFile::exists(tool.report_path()));
    EXPECT_EQ(tool.notices(),
              "--urgency=critical\nTool\nTool stopped because of an error:\n\nValueError: bad "
              "configuration\n\nA crash report was written to:\n" +
                  tool.report_path() + "\n");

    HookRun quiet; // a windowed program that prints nothing leaves no log
    EXPECT_EQ(quiet.run("x = 1\n", true).exit_code, 0);
    EXPECT_FALSE(QFile::exists(QDir(quiet.program_folder).filePath(output_log_file_name("Tool"))));
}

// Where the program's folder takes no file, the report goes to the temporary folder.
TEST(CrashReportHook, UnwritableProgramFolderReportsInTheTemporaryFolder) {
    HookRun tool;
    QDir().mkpath(
        tool.report_path()); // a folder where the file would go: not writable as a file, even as root
    const Ran ran = tool.run("raise SystemError('lost')\n", true);
    EXPECT_EQ(ran.exit_code, 1);
    const QString in_temp = QDir(tool.temp.path()).filePath(crash_report_file_name("Tool"));
    ASSERT_TRUE(read_crash_report(in_temp).has_value()) << ran.output.toStdString();
    EXPECT_TRUE(tool.notices().endsWith("A crash report was written to:\n" + in_temp + "\n"));
}

// While the workbench checks the program, the step notes the script's start and shows no message.
TEST(CrashReportHook, CheckRunNotesTheStartAndShowsNothing) {
    HookRun tool;
    QProcessEnvironment watched;
    const QString stamp = tool.folder.filePath("script_started");
    watched.insert(CHECK_RUN_VARIABLE, stamp);
    EXPECT_EQ(tool.run("raise ValueError('x')\n", true, watched).exit_code, 1);
    EXPECT_TRUE(QFile::exists(tool.report_path()));
    EXPECT_EQ(tool.notices(), "");
    bool number = false;
    EXPECT_GT(read(stamp).toDouble(&number), 1.7e9);
    EXPECT_TRUE(number);
}

// A console program with a terminal of its own (started from the desktop: its parent is no shell)
// waits for Enter before its window closes; started from a shell, it ends at once.
TEST(CrashReportHook, ConsoleStartedFromTheDesktopWaitsForEnter) {
    const struct {
        const char* name;
        QString parent; // what starts the program inside the terminal
        bool waits;
    } cases[] = {{"from the desktop", "python3", true}, {"from a shell", "sh", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookRun tool;
        TestHome::write_at(tool.folder.filePath("hook.py"),
                           crash_hook_text("Tool", "built 2026-12-18 10:00", false).toUtf8());
        TestHome::write_at(tool.folder.filePath("script.py"), "print('done')\n");
        QFile::link("/usr/bin/python3", QDir(tool.program_folder).filePath("Tool"));
        const QString program = QDir(tool.program_folder).filePath("Tool");
        const QString starter = "import runpy; runpy.run_path('" + tool.folder.filePath("hook.py") +
                                "'); runpy.run_path('" + tool.folder.filePath("script.py") +
                                "', run_name='__main__')";
        QStringList command = {program, "-c", starter};
        if (c.parent == "sh") command = QStringList{"/bin/sh", "-c", "\"$0\" \"$@\"; exit $?"} + command;
        // A terminal for the program: a pseudo-terminal whose other end answers Enter once asked.
        const QString terminal = "import os, pty, sys, select\n"
                                 "pid, fd = pty.fork()\n"
                                 "if pid == 0:\n"
                                 "    os.execv(sys.argv[1], sys.argv[1:])\n"
                                 "seen = b''\n"
                                 "while True:\n"
                                 "    ready, _, _ = select.select([fd], [], [], 30)\n"
                                 "    if not ready: break\n"
                                 "    try: chunk = os.read(fd, 1024)\n"
                                 "    except OSError: break\n"
                                 "    if not chunk: break\n"
                                 "    seen += chunk\n"
                                 "    if b'Press Enter' in chunk: os.write(fd, b'\\n')\n"
                                 "os.waitpid(pid, 0)\n"
                                 "sys.stdout.write(seen.decode())\n";
        QProcess process;
        process.start("/usr/bin/python3", QStringList{"-c", terminal} + command);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString seen = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(seen.contains("done")) << seen.toStdString();
        EXPECT_EQ(seen.contains("Press Enter to close this window."), c.waits) << seen.toStdString();
    }
}
