#include "platform/child_process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// QProcess does not hand out the signal that ended a child, so every crash reports this code.
constexpr int crash_exit_code = -1;

bool program_exists(const ChildProcessRequest& request) {
    const QString& program = request.program;
    if (program.contains(QLatin1Char('/')) || program.contains(QDir::separator())) {
        if (QFileInfo::exists(program)) return true;
        // A relative path is resolved in the child's working folder.
        return !request.working_dir.isEmpty() && QFileInfo(program).isRelative() &&
               QFileInfo::exists(QDir(request.working_dir).filePath(program));
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString start_failure_message(const ChildProcessRequest& request, const QProcess& process) {
    if (!program_exists(request))
        return QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(request.program);
    return process.errorString();
}

QString seconds_text(int milliseconds) {
    return QString::number(milliseconds / 1000.0);
}

#ifdef Q_OS_WIN
void hide_console_window(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
}
#endif

} // namespace

ChildProcessResult run_child_process(const ChildProcessRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!request.working_dir.isEmpty()) process.setWorkingDirectory(request.working_dir);
    if (request.environment) process.setProcessEnvironment(*request.environment);
#ifdef Q_OS_WIN
    if (request.hidden_window) hide_console_window(process);
#endif

    ChildProcessResult result;
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        result.outcome = ChildOutcome::error;
        result.error_message = start_failure_message(request, process);
        return result;
    }
    // A child that reads its input sees the end of it at once instead of waiting forever.
    process.closeWriteChannel();

    // The blocking wait keeps draining both pipes into QProcess's buffers, so a child that floods
    // stdout and stderr never stalls on a full pipe.
    bool timed_out = false;
    if (request.timeout_ms <= 0) {
        process.waitForFinished(-1);
    } else if (!process.waitForFinished(request.timeout_ms)) {
        // False also comes back when the child had already ended; only a running one timed out.
        timed_out = process.state() != QProcess::NotRunning;
    }
    if (timed_out) {
        process.kill();
        process.waitForFinished(-1);
    }

    result.standard_output = decode_child_output(process.readAllStandardOutput());
    result.standard_error = decode_child_output(process.readAllStandardError());
    if (timed_out) {
        result.outcome = ChildOutcome::timeout;
        result.error_message = QStringLiteral("Command '%1' timed out after %2 seconds")
                                   .arg(request.program, seconds_text(request.timeout_ms));
        return result;
    }
    result.outcome = ChildOutcome::ok;
    result.exit_code = process.exitStatus() == QProcess::CrashExit ? crash_exit_code : process.exitCode();
    return result;
}

QString decode_child_output(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
