#include "operations/script_traceback.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QRegularExpression& header_pattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^[ |+\-]*(Exception Group )?Traceback \(most recent call last\):\s*$)re"));
    return pattern;
}

// File "/tmp/brelvik_tessellar_temp_run.py", line 12, in <module>   (a path may hold quotes itself)
const QRegularExpression& frame_pattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^[ |]*File "(.*)", line (\d+)(, in .*)?\s*$)re"));
    return pattern;
}

bool is_drive_path(const QString& path) {
    return path.size() > 2 && path[0].isLetter() && path[1] == QLatin1Char(':');
}

QString file_name_of(const QString& path) {
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Python names the script as it was started, which need not be the spelling we hold (a Windows temp
// folder in short or long form, either separator); its file name is ours alone.
bool is_run_script(const QString& file, const QString& run_script_path) {
    const Qt::CaseSensitivity sensitivity =
        is_drive_path(file) || is_drive_path(run_script_path) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return file_name_of(file).compare(file_name_of(run_script_path), sensitivity) == 0;
}

// Python 3.11 draws its marks under a quoted line that it indents by four spaces.
constexpr int quote_indent = 4;

int caret_start_of(const QString& line) {
    const QString marks = line.trimmed();
    if (marks.isEmpty()) return -1;
    for (const QChar c : marks)
        if (c != QLatin1Char('^') && c != QLatin1Char('~')) return -1;
    return std::max(0, static_cast<int>(line.indexOf(marks.front())) - quote_indent);
}

void read_import_failure(ScriptTraceback& traceback) {
    const QString type = traceback.exception_type.section(QLatin1Char('.'), -1);
    if (type != QLatin1String("ModuleNotFoundError") && type != QLatin1String("ImportError")) return;
    static const QRegularExpression no_module(QStringLiteral(R"re(No module named '([^']+)')re"));
    static const QRegularExpression cannot_import(QStringLiteral(
        R"re(cannot import name '([^']+)' from (?:partially initialized module )?'([^']+)'([^\n]*))re"));
    static const QRegularExpression file_at_end(QStringLiteral(R"re(\(([^()]*)\)\s*$)re"));
    if (const QRegularExpressionMatch match = no_module.match(traceback.exception); match.hasMatch()) {
        traceback.module = match.captured(1);
        return;
    }
    const QRegularExpressionMatch match = cannot_import.match(traceback.exception);
    if (!match.hasMatch()) return;
    traceback.imported_name = match.captured(1);
    traceback.module = match.captured(2);
    const QRegularExpressionMatch file = file_at_end.match(match.captured(3));
    if (file.hasMatch() && file.captured(1) != QLatin1String("unknown location"))
        traceback.module_file = file.captured(1);
}

} // namespace

ScriptTraceback parse_script_traceback(const QString& error_output, const QString& run_script_path) {
    QString text = error_output;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    ScriptTraceback result;
    // The script's innermost frame in the traceback being read, and in any read before it (the last
    // traceback is the one that ended the script; an earlier one only stands in when it names none).
    struct Frame {
        int line = 0;
        int caret_start = -1;
        QString quoted_line;
    };
    Frame block_frame;
    Frame any_frame;
    bool in_traceback = false;
    bool frame_is_script = false;
    enum class Expect { frame, quote, marks } expect = Expect::frame;
    qsizetype exception_start = -1;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (header_pattern().match(line).hasMatch()) {
            in_traceback = true;
            block_frame = Frame{};
            exception_start = -1;
            expect = Expect::frame;
            continue;
        }
        if (exception_start >= 0) continue; // the description runs to the next traceback
        if (const QRegularExpressionMatch frame = frame_pattern().match(line); frame.hasMatch()) {
            // Without a header, Python's own report of a syntax error in a script starts at a frame.
            in_traceback = true;
            frame_is_script = is_run_script(frame.captured(1), run_script_path);
            if (frame_is_script) block_frame = Frame{frame.captured(2).toInt(), -1, QString()};
            expect = Expect::quote;
            continue;
        }
        if (!in_traceback) continue;
        const bool indented = line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('|'));
        if (indented) {
            if (expect == Expect::quote) {
                if (frame_is_script) block_frame.quoted_line = line.trimmed();
                expect = Expect::marks;
            } else if (expect == Expect::marks) {
                if (frame_is_script) block_frame.caret_start = caret_start_of(line);
                expect = Expect::frame;
            }
            continue;
        }
        if (!line.trimmed().isEmpty()) {
            exception_start = i;
            if (block_frame.line > 0) any_frame = block_frame;
        }
    }
    if (!in_traceback) return result;
    result.found = true;
    const Frame frame = block_frame.line > 0 ? block_frame : any_frame;
    result.line = frame.line;
    result.caret_start = frame.caret_start;
    result.quoted_line = frame.quoted_line;
    if (exception_start >= 0) result.exception = lines.mid(exception_start).join(QLatin1Char('\n')).trimmed();
    static const QRegularExpression type_pattern(QStringLiteral(R"re(^([A-Za-z_][\w.]*)(:|$))re"));
    if (const QRegularExpressionMatch type =
            type_pattern.match(result.exception.section(QLatin1Char('\n'), 0, 0));
        type.hasMatch())
        result.exception_type = type.captured(1);
    read_import_failure(result);
    return result;
}

ScriptErrorPlace script_error_place(const ScriptTraceback& traceback, const QString& code) {
    ScriptErrorPlace place;
    if (traceback.line <= 0) return place;
    place.line = traceback.line;
    const QStringList lines = code.split(QLatin1Char('\n'));
    if (traceback.line > lines.size()) {
        place.faulty_line = traceback.quoted_line;
        return place;
    }
    const QString& source = lines[traceback.line - 1];
    place.faulty_line = source.trimmed();
    if (traceback.caret_start >= 0) {
        // Python quotes the line without its indentation; the marks count from there.
        qsizetype indent = 0;
        while (indent < source.size() && source[indent].isSpace())
            ++indent;
        place.column = static_cast<int>(indent) + traceback.caret_start + 1;
    }
    return place;
}

int editor_line_for_script_line(const QString& editor_text, int script_line) {
    if (script_line <= 0) return 0;
    int reached = 0; // script lines up to the end of the editor line being looked at
    int editor_line = 0;
    for (const QStringView block : QStringView(editor_text).split(QLatin1Char('\n'))) {
        ++editor_line;
        reached += 1 + static_cast<int>(block.count(QChar::LineSeparator));
        if (reached >= script_line) return editor_line;
    }
    return editor_line + (script_line - reached); // past the end: the editor has shrunk since
}
