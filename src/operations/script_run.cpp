#include "operations/script_run.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

QString temporary_run_script_path() {
    return QDir(QDir::tempPath()).filePath(QString::fromLatin1(TEMP_RUN_SCRIPT_NAME));
}

void write_temporary_run_script(const QString& path, const QString& code, OsFamily os) {
    // Replaced whole, so a run never starts a half-written script left by an earlier one.
    atomic_write_text(path, with_platform_line_ends(code, os));
}

QStringList script_runner_command(const RunMode& mode, const QString& script_path) {
    if (mode.packaged) return {mode.own_executable, SCRIPT_RUNNER_SWITCH, script_path};
    return {mode.companion_interpreter, script_path};
}

ChildProcessResult run_script_child(const ScriptRunRequest& request) {
    if (request.command.isEmpty() || request.command.front().isEmpty()) {
        ChildProcessResult result;
        result.error_message = QStringLiteral("No program is set to run the script.");
        return result;
    }
    ChildProcessRequest child;
    child.program = request.command.front();
    child.arguments = request.command.mid(1);
    child.working_dir = request.run_folder;
    constexpr qint64 longest_seconds = std::numeric_limits<int>::max() / 1000; // about 24 days
    child.timeout_ms = request.timeout_seconds > 0
                           ? static_cast<int>(std::min(request.timeout_seconds, longest_seconds) * 1000)
                           : 0;
    try {
        return run_child_process(child);
    } catch (const std::exception& failure) {
        // A worker never throws: whatever went wrong comes back as the run's failure.
        ChildProcessResult result;
        result.error_message = QString::fromLocal8Bit(failure.what());
        return result;
    }
}

int script_line_in_traceback(const QString& error_output) {
    // A frame reads:   File "/tmp/brelvik_tessellar_temp_run.py", line 12, in <module>
    static const QRegularExpression frame(QStringLiteral(R"re(^\s*File "([^"\n]*)", line (\d+))re"),
                                          QRegularExpression::MultilineOption);
    int line = 0;
    for (const QRegularExpressionMatch& match : frame.globalMatch(error_output)) {
        const QString file = match.captured(1);
        const QString name =
            file.mid(std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (name == QLatin1String(TEMP_RUN_SCRIPT_NAME)) line = match.captured(2).toInt();
    }
    return line;
}
