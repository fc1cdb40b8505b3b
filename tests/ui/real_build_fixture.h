#pragma once

#include "ui/window_fixture.h"

#include "app/workbench.h"
#include "packaging/built_program_check.h"
#include "shell/workbench_controller.h"
#include "support/real_pyinstaller.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real window whose environment has the real PyInstaller, with a saved project open and step 1
// passed; every check's verdict is recorded.
struct RealBuildFixture : WindowFixture {
    QString project;
    QList<CheckVerdict> verdicts;

    RealBuildFixture(const QString& name, const QByteArray& code,
                     const QMap<QString, QByteArray>& beside = {}) {
        home.set_search_path("/usr/bin");
        use_as_environment(python_with_real_pyinstaller());
        start();
        for (auto file = beside.begin(); file != beside.end(); ++file)
            home.write_file("projects/" + file.key(), file.value());
        project = home.write_file("projects/" + name, code);
        dialogs.queue(project);
        run("open_file");
        app->controller().workflow.mark_workflow_step(1);
        QObject::connect(&app->controller().check, &CheckBuiltProgram::checked,
                         [this](const CheckOutcome& outcome) { verdicts << outcome.verdict; });
        dialogs.boxes.clear();
    }
    // The text of the check's question; the rebuild it leads to starts the console over.
    QString check_question() const {
        for (const auto& box : dialogs.boxes)
            if (box.title == "Check Built Program") return box.text;
        return {};
    }
    QString build_folder() const {
        return app->workbench().paths.build_root + "/" + QFileInfo(project).baseName();
    }
    // Zip It Up!, the archive unpacked in a fresh folder, and `program` (its path inside the archive)
    // started there with nothing of the workbench's environment: what it prints, then "exit N".
    QString zipped_program_says(const QString& program) {
        run("create_portable_zip");
        if (!QTest::qWaitFor([&] { return !workbench().operation_running; }, 120000))
            return "zip still running";
        const QString archive =
            build_folder() + "/packages/" + QFileInfo(project).baseName() + "_Portable.zip";
        QTemporaryDir elsewhere;
        if (QProcess::execute("unzip", {"-q", archive, "-d", elsewhere.path()}) != 0) return "no archive";
        QProcess started;
        started.setProcessChannelMode(QProcess::MergedChannels);
        started.setProcessEnvironment(QProcessEnvironment());
        started.setWorkingDirectory(elsewhere.path());
        started.start(elsewhere.filePath(program));
        started.waitForFinished(60000);
        return QString::fromUtf8(started.readAll()) + "exit " + QString::number(started.exitCode());
    }
    // Builds, and waits for `checks` checks in all to have ended.
    bool build_until_checked(int checks) {
        run("build_exe");
        return QTest::qWaitFor([&] { return verdicts.size() >= checks && !workbench().operation_running; },
                               180000);
    }
};

#define REQUIRE_REAL_PYINSTALLER()                                                                           \
    if (python_with_real_pyinstaller().isEmpty())                                                            \
    GTEST_SKIP() << "the offline PyInstaller toolchain is not here"
