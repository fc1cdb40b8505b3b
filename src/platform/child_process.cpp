#include "platform/child_process.h"

#include "platform/cancel_flag.h"
#include "platform/streaming_decoder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// QProcess does not hand out the signal that ended a child, so every crash reports this code.
constexpr int crash_exit_code = -1;

bool program_exists(const QString& program, const QString& working_dir) {
    if (program.contains(QLatin1Char('/')) || program.contains(QDir::separator())) {
        if (QFileInfo::exists(program)) return true;
        // A relative path is resolved in the child's working folder.
        return !working_dir.isEmpty() && QFileInfo(program).isRelative() &&
               QFileInfo::exists(QDir(working_dir).filePath(program));
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// How long the streaming wait lets output gather before handing it on.
constexpr int output_slice_ms = 50;

// Waits for the child in short slices, handing on what it wrote after each; false on time-out.
bool wait_streaming(QProcess& process, const ChildProcessRequest& request, QByteArray& output_bytes,
                    QByteArray& error_bytes) {
    StreamingDecoder output;
    StreamingDecoder errors;
    const auto hand_on = [&request](const QString& text) {
        if (!text.isEmpty()) request.on_output(text);
    };
    const QDeadlineTimer deadline =
        request.timeout_ms > 0 ? QDeadlineTimer(request.timeout_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        const int slice =
            deadline.isForever()
                ? output_slice_ms
                : static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, output_slice_ms));
        process.waitForFinished(slice);
        const QByteArray new_output = process.readAllStandardOutput();
        const QByteArray new_errors = process.readAllStandardError();
        output_bytes += new_output;
        error_bytes += new_errors;
        hand_on(output.decode(new_output));
        hand_on(errors.decode(new_errors));
        if (process.state() == QProcess::NotRunning) return true;
        if (deadline.hasExpired()) return false;
    }
}

} // namespace

ChildProcessResult run_child_process(const ChildProcessRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!request.working_dir.isEmpty()) process.setWorkingDirectory(request.working_dir);
    if (request.environment) process.setProcessEnvironment(*request.environment);
    if (request.hidden_window) hide_child_window(process);
    if (request.cancel) start_in_own_process_group(process);

    ChildProcessResult result;
    if (request.cancel && request.cancel->cancelled()) {
        result.outcome = ChildOutcome::cancelled;
        return result;
    }
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        result.outcome = ChildOutcome::error;
        result.error_message = child_start_failure(request.program, request.working_dir, process);
        return result;
    }
    // Cancel before the child was there to end: it is ended here.
    if (request.cancel && !request.cancel->watch_child(process.processId()))
        end_process_group(process.processId());
    // A child that reads its input gets what the caller gave, then its end, instead of waiting forever;
    // the waits below write it out.
    if (!request.standard_input.isEmpty()) process.write(request.standard_input);
    process.closeWriteChannel();

    // The blocking waits keep draining both pipes into QProcess's buffers, so a child that floods
    // stdout and stderr never stalls on a full pipe.
    QByteArray output_bytes;
    QByteArray error_bytes;
    bool timed_out = false;
    if (request.on_output) {
        timed_out = !wait_streaming(process, request, output_bytes, error_bytes);
    } else if (request.timeout_ms <= 0) {
        process.waitForFinished(-1);
    } else if (!process.waitForFinished(request.timeout_ms)) {
        // False also comes back when the child had already ended; only a running one timed out.
        timed_out = process.state() != QProcess::NotRunning;
    }
    if (request.cancel) request.cancel->forget_child();
    if (timed_out) {
        if (request.cancel)
            end_process_group(process.processId());
        else
            process.kill();
        process.waitForFinished(-1);
    }

    result.raw_standard_output = output_bytes + process.readAllStandardOutput();
    result.standard_output = decode_child_output(result.raw_standard_output);
    result.standard_error = decode_child_output(error_bytes + process.readAllStandardError());
    if (request.cancel && request.cancel->cancelled()) {
        result.outcome = ChildOutcome::cancelled;
        return result;
    }
    if (timed_out) {
        result.outcome = ChildOutcome::timeout;
        result.error_message = child_timeout_message(request.program, request.timeout_ms);
        return result;
    }
    result.outcome = ChildOutcome::ok;
    result.exit_code = process.exitStatus() == QProcess::CrashExit ? crash_exit_code : process.exitCode();
    return result;
}

void hide_child_window([[maybe_unused]] QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
#endif
}

void start_in_own_process_group([[maybe_unused]] QProcess& process) {
#ifndef Q_OS_WIN
    process.setChildProcessModifier([] { ::setsid(); });
#endif
}

QString child_timeout_message(const QString& program, int timeout_ms) {
    return QStringLiteral("Command '%1' timed out after %2 seconds")
        .arg(program, QString::number(timeout_ms / 1000.0));
}

QString child_start_failure(const QString& program, const QString& working_dir, const QProcess& process) {
    if (!program_exists(program, working_dir))
        return QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(program);
    return process.errorString();
}

QString decode_child_output(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
