#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Text functions behind the code editor. Lines are cut as Python's str.splitlines() cuts them and
// white space is what Python's str.strip() removes, so counts match what a Python user expects.

// The text without its trailing white space, as Python's str.rstrip() removes it.
QString without_trailing_white_space(const QString& text);

struct CodeCounts {
    int total = 0;
    int code_lines = 0;
    int blank_or_comment = 0;
};

// Counts lines of code. Blank lines, "#" comments and strings that open with ''' or """ at the
// start of a line (docstrings, block strings) count as blank or comment; everything else is code.
CodeCounts analyse_editor_code(const QString& code);

// The build time shown beside the editor: "—" for blank code, "about N sec" under a minute, else
// "about N min". The estimate is used when given and finite, else one guessed from the code lines.
QString estimated_build_text(const QString& code, std::optional<double> estimate_seconds);

// Turns the typographic quotes, dashes and ellipsis that word processors put into pasted code back
// into the plain ASCII Python needs.
QString replace_smart_quotes(const QString& text);

struct CleanupResult {
    QString text;
    bool changed = false;
};

// Removes trailing white space, keeps at most two blank lines in a row, drops blank lines at the
// start and end, and ends the text with exactly one "\n". Line ends become "\n".
CleanupResult fix_blank_lines_and_spaces_text(const QString& text);

// Non-overlapping occurrences of query in text, ignoring letter case, as (start, end) positions in
// UTF-16 units. The query is plain text: no character in it has a pattern meaning.
QList<QPair<int, int>> find_literal_matches(const QString& text, const QString& query);

// Replaces every occurrence find_literal_matches finds with replacement, taken as typed.
// Sets *count (when given) to the number replaced.
QString replace_all_literal(const QString& text, const QString& query, const QString& replacement,
                            int* count);
