#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The editing rules of the code editor's keys, on plain text: what Enter does to the line it splits and
// how comment marks are added and removed. Each looks at the lines it edits and no others, so a key
// costs the same in a long script as in a short one.

inline constexpr QStringView INDENT_UNIT = u"    "; // one level of indentation

// What Enter does at a column of a line.
struct EnterSplit {
    int removed_before = 0; // white space dropped just left of the cursor
    int removed_after = 0;  // white space dropped just right of it, so the rest starts at the indentation
    QString indent;         // the indentation of the new line
};

// The new line keeps the line's indentation; it goes one level deeper after a statement ending in ":"
// and one level shallower after return, pass, break, continue or raise. Only the text left of the
// cursor counts, without its comment.
EnterSplit split_line_at_enter(QStringView line, int column);

// The line's text before its comment ("#" outside a string); the whole line when it has none.
QStringView code_before_comment(QStringView line);

// The leading spaces and tabs of a line.
QStringView line_indentation(QStringView line);

// One indentation level less: a trailing tab goes, or spaces back to the previous multiple of four.
QString one_level_shallower(QStringView indent);

// Comments out the lines ("# " at the smallest indentation among the non-blank ones, blank lines left
// alone), or, when every non-blank line is a comment already, takes the "#" and one space after it off
// each. Lines with no non-blank one come back unchanged.
QStringList toggle_line_comments(const QStringList& lines);
