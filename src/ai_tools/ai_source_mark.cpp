#include "ai_tools/ai_source_mark.h"

#include "editor/code_analysis.h"

#include <QRegularExpression>

namespace {

// The trailing \s* may run over line breaks: a match of a mark followed by blank lines also covers
// them, up to the last line break before the next line with text. The spaces inside the mark stay on
// its line, so a mark without a name never takes the next line's text for one.
const QRegularExpression& mark_pattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^#[^\S\n]*AI Source[^\S\n]*:[^\S\n]*(.+?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption |
            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QString finished(const QString& text) {
    return without_trailing_white_space(text) + QLatin1Char('\n');
}

bool is_encoding_declaration(const QString& line) {
    return line.startsWith(QLatin1Char('#')) && (line.indexOf(QStringLiteral("coding:"), 1) >= 0 ||
                                                 line.indexOf(QStringLiteral("coding="), 1) >= 0);
}

// The text's lines; the editor breaks lines with line feeds only.
QStringList split_lines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

QString get_ai_source_from_code(const QString& code) {
    const QRegularExpressionMatch match = mark_pattern().match(code);
    const QString name = match.captured(1).trimmed();
    return name.isEmpty() ? AI_SOURCE_NOT_SET : name;
}

QString with_ai_source(const QString& code, const QString& source) {
    const QString mark = QStringLiteral("# AI Source: ") + source;
    const QRegularExpressionMatch match = mark_pattern().match(code);
    // Replaced by position: the name is written as typed, never read as a pattern's back-reference.
    if (match.hasMatch())
        return finished(QString(code).replace(match.capturedStart(), match.capturedLength(), mark));
    QStringList lines = split_lines(code);
    qsizetype at = !lines.isEmpty() && lines.first().startsWith(QStringLiteral("#!")) ? 1 : 0;
    if (at < lines.size() && is_encoding_declaration(lines.at(at))) ++at;
    lines.insert(at, QString());
    lines.insert(at, mark);
    return finished(lines.join(QLatin1Char('\n')));
}

QString without_ai_source(const QString& code) {
    QString text = code;
    const QRegularExpressionMatch match = mark_pattern().match(text);
    if (match.hasMatch()) text.remove(match.capturedStart(), match.capturedLength());
    static const QRegularExpression blank_runs(QStringLiteral("\n{3,}"));
    text.replace(blank_runs, QStringLiteral("\n\n"));
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('\n'))
        ++start;
    return finished(text.mid(start));
}
