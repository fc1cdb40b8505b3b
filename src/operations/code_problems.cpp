/*
 * Turns the helper's JSON answer into the list of problems the editor marks, each with an
 * explanation in plain words and a flag for error or warning. An entry with a "syntax" object is
 * explained by the syntax diagnosis and is an error. Any other entry is looked up by kind in a
 * fixed table, which supplies both the sentence and the flag. The functions keep no state between
 * calls.
 */
#include "operations/code_problems.h"

#include "operations/syntax_diagnosis.h"

#include <QJsonArray>

namespace {

struct PlainWords {
    // Compared exactly, including case, with the kind in the answer.
    const char* kind;
    const char* words; // %1, %2: the names pyflakes gives, in its order
    // True where the finding counts as an error; false makes it a warning.
    bool error;
};

// pyflakes' findings a beginner meets most, in words that say what to do.
constexpr PlainWords PLAIN_WORDS[] = {
    {"UndefinedName",
     "'%1' is used here but never defined: check its spelling, or define or import it first.", true},
    {"UndefinedLocal",
     "'%1' is used here before this function gives it a value (the function gives it one later, so Python "
     "takes it for the function's own).",
     true},
    {"UndefinedExport", "'%1' is listed in __all__ but never defined.", true},
    {"DuplicateArgument", "The argument '%1' is named twice in this function's definition.", true},
    {"UnusedImport", "'%1' is imported but never used: the import can go.", false},
    {"UnusedVariable", "'%1' is given a value that is never used.", false},
    {"UnusedAnnotation", "'%1' is given a type but never a value or a use.", false},
    {"RedefinedWhileUnused", "'%1' is defined again here, so the one on line %2 is never used.", false},
    {"ImportShadowedByLoopVar", "The loop variable '%1' takes the place of the import on line %2.", false},
    {"FStringMissingPlaceholders", "This f-string has no {} fields, so the f in front of it does nothing.",
     false},
    {"ImportStarUsed", "'from %1 import *' hides which names the script takes from it.", false},
    {"ImportStarUsage", "'%1' may be undefined, or may come from 'from %2 import *'.", false},
    {"MultiValueRepeatedKeyLiteral",
     "The key %1 is in this dictionary more than once: only its last value is kept.", false},
    {"IsLiteral", "'is' asks whether two things are the same object: compare values with == or != instead.",
     false},
    {"AssertTuple", "This assert tests a tuple, which is always true: leave out the brackets.", false},
    {"DefaultExceptNotLast", "A bare 'except:' must come last: the except clauses after it never run.", true},
    {"RaiseNotImplemented", "Raise NotImplementedError here: NotImplemented is not an error.", false},
};

// Returns null for a kind outside the table, which callers must check. The pointer leads into the
// constant table, so it stays valid and nobody frees it.
const PlainWords* plain_words_for(const QString& kind) {
    for (const PlainWords& entry : PLAIN_WORDS)
        if (kind == QLatin1String(entry.kind)) return &entry;
    return nullptr;
}

QString first_upper(QString text) {
    // The check keeps an empty text from being indexed.
    if (!text.isEmpty()) text[0] = text.at(0).toUpper();
    return text;
}

// A field that is missing or of the wrong type becomes an empty string or 0 and raises no failure,
// so the diagnosis must cope with such values.
PythonSyntaxError syntax_error_in(const QJsonObject& syntax) {
    PythonSyntaxError error;
    error.kind = syntax.value(QStringLiteral("kind")).toString();
    error.msg = syntax.value(QStringLiteral("msg")).toString();
    error.lineno = syntax.value(QStringLiteral("lineno")).toInt();
    error.offset = syntax.value(QStringLiteral("offset")).toInt();
    error.end_lineno = syntax.value(QStringLiteral("end_lineno")).toInt();
    error.end_offset = syntax.value(QStringLiteral("end_offset")).toInt();
    error.text = syntax.value(QStringLiteral("text")).toString();
    return error;
}

} // namespace

QString plain_problem_words(const QString& kind, const QStringList& args, const QString& message) {
    const PlainWords* entry = plain_words_for(kind);
    // With no entry, the original message is dressed as a sentence: "some finding" becomes "Some
    // finding."
    if (!entry) return first_upper(message) + QLatin1Char('.');
    QString words = QString::fromUtf8(entry->words);
    for (qsizetype i = 0; i < args.size() && i < 2; ++i)
        words.replace(QStringLiteral("%") + QString::number(i + 1), args.at(i));
    return words;
}

QList<CodeProblem> code_problems_from_answer(const QJsonObject& answer, const QString& code,
                                             const QString& built_in_example_name) {
    QList<CodeProblem> problems;
    // A missing or malformed "problems" value reads as an empty array, so the result is an empty
    // list. Entries keep the order they have in the answer.
    for (const QJsonValue& value : answer.value(QStringLiteral("problems")).toArray()) {
        const QJsonObject found = value.toObject();
        CodeProblem problem;
        problem.line = found.value(QStringLiteral("line")).toInt();
        problem.column = found.value(QStringLiteral("column")).toInt();
        problem.end_column = found.value(QStringLiteral("end_column")).toInt();
        problem.kind = found.value(QStringLiteral("kind")).toString();
        problem.message = found.value(QStringLiteral("message")).toString();
        // Lines count from 1, and a missing number reads as 0, so an entry without a usable line
        // is dropped: the editor would have no place to mark.
        if (problem.line < 1) continue;
        if (const QJsonValue syntax = found.value(QStringLiteral("syntax")); syntax.isObject()) {
            problem.explanation =
                syntax_diagnosis(syntax_error_in(syntax.toObject()), code, built_in_example_name);
            problem.error = true;
        } else {
            QStringList args;
            // toString() gives an empty string for a JSON number, so a line number among the
            // arguments has to arrive as a string to show up in the words.
            for (const QJsonValue& arg : found.value(QStringLiteral("args")).toArray())
                args.append(arg.toString());
            problem.explanation = plain_problem_words(problem.kind, args, problem.message);
            const PlainWords* entry = plain_words_for(problem.kind);
            // A kind without an entry counts as a warning.
            problem.error = entry && entry->error;
        }
        problems.append(problem);
    }
    return problems;
}

QString problem_text(const CodeProblem& problem) {
    // One arg() call with all three strings fills the markers in a single pass, so a "%1" or "%3"
    // inside a message or explanation is left alone. Chained calls would replace it.
    return QStringLiteral("Line %1: %2\n%3")
        .arg(QString::number(problem.line), problem.message, problem.explanation);
}

QString problem_count_text(int count) {
    // Only exactly 1 takes the singular; 0 gives "0 problems".
    return count == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(count);
}
