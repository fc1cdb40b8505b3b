/*
 * Works on editor text as lines and characters, without parsing Python. for_each_line feeds both
 * the line count behind the build estimate and the blank-line clean-up, and the white-space
 * helpers follow Python, so both agree on which lines are empty. Replacing uses the match list
 * that searching produces, so it changes exactly the ranges a search reports. The functions return
 * new values and leave the text they are given untouched.
 */
#include "editor/code_analysis.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

// 0x1f is absent on purpose of the Python rules: it counts as white space there but does not end a
// line.
bool is_line_break(char16_t c) {
    switch (c) {
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x1c:
    case 0x1d:
    case 0x1e:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Python's idea of white space, which differs from QChar::isSpace() (it includes \x1c-\x1f).
bool is_python_space(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x1f);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The result is a view into the caller's text and is valid only as long as that text is.
QStringView rstripped(QStringView line) {
    qsizetype end = line.size();
    while (end > 0 && is_python_space(line[end - 1].unicode()))
        --end;
    return line.first(end);
}

QStringView stripped(QStringView line) {
    line = rstripped(line);
    qsizetype begin = 0;
    while (begin < line.size() && is_python_space(line[begin].unicode()))
        ++begin;
    return line.sliced(begin);
}

// Calls visit(line) for each line as str.splitlines() cuts them: the break is not part of the line,
// "\r\n" is one break, and a break at the very end opens no further line.
template <typename Visit> void for_each_line(QStringView text, Visit&& visit) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = text[i].unicode();
        if (!is_line_break(c)) {
            ++i;
            continue;
        }
        visit(text.sliced(start, i - start));
        i += (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    // Text after the last break still counts as a line. "a\r\nb\n" gives "a" and "b" and nothing
    // more, since start then equals the size; an empty text gives no line at all.
    if (start < size) visit(text.sliced(start));
}

// True for an empty text as well.
bool is_blank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return is_python_space(c.unicode()); });
}

} // namespace

// Each line falls into exactly one branch, so total is the sum of the other two counts. Blank
// lines and the lines of a string that opens at the start of a line count with the comments.
CodeCounts analyse_editor_code(const QString& code) {
    static constexpr QStringView double_quotes = u"\"\"\"";
    static constexpr QStringView single_quotes = u"'''";

    CodeCounts counts;
    bool in_string = false;
    QStringView opening_quote;
    for_each_line(code, [&](QStringView line) {
        ++counts.total;
        line = stripped(line);
        if (line.isEmpty()) {
            ++counts.blank_or_comment;
        } else if (in_string) {
            ++counts.blank_or_comment;
            if (line.contains(opening_quote)) in_string = false;
        } else if (line.startsWith(double_quotes) || line.startsWith(single_quotes)) {
            ++counts.blank_or_comment;
            const QStringView quote = line.first(3);
            // The line starts with one; a second one past it closes the string on the same line.
            if (line.indexOf(quote, 3) < 0) {
                in_string = true;
                opening_quote = quote.startsWith(u'"') ? double_quotes : single_quotes;
            }
        } else if (line.startsWith(u'#')) {
            ++counts.blank_or_comment;
        } else {
            ++counts.code_lines;
        }
    });
    return counts;
}

QString estimated_build_text(const QString& code, std::optional<double> estimate_seconds) {
    if (is_blank(code)) return QString(QChar(0x2014));
    double seconds = 0;
    // A finite estimate loses its fraction and is raised to at least 8. Otherwise the line count
    // decides, with integer division: 100 code lines give 8 + 2 = 10 seconds, and 1820 give 8 + 52
    // = 60, which is shown as 1 minute.
    if (estimate_seconds && std::isfinite(*estimate_seconds))
        seconds = std::max(8.0, std::trunc(*estimate_seconds));
    else
        seconds = std::max(8, 8 + analyse_editor_code(code).code_lines / 35);
    if (seconds < 60) return QStringLiteral("about %1 sec").arg(static_cast<int>(seconds));
    // nearbyint rounds halves to even under the default rounding mode, as Python's round() does.
    const double minutes = std::max(1.0, std::nearbyint(seconds / 60.0));
    return QStringLiteral("about %1 min").arg(QString::number(minutes, 'f', 0));
}

QString replace_smart_quotes(const QString& text) {
    QString result;
    result.reserve(text.size());
    // Going through single UTF-16 units is enough: none of the replaced characters needs a
    // surrogate pair, so such pairs pass through unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x201c:
        case 0x201d:
            result += u'"';
            break;
        case 0x2018:
        case 0x2019:
            result += u'\'';
            break;
        case 0x2013:
        case 0x2014:
            result += u'-';
            break;
        case 0x2026:
            result += u"...";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Trims line ends, keeps at most two blank lines in a row, removes blank lines at both ends and
// ends the text with one line feed. "a  \n\n\n\nb" becomes "a\n\n\nb\n". An empty text becomes a
// single line feed and counts as changed.
CleanupResult fix_blank_lines_and_spaces_text(const QString& text) {
    QString joined;
    joined.reserve(text.size() + 1);
    bool changed = false;
    int blank_run = 0;
    bool first = true;
    for_each_line(text, [&](QStringView line) {
        const QStringView kept = rstripped(line);
        if (kept.size() != line.size()) changed = true;
        if (kept.isEmpty()) {
            ++blank_run;
            if (blank_run > 2) {
                changed = true;
                return;
            }
        } else {
            blank_run = 0;
        }
        // The separator goes before each kept line but the first, so a dropped blank line leaves
        // no stray line feed behind.
        if (!first) joined += u'\n';
        joined += kept;
        first = false;
    });

    QStringView body(joined);
    while (body.startsWith(u'\n'))
        body = body.sliced(1);
    while (body.endsWith(u'\n'))
        body.chop(1);
    CleanupResult result;
    result.text = body.toString() + u'\n';
    // The comparison catches what the flag misses: other line breaks turned into line feeds, blank
    // lines removed at the ends, and a missing final line feed.
    result.changed = changed || result.text != text;
    return result;
}

QList<QPair<int, int>> find_literal_matches(const QString& text, const QString& query) {
    QList<QPair<int, int>> matches;
    // An empty query would match at `from` without moving it on, and the loop would never end.
    if (query.isEmpty()) return matches;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0) break;
        // The search goes on behind the match, so matches never overlap: "aa" in "aaa" gives only
        // (0, 2). The end is exclusive.
        from = at + query.size();
        matches.append({static_cast<int>(at), static_cast<int>(from)});
    }
    return matches;
}

QString replace_all_literal(const QString& text, const QString& query, const QString& replacement,
                            int* count) {
    const QList<QPair<int, int>> matches = find_literal_matches(text, query);
    if (count) *count = static_cast<int>(matches.size());
    if (matches.isEmpty()) return text;
    QString result;
    // This is the exact final length. With a shorter replacement the product is negative, but
    // matches do not overlap, so the sum cannot fall below zero.
    result.reserve(text.size() + matches.size() * (replacement.size() - query.size()));
    qsizetype copied = 0;
    // Copies the gap before each match, then the replacement. Replacing "foo" by "x" in "foo bar
    // foo" uses (0, 3) and (8, 11) and gives "x bar x". Matches come from the original text, so a
    // replacement that contains the query is not replaced again.
    for (const auto& [start, end] : matches) {
        result += QStringView(text).sliced(copied, start - copied);
        result += replacement;
        copied = end;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

// Trims only the end of the whole text, trailing line breaks included; the ends of inner lines
// stay as they are.
QString without_trailing_white_space(const QString& text) {
    return rstripped(text).toString();
}
