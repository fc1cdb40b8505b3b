/*
 * Each dialog call first appends a box to the record, and a question then takes the next entry
 * from one queue shared by all kinds of question. Answers must therefore be queued in the order
 * the questions will come, before the code under test asks. A question that finds the queue empty
 * fails the test and gets the reply of a closed or refused dialog, so the calling code can still
 * run on.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

void ScriptedDialogs::show_information(const QString& title, const QString& text) {
    boxes.append({QStringLiteral("information"), title, text});
}
void ScriptedDialogs::show_warning(const QString& title, const QString& text) {
    boxes.append({QStringLiteral("warning"), title, text});
}
void ScriptedDialogs::show_error(const QString& title, const QString& text) {
    boxes.append({QStringLiteral("error"), title, text});
}

// An empty queue yields an invalid QVariant, which reads as false or as an empty text. ADD_FAILURE
// does not stop the test.
QVariant ScriptedDialogs::next_answer(const QString& kind, const QString& title) {
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unexpected " << kind.toStdString() << " dialog: " << title.toStdString();
        return {};
    }
    return answers.dequeue();
}

bool ScriptedDialogs::ask_yes_no(const QString& title, const QString& text) {
    boxes.append({QStringLiteral("yes_no"), title, text});
    return next_answer(QStringLiteral("yes/no"), title).toBool();
}

YesNoCancel ScriptedDialogs::ask_yes_no_cancel(const QString& title, const QString& text) {
    boxes.append({QStringLiteral("yes_no_cancel"), title, text});
    const QVariant answer = next_answer(QStringLiteral("yes/no/cancel"), title);
    // Validity is checked first because toInt() on an invalid variant gives 0, which could pass
    // for a real answer.
    return answer.isValid() ? static_cast<YesNoCancel>(answer.toInt()) : YesNoCancel::cancel;
}

std::optional<int> ScriptedDialogs::ask_choice(const QString& title, const QString& text,
                                               const QStringList& choices) {
    boxes.append({QStringLiteral("choice"), title, text});
    const QString answer = next_answer(QStringLiteral("choice"), title).toString();
    if (answer.isEmpty()) return std::nullopt;
    const qsizetype index = choices.indexOf(answer);
    // An answer that matches no choice fails the test and then counts as a closed box. With
    // choices "A" and "B", the answer "B" returns 1.
    if (index < 0)
        ADD_FAILURE() << "\"" << answer.toStdString() << "\" is not a choice of " << title.toStdString();
    return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index));
}

QString ScriptedDialogs::ask_open_file_name(const QString& title, const QString&,
                                            const QList<FileTypeFilter>&) {
    boxes.append({QStringLiteral("open"), title, {}});
    return next_answer(QStringLiteral("open file"), title).toString();
}

QString ScriptedDialogs::ask_save_file_name(const QString& title, const QString&, const QString& initial_name,
                                            const QString&, const QList<FileTypeFilter>&) {
    // The text of a save box is the suggested file name, so tests can check it.
    boxes.append({QStringLiteral("save"), title, initial_name});
    return next_answer(QStringLiteral("save file"), title).toString();
}

std::optional<QString> ScriptedDialogs::ask_text(const QString& title, const QString& prompt,
                                                 const QString& initial_value) {
    boxes.append({QStringLiteral("text"), title, prompt});
    last_initial_text = initial_value;
    // Runs before the answer is taken, so the hook can still queue it.
    if (before_text_answer) before_text_answer();
    const QVariant answer = next_answer(QStringLiteral("text prompt"), title);
    // An empty, non-null text is an entered value; only a missing one means the prompt was
    // cancelled.
    if (!answer.isValid() || answer.isNull()) return std::nullopt;
    return answer.toString();
}

std::optional<QString> ScriptedDialogs::ask_colour(const QString& title, const QString&) {
    boxes.append({QStringLiteral("colour"), title, {}});
    const QVariant answer = next_answer(QStringLiteral("colour chooser"), title);
    if (!answer.isValid() || answer.isNull()) return std::nullopt;
    return answer.toString();
}

QStringList ScriptedDialogs::box_titles() const {
    QStringList titles;
    for (const Box& box : boxes)
        titles << box.title;
    return titles;
}
