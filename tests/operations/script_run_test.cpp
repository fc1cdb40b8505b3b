#include "operations/script_run.h"

#include "platform/python_runtime.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(ScriptRunnerCommand, PackagedAndUnpackaged) {
    const RunMode packaged{true, "/opt/tessellar/tessellar", {}, {}};
    const RunMode unpackaged{false, "/opt/tessellar/tessellar", "/venv/bin/python", "/usr/bin/python3"};
    EXPECT_EQ(script_runner_command(packaged, "/tmp/s p.py"),
              QStringList({"/opt/tessellar/tessellar", "--brelvik-run-script", "/tmp/s p.py"}));
    EXPECT_EQ(script_runner_command(unpackaged, "/tmp/s p.py"),
              QStringList({"/venv/bin/python", "/tmp/s p.py"}));
}

TEST(TemporaryRunScript, FixedNameOverwrittenWithPlatformLineEnds) {
    EXPECT_EQ(QFileInfo(temporary_run_script_path()).fileName(), "brelvik_tessellar_temp_run.py");
    EXPECT_EQ(QFileInfo(temporary_run_script_path()).absolutePath(),
              QFileInfo(QDir::tempPath()).absoluteFilePath());
    QTemporaryDir dir;
    const QString path = dir.filePath("run.py");
    write_temporary_run_script(path, QStringLiteral("print('é')\nprint(2)\n"), OsFamily::windows);
    EXPECT_EQ(TestHome::read_file(path), QByteArray("print('\xc3\xa9')\r\nprint(2)\r\n"));
    write_temporary_run_script(path, QStringLiteral("x = 1\n"), OsFamily::linux_other);
    EXPECT_EQ(TestHome::read_file(path), QByteArray("x = 1\n"));
}

TEST(RunScriptChild, RunsThroughThisProgramInTheRunFolder) {
    QTemporaryDir dir;
    const QString script = dir.filePath("s.py");
    write_temporary_run_script(script,
                               "import os, sys\nprint(os.getcwd())\nprint(sys.argv[0])\n"
                               "print('to stderr', file=sys.stderr)\nsys.exit(3)\n",
                               OsFamily::linux_other);
    QDir(dir.path()).mkdir("work");
    const RunMode mode{true, tessellar_binary(), {}, {}};
    const ChildProcessResult result =
        run_script_child({script_runner_command(mode, script), dir.filePath("work"), 0});
    ASSERT_EQ(result.outcome, ChildOutcome::ok) << result.error_message.toStdString();
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.standard_output,
              QFileInfo(dir.filePath("work")).canonicalFilePath() + "\n" + script + "\n");
    EXPECT_EQ(result.standard_error, "to stderr\n");
}

TEST(RunScriptChild, TimeLimitAndStartFailures) {
    QTemporaryDir dir;
    const QString script = dir.filePath("sleep.py");
    write_temporary_run_script(script, "import time\nprint('partial', flush=True)\ntime.sleep(30)\n",
                               OsFamily::linux_other);
    const RunMode mode{true, tessellar_binary(), {}, {}};
    const ChildProcessResult timed_out =
        run_script_child({script_runner_command(mode, script), dir.path(), 1});
    EXPECT_EQ(timed_out.outcome, ChildOutcome::timeout);
    EXPECT_TRUE(timed_out.error_message.contains("timed out after 1 seconds"))
        << timed_out.error_message.toStdString();

    const RunMode missing{false, {}, dir.filePath("no-such-python"), {}};
    const ChildProcessResult failed =
        run_script_child({script_runner_command(missing, script), dir.path(), 0});
    EXPECT_EQ(failed.outcome, ChildOutcome::error);
    EXPECT_FALSE(failed.error_message.isEmpty());
    EXPECT_EQ(run_script_child({{}, dir.path(), 0}).outcome, ChildOutcome::error);
}

TEST(ScriptLineInTraceback, LastFrameOfTheRunScript) {
    const struct {
        const char* name;
        const char* output;
        int line;
    } cases[] = {
        {"innermost script frame",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 9, in <module>\n"
         "    main()\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 4, in main\n"
         "    return 1 / 0\n"
         "ZeroDivisionError: division by zero\n",
         4},
        {"library frame after the script frame",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 3, in <module>\n"
         "    json.loads('{')\n"
         "  File \"/usr/lib/python3.11/json/__init__.py\", line 346, in loads\n"
         "    return _default_decoder.decode(s)\n"
         "json.decoder.JSONDecodeError: Expecting property name\n",
         3},
        {"windows path and line ends",
         "Traceback (most recent call last):\r\n"
         "  File \"C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\brelvik_tessellar_temp_run.py\", line 12, in "
         "<module>\r\n"
         "    x = int('a')\r\n"
         "ValueError: invalid literal for int() with base 10: 'a'\r\n",
         12},
        {"syntax error frame without function",
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 7\n"
         "    x = = 1\n"
         "        ^\n"
         "SyntaxError: invalid syntax\n",
         7},
        {"chained tracebacks",
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "KeyError: 'a'\n"
         "\n"
         "During handling of the above exception, another exception occurred:\n"
         "\n"
         "Traceback (most recent call last):\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py\", line 5, in <module>\n"
         "NameError: name 'b' is not defined\n",
         5},
        {"only other files",
         "Traceback (most recent call last):\n"
         "  File \"/home/u/old_brelvik_tessellar_temp_run.py\", line 2, in <module>\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py.bak\", line 3, in <module>\n"
         "  File \"/tmp/brelvik_tessellar_temp_run.py/x.py\", line 4, in <module>\n"
         "RuntimeError\n",
         0},
        {"no traceback", "hello\nwarning: something\n", 0},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(script_line_in_traceback(QString::fromUtf8(c.output)), c.line);
    }
}
