#include "ui/bracket_pairing.h"

#include "ui/python_editing.h"

namespace {

bool is_closer(QChar c) {
    return c == u')' || c == u']' || c == u'}';
}

bool is_quote(QChar c) {
    return c == u'\'' || c == u'"';
}

// A pair goes in only where nothing would be pushed along: before white space, the end of the line, a
// closer, or punctuation that ends an expression.
bool room_for_pair(QStringView line, int column) {
    if (column >= line.size()) return true;
    const QChar next = line.at(column);
    return next.isSpace() || is_closer(next) || QStringView(u":,;.=").contains(next);
}

bool is_string_prefix(QStringView word) {
    static const QStringView prefixes[] = {u"r", u"u", u"b", u"f", u"br", u"rb", u"fr", u"rf"};
    const QString lower = word.toString().toLower();
    for (QStringView prefix : prefixes)
        if (lower == prefix) return true;
    return false;
}

// The letters, digits and underscores just left of the column.
QStringView word_before(QStringView line, int column) {
    int start = column;
    while (start > 0 && (line.at(start - 1).isLetterOrNumber() || line.at(start - 1) == u'_'))
        --start;
    return line.mid(start, column - start);
}

// Whether a quote typed at the column would close a string the line opened: an odd count of that
// quote, unescaped, before it.
bool closes_open_string(QStringView line, int column, QChar quote) {
    bool open = false;
    for (int i = 0; i < column; ++i) {
        if (line.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (line.at(i) == quote) open = !open;
    }
    return open;
}

PairEdit insert_pair(QChar opener) {
    return {true, 0, 0, QString(opener) + closer_of(opener), 1, true};
}

} // namespace

QChar closer_of(QChar opener) {
    switch (opener.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'\'':
    case u'"':
        return opener;
    default:
        return {};
    }
}

PairEdit pair_for_typed(QStringView line, int column, QChar typed, bool next_was_inserted) {
    const QChar next = column < line.size() ? line.at(column) : QChar();
    if ((is_closer(typed) || is_quote(typed)) && next == typed && next_was_inserted)
        return {true, 0, 1, QString(typed), 1, false};
    if (closer_of(typed).isNull()) return {};
    // Nothing pairs in a comment.
    if (code_before_comment(line).size() < column) return {};

    if (is_quote(typed)) {
        // The third of three quotes: the string's closing three follow the cursor.
        if (column >= 2 && line.at(column - 1) == typed && line.at(column - 2) == typed &&
            (column < 3 || line.at(column - 3) != typed)) {
            const QString three(3, typed);
            // An inserted closer right after the two (from typing the first quote) becomes part of the three.
            const int replaced = next == typed && next_was_inserted ? 1 : 0;
            return {true, 0, replaced, QString(typed) + three, 1, true};
        }
        const QStringView word = word_before(line, column);
        if (!word.isEmpty() &&
            !(is_string_prefix(word) &&
              (word.size() == column || !line.at(column - word.size() - 1).isLetterOrNumber())))
            return {};
        if (closes_open_string(line, column, typed)) return {};
    }
    if (!room_for_pair(line, column)) return {};
    return insert_pair(typed);
}

PairEdit pair_for_backspace(QStringView line, int column) {
    if (column < 1 || column >= line.size()) return {};
    const QChar before = line.at(column - 1);
    if (closer_of(before).isNull() || line.at(column) != closer_of(before)) return {};
    return {true, 1, 1, QString(), 0, false};
}

QString wrap_in_pair(const QString& selected, QChar opener) {
    return QString(opener) + selected + closer_of(opener);
}
