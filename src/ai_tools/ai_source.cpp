/*
 * Ties the AI source mark in the script to menu commands, the header and the console, and keeps
 * the history of AI actions. The mark is held in the editor's text alone: setting it rewrites that
 * text, and the display then reads it back. The history has no copy in memory either; each
 * recorded action loads the file, appends to it and writes it again.
 */
#include "ai_tools/ai_source.h"

#include "ai_tools/ai_history.h"
#include "ai_tools/ai_source_mark.h"
#include "app/atomic_write.h"
#include "app/workbench.h"
#include "editor/editor_view.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/project_header.h"
#include "ui/widget_factory.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr const char* other_source = "Other...";
constexpr const char* remove_source = "Remove AI Source";

} // namespace

AiSource::AiSource(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                   ProjectHeader& header, EditorView& editor)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_header(header),
      m_editor(editor) {}

void AiSource::register_commands(CommandRegistry& commands) {
    QStringList sources = AI_SOURCE_NAMES;
    sources << QLatin1String(other_source) << QLatin1String(remove_source);
    // One command id serves all the entries, with the source's text as its argument. The handler
    // captures `source` by value because the loop's reference is gone by the time the command is
    // triggered.
    for (const QString& source : sources)
        commands.add(CommandKey(cmd::set_project_ai_source, source))
            .text(source)
            .on_triggered([this, source] { set_project_ai_source(source); });
    commands.add(cmd::show_current_ai_source)
        .text(QStringLiteral("Show Current AI Source"))
        .on_triggered([this] { show_current_ai_source(); });
    commands.add(cmd::show_ai_repair_history).text(QStringLiteral("AI Repair History")).on_triggered([this] {
        show_ai_repair_history();
    });
}

// The leading :: picks the free function that parses a text; without it the name would resolve to
// this member, which takes no arguments.
QString AiSource::get_ai_source_from_code() const {
    // The header follows every open: a large file still arriving is read without waiting for it.
    return ::get_ai_source_from_code(m_document.text_without_waiting());
}

QString AiSource::update_ai_source_display() {
    const QString source = get_ai_source_from_code();
    m_header.show_ai_source(source);
    return source;
}

void AiSource::set_project_ai_source(const QString& source) {
    // What is built from this text replaces the whole script, so it has to be complete; a partly
    // loaded one would drop the rest.
    const QString code = m_document.text();
    QString chosen = source;
    if (source == QLatin1String(other_source)) {
        const std::optional<QString> answer = m_workbench.dialogs.ask_text(
            QStringLiteral("AI Source"), QStringLiteral("Enter the AI assistant or source name:"), QString());
        // A name of spaces alone would be no name at all.
        if (!answer || answer->trimmed().isEmpty()) return;
        // The name goes in as typed; spaces around it are dropped when the mark is read back.
        chosen = *answer;
    }
    // The test looks at the menu entry, not at `chosen`, so "Remove AI Source" typed as a name is
    // written as a mark like any other.
    const QString updated =
        source == QLatin1String(remove_source) ? without_ai_source(code) : with_ai_source(code, chosen);
    m_editor.replace_whole_text(updated);
    m_editor.update_line_numbers();
    // Read back from the editor instead of reusing `chosen`: after a removal this gives "Not Set",
    // or the name in a second mark if the script had two, since only the first is taken out.
    const QString now = update_ai_source_display();
    m_console.write(QStringLiteral("AI source updated: %1\n").arg(now));
}

void AiSource::show_current_ai_source() {
    const QString source = update_ai_source_display();
    m_workbench.dialogs.show_information(QStringLiteral("Current AI Source"),
                                         QStringLiteral("This project is marked as:\n\n") + source);
}

Json AiSource::load_ai_history() const {
    return ::load_ai_history(m_workbench.paths.ai_history_file);
}

// The folders are ensured before the write that needs them. A standard exception from any step
// ends in the log, so the action being recorded, such as a copy, is not undone by a history that
// can't be saved.
void AiSource::record_ai_action(const QString& action, const QString& details) {
    try {
        ensure_app_folders(m_workbench.paths);
        const AiHistoryRecord record{m_workbench.host.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                     m_workbench.current_file.isEmpty() ? QStringLiteral("Unsaved script")
                                                                        : m_workbench.current_file,
                                     get_ai_source_from_code(), action, details};
        atomic_write_json(m_workbench.paths, m_workbench.paths.ai_history_file,
                          with_ai_history_record(load_ai_history(), record), m_workbench.host.os_family);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Could not save AI history"), failure);
    }
}

void AiSource::show_ai_repair_history() {
    // Qt::Window makes this a separate window although it has a parent; without it the widget
    // would be laid inside the main window. The parent still owns it if it is never closed. Each
    // call opens a new window with the history as stored at that moment.
    auto* window = new QWidget(&m_window, Qt::Window);
    window->setObjectName(QStringLiteral("ai_repair_history"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("AI Repair History"));
    window->resize(900, 520);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("ai_repair_history_text"));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(code_font(10));
    layout->addWidget(text);
    const QString report = ai_history_report(load_ai_history());
    if (report.isEmpty()) {
        text->setPlainText(QStringLiteral("No AI repair actions have been recorded yet."));
    } else {
        text->setPlainText(report);
        text->setReadOnly(true);
    }
    window->show();
}
