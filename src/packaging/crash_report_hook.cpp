/*
 * Fills a Python template held as a Qt resource with one program's name, version and window mode,
 * writes the result into the build folder, and parses crash report text back into its parts.
 * Writing runs from write_crash_hook through crash_hook_text to python_string. read_crash_report
 * works apart from that path and accepts a file only by its opening words.
 */
#include "packaging/crash_report_hook.h"

#include "app/atomic_write.h"

#include <QDir>
#include <QFile>

namespace {

// Python's string literal for `text`: backslashes and quotes escaped, on one line.
QString python_string(const QString& text) {
    // Backslashes are doubled first, because the later replacements add backslashes of their own:
    // a quote escaped before that step would have its new backslash doubled and would end the
    // literal early.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

constexpr qint64 report_size_read = 1024 * 1024;

} // namespace

QString crash_hook_path(const QString& build_folder) {
    return QDir(build_folder).filePath(QStringLiteral("crash_report_hook.py"));
}

QString crash_hook_text(const QString& program_name, const QString& version, bool windowed) {
    QFile source(QStringLiteral(":/build/crash_report_hook.py"));
    source.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(source.readAll());
    // The name and version markers are replaced together with their quotes, since python_string
    // supplies its own; the bare @WINDOWED@ becomes a Python bool.
    text.replace(QStringLiteral("\"@PROGRAM_NAME@\""), python_string(program_name))
        .replace(QStringLiteral("\"@PROGRAM_VERSION@\""), python_string(version))
        .replace(QStringLiteral("@WINDOWED@"), windowed ? QStringLiteral("True") : QStringLiteral("False"));
    return text;
}

void write_crash_hook(const QString& build_folder, const QString& program_name, const QString& version,
                      bool windowed) {
    QDir().mkpath(build_folder);
    atomic_write_text(crash_hook_path(build_folder), crash_hook_text(program_name, version, windowed));
}

QString crash_report_file_name(const QString& program_name) {
    return program_name + QStringLiteral("_crash_report.txt");
}

QString output_log_file_name(const QString& program_name) {
    return program_name + QStringLiteral("_output.log");
}

std::optional<CrashReport> read_crash_report(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reading stops at 1 MiB, so the traceback of a longer file ends at that cut.
    const QString text = QString::fromUtf8(file.read(report_size_read));
    if (!text.startsWith(QStringLiteral("Crash report of "))) return std::nullopt;
    CrashReport report;
    report.text = text;
    const qsizetype traceback = text.indexOf(QStringLiteral("Traceback (most recent call last):"));
    report.traceback = traceback < 0 ? QString() : text.mid(traceback);
    // The first matching line wins, so later text that starts the same way cannot replace it; with
    // no such line the thread stays empty.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Thread: "))) {
            // "Thread: " is 8 characters long; trimming also drops the carriage return of a
            // Windows line ending.
            report.thread = line.mid(8).trimmed();
            break;
        }
    return report;
}
