/*
 * Works out text edits for the code editor without touching any widget: callers pass lines in and
 * apply what comes back. A split at Enter cuts the comment off the text left of the cursor, then
 * chooses the new indentation from how that text begins or ends. Toggling comments reads the lines
 * twice, first to choose between adding and removing, then to do it.
 */
#include "ui/python_editing.h"

#include <algorithm>
#include <array>

namespace {

bool is_indent_char(QChar c) {
    return c == u' ' || c == u'\t';
}

bool is_name_char(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// A statement after which the block it belongs to ends.
bool ends_its_block(QStringView statement) {
    // Compared as a whole word, so "return x" matches and "returned = 1" does not.
    static constexpr std::array<QStringView, 5> words = {u"return", u"pass", u"break", u"continue", u"raise"};
    qsizetype length = 0;
    while (length < statement.size() && is_name_char(statement.at(length)))
        ++length;
    const QStringView first_word = statement.left(length);
    return std::find(words.begin(), words.end(), first_word) != words.end();
}

} // namespace

QStringView code_before_comment(QStringView line) {
    QChar quote;
    bool triple = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quote.isNull()) {
            if (c == u'#') return line.left(i);
            if (c == u'\'' || c == u'"') {
                quote = c;
                // Two quotes in a row are an empty string: the first opens it and the second
                // closes it.
                triple = line.mid(i, 3) == QString(3, c);
                if (triple) i += 2;
            }
        } else if (c == u'\\') {
            ++i; // an escaped character never ends the string
        } else if (c == quote && (!triple || line.mid(i, 3) == QString(3, c))) {
            if (triple) i += 2;
            quote = QChar();
        }
    }
    return line;
}

QStringView line_indentation(QStringView line) {
    qsizetype length = 0;
    while (length < line.size() && is_indent_char(line.at(length)))
        ++length;
    return line.left(length);
}

QString one_level_shallower(QStringView indent) {
    if (indent.endsWith(u'\t')) return indent.chopped(1).toString();
    qsizetype spaces = 0;
    while (spaces < indent.size() && indent.at(indent.size() - 1 - spaces) == u' ')
        ++spaces;
    const qsizetype width = INDENT_UNIT.size();
    // Six spaces lose 6 % 4 = 2 and become four; eight are a full multiple, so they lose four. An
    // empty indentation stays empty.
    const qsizetype removed = spaces % width != 0 ? spaces % width : std::min(spaces, width);
    return indent.chopped(removed).toString();
}

EnterSplit split_line_at_enter(QStringView line, int column) {
    column = std::clamp(column, 0, static_cast<int>(line.size()));
    EnterSplit split;
    const QStringView before = line.left(column);
    const QStringView after = line.mid(column);
    while (split.removed_before < before.size() &&
           is_indent_char(before.at(before.size() - 1 - split.removed_before)))
        ++split.removed_before;
    while (split.removed_after < after.size() && is_indent_char(after.at(split.removed_after)))
        ++split.removed_after;

    const QStringView indent = line_indentation(line);
    // Trimmed so that the ending and the first word can be tested directly: "    if x:  # why"
    // gives "if x:".
    const QStringView statement = code_before_comment(before).trimmed();
    if (statement.endsWith(u':'))
        split.indent = indent.toString() + INDENT_UNIT.toString();
    else if (ends_its_block(statement))
        split.indent = one_level_shallower(indent);
    else
        split.indent = indent.toString();
    return split;
}

QStringList toggle_line_comments(const QStringList& lines) {
    qsizetype column = -1; // where "# " goes: the smallest indentation of a non-blank line
    bool all_commented = true;
    for (const QString& line : lines) {
        const qsizetype indent = line_indentation(line).size();
        if (indent == line.size()) continue; // blank
        column = column < 0 ? indent : std::min(column, indent);
        if (line.at(indent) != u'#') all_commented = false;
    }
    if (column < 0) return lines;

    QStringList toggled;
    toggled.reserve(lines.size());
    for (const QString& line : lines) {
        const qsizetype indent = line_indentation(line).size();
        if (indent == line.size()) {
            toggled.append(line);
        } else if (all_commented) {
            // "#x" loses one character and "#  x" two, which leaves it one space.
            const qsizetype removed = line.mid(indent, 2) == QLatin1String("# ") ? 2 : 1;
            toggled.append(line.left(indent) + line.mid(indent + removed));
        } else {
            // No non-blank line is indented less than column, so the cut falls within white space.
            // Lines that are comments already get a second mark, which lets the next toggle
            // restore them.
            toggled.append(line.left(column) + QStringLiteral("# ") + line.mid(column));
        }
    }
    return toggled;
}
