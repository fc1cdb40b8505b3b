/*
 * Checks how a script run is set up: the command that starts it, the temporary script file, the
 * output files and the environment handed to Python. Apart from the fixed temporary path, the file
 * checks work inside QTemporaryDir folders that vanish with the test. The environment checks
 * against inherited values come first, because the later ones change PYTHONPATH of the test
 * process itself.
 */
#include "operations/script_run.h"

#include "platform/python_runtime.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
    // The shorter text goes to the same path, so equality also proves that nothing of the first
    // script is left behind it.
    write_temporary_run_script(path, QStringLiteral("x = 1\n"), OsFamily::linux_other);
    EXPECT_EQ(TestHome::read_file(path), QByteArray("x = 1\n"));
}

TEST(RunOutputFile, NamedByTimeAndOnlyTheNewestKept) {
    QTemporaryDir logs;
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 30, 5));
    const QString folder = logs.filePath("Test Runs");
    const QString first = prepare_run_output_file(logs.path(), now);
    EXPECT_EQ(first, folder + "/Test Run 20261217_093005.txt");
    QFile(first).open(QIODevice::WriteOnly);
    // A second run in the same second gets a name of its own.
    EXPECT_EQ(prepare_run_output_file(logs.path(), now), folder + "/Test Run 20261217_093005_2.txt");
    // Twelve runs a minute apart, 09:31:05 to 09:42:05, each put on disk so that later calls find
    // it when they thin out the folder.
    for (int minute = 0; minute < 12; ++minute) {
        const QString path = prepare_run_output_file(logs.path(), now.addSecs(60 * (minute + 1)));
        QFile(path).open(QIODevice::WriteOnly);
    }
    // Fixed-width times make name order the order of the runs, so the last name is the newest.
    const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(kept.size(), 10);
    EXPECT_EQ(kept.last(), "Test Run 20261217_094205.txt");
    EXPECT_FALSE(kept.contains("Test Run 20261217_093005.txt"));
}

TEST(ScriptEnvironment, PythonOutputUnbufferedAndTheScriptsFolderFirst) {
    EXPECT_EQ(script_environment().value("PYTHONUNBUFFERED"), "1");
    EXPECT_EQ(script_environment().value("PATH"), QProcessEnvironment::systemEnvironment().value("PATH"));
    EXPECT_EQ(script_environment().value("PYTHONPATH"),
              QProcessEnvironment::systemEnvironment().value("PYTHONPATH"));
    qputenv("PYTHONPATH", "/opt/lib");
    EXPECT_EQ(script_environment("/home/u/My Project").value("PYTHONPATH"), "/home/u/My Project:/opt/lib");
    qunsetenv("PYTHONPATH");
    // With no inherited value there must be no trailing colon, which would be an empty path entry.
    EXPECT_EQ(script_environment("/home/u/My Project").value("PYTHONPATH"), "/home/u/My Project");
}
