/*
 * Turns requests from the editor into questions for the helper process and shows the answers in
 * the editor or on the status line. A request about the text first records the cursor's place,
 * then passes through ask(), which encodes the script on a worker and hands it to the helper with
 * a callback. Since the user may type or move meanwhile, call tips and definitions compare the
 * recorded place with the current one before they show anything. The warm-up and completion
 * details carry no script text and go straight to the helper.
 */
#include "editor/code_assistance.h"

#include "app/workbench.h"
#include "platform/helper_process.h"
#include "platform/worker.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/editor_document.h"
#include "ui/status_line.h"

#include <QJsonArray>
#include <QTextBlock>

CodeAssistance::CodeAssistance(Workbench& workbench, EditorDocument& document, HelperProcess& helper,
                               StatusLine& status)
    : m_workbench(workbench), m_document(document), m_helper(helper), m_status(status) {
    connect(&document, &EditorDocument::completion_wanted, this, &CodeAssistance::show_completions);
    connect(&document, &EditorDocument::completion_detail_wanted, this, &CodeAssistance::show_detail);
    connect(&document, &EditorDocument::call_tip_wanted, this, &CodeAssistance::show_call_tip);
    connect(&document, &EditorDocument::definition_wanted, this, &CodeAssistance::go_to_definition);
    // jedi takes a second to load what it knows of Python: it does so while the user types the first
    // lines, so that the first completion comes as fast as the others.
    connect(&document, &EditorDocument::key_typed, this, [this] {
        // ask() sets the same flag, so a real request made before the first typed key makes the
        // warm-up needless, and it is sent at most once.
        if (m_warmed_up) return;
        m_warmed_up = true;
        m_helper.ask(QStringLiteral("warm_up"), {}, {}, nullptr);
    });
}

void CodeAssistance::register_commands(CommandRegistry& commands) {
    commands.add(cmd::show_completions)
        .text(QStringLiteral("Show Completions"))
        .shortcuts(QStringLiteral("Ctrl+Space"))
        .on_triggered([this] { show_completions(); });
    commands.add(cmd::go_to_definition)
        .text(QStringLiteral("Go to Definition"))
        .shortcuts(QStringLiteral("F12"))
        .on_triggered([this] { go_to_definition(); });
}

CodeAssistance::Place CodeAssistance::place() const {
    const QTextCursor cursor = m_document.cursor();
    return {m_document.revision(), cursor.position(), cursor.blockNumber(), cursor.blockNumber() + 1,
            cursor.positionInBlock()};
}

// Only what the helper needs to find the cursor. The revision and position stay on this side, in
// the callbacks that compare them.
QJsonObject CodeAssistance::fields(const Place& at) const {
    return {{QStringLiteral("line"), at.line},
            {QStringLiteral("column"), at.column},
            {QStringLiteral("path"), m_workbench.current_file}};
}

// Two stages: the worker turns the text into UTF-8, then the helper is asked with those bytes. The
// serial check stands between the stages, so it stops outdated questions from being sent but not
// late answers from arriving; callbacks must check for those themselves.
void CodeAssistance::ask(const QString& kind, const Place& at, std::function<void(const QJsonObject&)> then) {
    m_warmed_up = true;
    // A long script is encoded on a worker: the key that asked is not held up by it. Workers may finish
    // out of order; one asked before a newer request of its kind is dropped.
    const QString text = m_document.text_without_waiting();
    // Each kind counts separately, from 1, so a call tip does not cancel a completion. If two
    // "complete" requests get serials 1 and 2 and the first is encoded last, it finds 2 in the
    // hash and is dropped.
    const qint64 serial = ++m_serials[kind];
    run_in_worker<QByteArray>(
        this, [text] { return text.toUtf8(); },
        [this, kind, serial, fields = fields(at), then = std::move(then)](QByteArray code) mutable {
            if (serial == m_serials.value(kind)) m_helper.ask(kind, fields, code, std::move(then));
        });
}

// A text still arriving gets no completions. Otherwise the list is anchored where the word begins:
// with the cursor at 13 and a prefix_length of 3, that is position 10. A missing prefix_length
// reads as 0 and anchors the list at the cursor.
void CodeAssistance::show_completions() {
    if (m_document.loading()) return;
    const Place at = place();
    ask(QStringLiteral("complete"), at, [this, at](const QJsonObject& answer) {
        QList<CompletionEntry> entries;
        for (const QJsonValue& value : answer.value(QStringLiteral("completions")).toArray()) {
            const QJsonObject entry = value.toObject();
            entries.append({entry.value(QStringLiteral("name")).toString(),
                            entry.value(QStringLiteral("type")).toString()});
        }
        // The editor shows them only while the cursor is still in the word they complete.
        if (!entries.isEmpty())
            m_document.show_completions(entries,
                                        at.position - answer.value(QStringLiteral("prefix_length")).toInt());
    });
}

// Sends only the entry's index, without text or serial, so the helper must resolve it from what it
// already holds. The index is passed on with the answer so that the document knows which entry the
// detail describes.
void CodeAssistance::show_detail(int index) {
    m_helper.ask(QStringLiteral("describe"), {{QStringLiteral("index"), index}}, {},
                 [this, index](const QJsonObject& answer) {
                     m_document.show_completion_detail(index,
                                                       answer.value(QStringLiteral("signature")).toString(),
                                                       answer.value(QStringLiteral("doc")).toString());
                 });
}

void CodeAssistance::show_call_tip() {
    const Place at = place();
    ask(QStringLiteral("signatures"), at, [this, at](const QJsonObject& answer) {
        if (place().position != at.position) return; // the cursor has moved: its own answer follows
        const QJsonArray signatures = answer.value(QStringLiteral("signatures")).toArray();
        // No signature means the cursor is not in a known call, so a tip left from an earlier
        // answer has to go.
        if (signatures.isEmpty()) {
            m_document.hide_call_tip();
            return;
        }
        // Only the first signature is shown. If it has no "index", -1 is passed, which matches no
        // parameter.
        const QJsonObject tip = signatures.first().toObject();
        QStringList params;
        for (const QJsonValue& param : tip.value(QStringLiteral("params")).toArray())
            params << param.toString();
        m_document.show_call_tip(tip.value(QStringLiteral("name")).toString(), params,
                                 tip.value(QStringLiteral("index")).toInt(-1));
    });
}

void CodeAssistance::go_to_definition() {
    const Place at = place();
    ask(QStringLiteral("definition"), at, [this, at](const QJsonObject& answer) {
        // The answer's line and column count in the text that was sent, so after an edit they
        // could point elsewhere. A moved cursor means the user has gone on, and a jump would pull
        // them back.
        if (place().revision != at.revision || place().position != at.position) return;
        if (!answer.value(QStringLiteral("found")).toBool()) {
            m_status.show(QStringLiteral("No definition found for the name at the cursor."));
            return;
        }
        if (answer.value(QStringLiteral("in_script")).toBool()) {
            const int line = answer.value(QStringLiteral("line")).toInt();
            m_document.select_line(line);
            QTextCursor cursor = m_document.cursor();
            // The column is added to the start of the block that select_line() left the cursor in,
            // so that call must come first. A block starting at 120 and column 4 give 124. Moving
            // the cursor this way also drops the line's selection.
            cursor.setPosition(cursor.block().position() + answer.value(QStringLiteral("column")).toInt());
            m_document.set_cursor(cursor);
            m_document.reveal_cursor();
            m_document.take_focus();
            m_status.show(QStringLiteral("Definition at line %1.").arg(line));
            return;
        }
        // A name defined outside the script has no line to jump to, so its signature, doc and
        // module are joined into a note, leaving out the empty ones.
        QStringList note;
        for (const char* key : {"signature", "doc"})
            if (const QString text = answer.value(QLatin1String(key)).toString(); !text.isEmpty())
                note << text;
        const QString module = answer.value(QStringLiteral("module")).toString();
        if (!module.isEmpty()) note << QStringLiteral("From the module %1.").arg(module);
        m_document.show_note_at_cursor(note.join(u'\n'));
    });
}
