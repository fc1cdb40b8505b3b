#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The problems the editor's helper found in a script, as the editor marks them. All pure.
struct CodeProblem {
    int line = 0;        // from 1
    int column = 0;      // UTF-16 units from the line's start
    int end_column = 0;  // past the last marked character
    QString kind;        // "SyntaxError", "IndentationError", or pyflakes' name: "UndefinedName", ...
    QString message;     // the compiler's or pyflakes' own words
    QString explanation; // the same in plain words
    bool error = false;  // stops the script (a syntax error, an undefined name) rather than a warning
    bool operator==(const CodeProblem&) const = default;
};

// The problems of the helper's answer, in the order of the text. A syntax error is explained as Check
// Syntax's diagnosis explains it. `code` is the text the helper checked.
QList<CodeProblem> code_problems_from_answer(const QJsonObject& answer, const QString& code,
                                             const QString& built_in_example_name);

// What pyflakes found, in plain words: `kind` with the names in `args`; Python's `message` when no
// plainer words are known.
QString plain_problem_words(const QString& kind, const QStringList& args, const QString& message);

// "Line 3: {message}" and its plain words under it: the hover text and the status line's.
QString problem_text(const CodeProblem& problem);

// "1 problem", "3 problems".
QString problem_count_text(int count);
