/*
 * Checks the editor's text for problems once typing pauses and marks the results in the document.
 * A change or a finished load restarts the pause; check_now then prepares the text in a worker,
 * asks the helper process, and show_answer sets the marks. The document's revision number ties
 * these steps together: work begun for an older revision is dropped, since its positions may no
 * longer fit the text.
 */
#include "operations/problem_marking.h"

#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "operations/code_problems.h"
#include "operations/syntax_check.h"
#include "platform/helper_process.h"
#include "platform/worker.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/editor_document.h"
#include "ui/status_line.h"

#include <QFileInfo>
#include <QJsonObject>

ProblemMarking::ProblemMarking(Workbench& workbench, EditorDocument& document, HelperProcess& helper,
                               StatusLine& status, SyntaxCheck& syntax)
    : m_workbench(workbench), m_document(document), m_helper(helper), m_status(status), m_syntax(syntax) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(PAUSE_MS);
    connect(&m_pause, &QTimer::timeout, this, &ProblemMarking::check_now);
    // Starting a running single-shot timer begins its wait again, so continuous typing puts the
    // check off until PAUSE_MS pass without a change.
    const auto pause_again = [this] { m_pause.start(); };
    connect(&document, &EditorDocument::text_changed, this, pause_again);
    connect(&document, &EditorDocument::loading_finished, this, pause_again);
    connect(&document, &EditorDocument::problems_changed, this, [this](int count) {
        // A count of 0 passes an empty string instead of a text.
        m_status.show_problem_count(count > 0 ? problem_count_text(count) : QString());
    });
}

void ProblemMarking::register_commands(CommandRegistry& commands) {
    commands.add(cmd::next_problem)
        .text(QStringLiteral("Next Problem"))
        .shortcuts(QStringLiteral("F8"))
        .on_triggered([this] { go_to_problem(true); });
    commands.add(cmd::previous_problem)
        .text(QStringLiteral("Previous Problem"))
        .shortcuts(QStringLiteral("Shift+F8"))
        .on_triggered([this] { go_to_problem(false); });
}

void ProblemMarking::go_to_problem(bool forward) {
    const QString text = m_document.go_to_problem(forward);
    if (text.isEmpty()) return;
    m_document.take_focus();
    // One line: the problem as Python or pyflakes says it, then the same in plain words.
    QString line = text;
    // Only the first line break becomes a dash, to set the two wordings apart; further breaks
    // become spaces below.
    if (const qsizetype words = line.indexOf(QLatin1Char('\n')); words >= 0)
        line.replace(words, 1, QStringLiteral(" \u2014 "));
    m_status.show(line.replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void ProblemMarking::check_now() {
    if (m_document.loading() || m_document.revision() == m_asked_revision) return;
    const int revision = m_document.revision();
    // Noted before the answer arrives, so another pause at the same revision does not ask again.
    m_asked_revision = revision;
    // Taken here so that the worker's function uses its own copy of the text and does not touch
    // the document.
    const QString text = m_document.text();
    const QString filename =
        m_workbench.current_file.isEmpty() ? QStringLiteral("editor_code.py") : m_workbench.current_file;
    // Checked as Check Syntax checks it: typographic quotes count as the plain ones they stand for.
    run_in_worker<QByteArray>(
        this, [text] { return replace_smart_quotes(text).toUtf8(); },
        [this, revision, text, filename](QByteArray code) {
            // The text may have changed while the quotes were being replaced; asking the helper
            // would then be wasted.
            if (m_document.revision() != revision) return;
            QJsonObject fields{{QStringLiteral("filename"), filename}};
            m_helper.ask(
                QStringLiteral("problems"), fields, code,
                [this, revision, text](const QJsonObject& answer) { show_answer(answer, revision, text); });
        });
}

void ProblemMarking::show_answer(const QJsonObject& answer, int revision, const QString& code) {
    // The text has moved on: its own check is asked for after the next pause.
    if (m_document.revision() != revision) return;
    QList<EditorProblem> marks;
    // The code passed along is the text as it stood in the editor, before quote replacement.
    for (const CodeProblem& problem : code_problems_from_answer(answer, code, m_syntax.open_example_name()))
        marks.append(
            {problem.line, problem.column, problem.end_column, problem_text(problem), problem.error});
    // Called for an empty list too, so marks from an earlier check go once the problems are gone.
    m_document.set_problems(marks);
}
