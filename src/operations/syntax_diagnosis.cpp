/*
 * Turns a compiler error into the text shown to the user. is_syntax_error() decides the wording in
 * python_error_text(), and callers use it to choose between a full report and a plain message.
 * Both reports start from the same location lines; the longer one adds the file, a caret under the
 * quoted code and a diagnosis. Everything is computed from the arguments, so the code passed in
 * must be the text that was compiled for the diagnosis to fit.
 */
#include "operations/syntax_diagnosis.h"

#include "operations/python_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Leading white space is all in the BMP, so UTF-16 units and code points count the same here.
qsizetype leading_space_count(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && is_python_space(text[count].unicode()))
        ++count;
    return count;
}

// Python prints None where the compiler gave no number.
QString number_or_none(int value) {
    return value == 0 ? QStringLiteral("None") : QString::number(value);
}

QString location_lines(const PythonSyntaxError& error) {
    // One arg() call fills all three places in a single pass, so a "%1" inside the compiler's
    // message is printed as it stands.
    return QStringLiteral("Line: %1\nColumn: %2\nProblem: %3\n")
        .arg(number_or_none(error.lineno), number_or_none(error.offset), error.msg);
}

// The first matching test wins, so the order matters. The CSS test needs both the message and a
// size such as "1.5px" in the quoted line. The markup test searches the whole script, and comes
// before the string tests, so a script with "<html" in it and an unclosed string gets the HTML
// advice.
QString main_finding(const PythonSyntaxError& error, const QString& code) {
    const QString& line = error.text;
    const QString& message = error.msg;
    static const QRegularExpression css_size(QStringLiteral(R"(\b\d+(?:\.\d+)?px\b)"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression html_markup(QStringLiteral(R"(<!doctype\s+html|<html\b|<style\b)"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::UseUnicodePropertiesOption);
    if (message.contains(QLatin1String("invalid decimal literal")) && css_size.match(line).hasMatch())
        return QStringLiteral("Python found CSS size text such as 20px in executable Python code.\n"
                              "This normally means HTML/CSS was saved as a .py file, or a multiline HTML "
                              "string lost its quote marks.");
    if (html_markup.match(code).hasMatch())
        return QStringLiteral("The current .py file contains HTML/CSS. It must be inside a Python string, or "
                              "saved as an .html file.");
    if (message.contains(QLatin1String("unterminated triple-quoted string")) ||
        message.contains(QLatin1String("unterminated string literal")))
        return QStringLiteral("A string has not been closed. Check the quote marks near the reported line "
                              "and above it.");
    if (message.contains(QLatin1String("unexpected indent")) ||
        message.contains(QLatin1String("unindent does not match")))
        return QStringLiteral("The indentation is inconsistent near the reported line.");
    return QStringLiteral("Tessellar detected the exact syntax location shown above.");
}

} // namespace

// The kind is compared as an exact name, so Python's two subclasses of SyntaxError have to be
// listed as well.
bool is_syntax_error(const PythonSyntaxError& error) {
    return error.kind == QLatin1String("SyntaxError") || error.kind == QLatin1String("IndentationError") ||
           error.kind == QLatin1String("TabError");
}

QString python_error_text(const PythonSyntaxError& error) {
    if (!is_syntax_error(error)) return error.msg;
    // Like Python, only the file's own name is shown.
    QString name = error.filename;
    const qsizetype last_separator =
        qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(last_separator + 1);
    const bool has_name = !error.filename.isEmpty();
    if (has_name && error.lineno > 0)
        return QStringLiteral("%1 (%2, line %3)").arg(error.msg, name, QString::number(error.lineno));
    if (has_name) return QStringLiteral("%1 (%2)").arg(error.msg, name);
    if (error.lineno > 0) return QStringLiteral("%1 (line %2)").arg(error.msg, QString::number(error.lineno));
    return error.msg;
}

QString syntax_diagnosis(const PythonSyntaxError& error, const QString& code,
                         const QString& built_in_example_name) {
    QStringList lines{main_finding(error, code)};
    // A non-empty example name selects the repair advice; otherwise the user is told to correct
    // the line by hand.
    if (!built_in_example_name.isEmpty()) {
        lines << QStringLiteral("Tessellar can solve this by restoring the verified built-in example: %1.")
                     .arg(built_in_example_name)
              << QStringLiteral("Use Examples > Repair Current Example.");
    } else {
        lines << QStringLiteral("Correct the reported line, then run Check Syntax again before Run or "
                                "Build.");
    }
    return lines.join(QLatin1Char('\n'));
}

QString caret_marker_line(const QString& error_text, int offset) {
    if (error_text.isEmpty() || offset <= 0) return {};
    // The offset counts from 1 in the unstripped line, but the report prints the line stripped, so
    // the indentation is taken off. For "    x = = 1" and offset 9, 9 - 1 - 4 gives 4, and 10
    // spaces put the caret under the second "=". An offset inside the indentation would go
    // negative and is held at 0, under the first character.
    const qsizetype indent = qMax<qsizetype>(0, offset - 1 - leading_space_count(error_text));
    return QString(6 + indent, QLatin1Char(' ')) + QStringLiteral("^\n"); // 6: the width of "Code: "
}

QString syntax_error_report(const PythonSyntaxError& error, const QString& code,
                            const QString& built_in_example_name) {
    QString report = QStringLiteral("--- Syntax Error ---\n");
    report += QStringLiteral("File: %1\n").arg(error.filename) + location_lines(error);
    if (!error.text.isEmpty()) {
        report += QStringLiteral("Code: %1\n").arg(python_strip(error.text));
        // Must directly follow the "Code: " line, whose width the caret's position includes. It
        // adds nothing when the compiler gave no offset.
        report += caret_marker_line(error.text, error.offset);
    }
    report += QStringLiteral("\n--- Tessellar Diagnosis ---\n");
    report += syntax_diagnosis(error, code, built_in_example_name) + QLatin1Char('\n');
    return report;
}

// Shorter than syntax_error_report(): no file name, caret or diagnosis. The code line is left out
// when the compiler quoted none.
QString build_stopped_report(const PythonSyntaxError& error) {
    QString report = QStringLiteral("--- Build stopped: Python syntax error ---\n") + location_lines(error);
    if (!error.text.isEmpty()) report += QStringLiteral("Code: %1\n").arg(python_strip(error.text));
    return report;
}
