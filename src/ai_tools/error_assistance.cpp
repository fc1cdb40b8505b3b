/*
 * Records the last error and offers it as clipboard text and in a panel. Each
 * set_last_error_context overload builds a context and hands it to store(), which keeps it in the
 * workbench, advances the serial and forgets the earlier fix. The panel takes its texts from that
 * context when it opens, so an error has to be recorded before the panel is shown. Its buttons
 * come back to this object through callbacks.
 */
#include "ai_tools/error_assistance.h"

#include "ai_tools/ai_clipboard.h"
#include "ai_tools/ai_error_panel.h"
#include "ai_tools/ai_requests.h"
#include "ai_tools/ai_source.h"
#include "ai_tools/ai_source_mark.h"
#include "app/workbench.h"
#include "editor/editor_view.h"
#include "platform/host_system.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include <QWidget>

ErrorAssistance::ErrorAssistance(Workbench& workbench, QWidget& window, ConsoleView& console,
                                 EditorDocument& document, EditorView& editor, AiSource& source,
                                 AiClipboard& clipboard)
    : m_workbench(workbench), m_window(window), m_console(console), m_document(document), m_editor(editor),
      m_source(source), m_clipboard(clipboard) {}

void ErrorAssistance::register_commands(CommandRegistry& commands) {
    commands.add(cmd::copy_ai_repair_package_full)
        .text(QStringLiteral("Copy Project & Error Report"))
        .on_triggered([this] { copy_ai_repair_package(); });
    commands.add(cmd::copy_ai_repair_package_error_only)
        .text(QStringLiteral("Copy Error Only"))
        .on_triggered([this] { copy_ai_repair_package(false); });
}

QString ErrorAssistance::editor_code() const {
    return m_document.text();
}

QString ErrorAssistance::console_text() const {
    return m_console.text();
}

// The serial and the fix change together with the context, so a fix offered for an earlier error
// is never kept for this one. The returned reference points into the workbench and shows the next
// error once that is recorded.
const ErrorContext& ErrorAssistance::store(ErrorContext context) {
    ++m_serial;
    m_fix.reset();
    m_workbench.last_error_context = std::move(context);
    return *m_workbench.last_error_context;
}

// Only an absent `code` or `console` falls back to the current text; an empty string counts as
// given and is passed on empty.
const ErrorContext& ErrorAssistance::set_last_error_context(const QString& kind,
                                                            const PythonSyntaxError& error,
                                                            std::optional<QString> code,
                                                            std::optional<QString> console) {
    return store(syntax_error_context(kind, error, m_workbench.current_file, code ? *code : editor_code(),
                                      console ? *console : console_text()));
}

const ErrorContext& ErrorAssistance::set_last_error_context(const QString& kind, const QString& error,
                                                            std::optional<QString> code,
                                                            std::optional<QString> console) {
    return store(text_error_context(kind, error, m_workbench.current_file, code ? *code : editor_code(),
                                    console ? *console : console_text()));
}

const ErrorContext& ErrorAssistance::set_last_error_context(const QString& kind, const QString& error,
                                                            const ErrorPlace& place,
                                                            std::optional<QString> code,
                                                            std::optional<QString> console) {
    // The context is built without a place, then given the known one before it is stored. Storing
    // once at the end keeps this a single error, with the serial going up by one.
    ErrorContext context =
        text_error_context(kind, error, m_workbench.current_file, code ? *code : editor_code(),
                           console ? *console : console_text());
    context.line = place.line;
    context.column = place.column;
    context.faulty_line = place.faulty_line;
    return store(std::move(context));
}

// If a search for a fix starts at serial 3 and another error is recorded meanwhile, the serial is
// 4 and the late answer is refused, leaving the panel as it is. An accepted fix is also kept in
// m_fix for a panel opened later.
bool ErrorAssistance::offer_fix(int serial, const AiErrorPanelFix& fix) {
    if (serial != m_serial) return false;
    m_fix = fix;
    show_ai_error_panel_fix(m_panel, fix);
    return true;
}

QString ErrorAssistance::build_ai_repair_package(bool include_code, bool selected_only) {
    // The placeholder makes the dereference below valid. It is stored like any other error, so it
    // advances the serial and stays as the last one.
    if (!m_workbench.last_error_context)
        set_last_error_context(QStringLiteral("Manual review"),
                               QStringLiteral("No specific error is currently recorded."));
    const ErrorContext context = *m_workbench.last_error_context;
    RepairPackageSetting setting;
    if (selected_only) {
        setting.code_block = m_editor.get_selected_editor_text();
        if (setting.code_block.isEmpty()) setting.code_block = QStringLiteral("[No code selected]");
    } else {
        // The code recorded with the error comes first, because the editor may have changed since
        // the failure; its current text only fills in when none was recorded.
        setting.code_block = context.code.isEmpty() ? editor_code() : context.code;
    }
    setting.source = context.ai_source.isEmpty() ? m_source.get_ai_source_from_code() : context.ai_source;
    setting.python_version = m_workbench.python.version();
    setting.system = operating_system_description();
    return repair_package_text(context, {include_code, selected_only}, setting);
}

// The package is built before the console is written to, so a placeholder error recorded on the
// way holds the console text without these messages. The hint names the source marked in the
// script now, which may differ from the one recorded with the error.
void ErrorAssistance::copy_ai_repair_package(bool include_code, bool selected_only) {
    m_editor.set_clipboard_text(build_ai_repair_package(include_code, selected_only));
    const QString label = repair_package_label({include_code, selected_only});
    m_console.write(label + QStringLiteral(" copied to the clipboard.\n"));
    const QString source = m_source.get_ai_source_from_code();
    if (source != AI_SOURCE_NOT_SET)
        m_console.write(QStringLiteral("For best continuity, paste it back into %1.\n").arg(source));
    m_source.record_ai_action(QStringLiteral("Copied AI repair package"), label);
}

void ErrorAssistance::go_to_error_line() {
    // No recorded error and an error without a line number both give 0 and end in the same
    // message.
    const int line = m_workbench.last_error_context ? m_workbench.last_error_context->line : 0;
    // The lines have to be in the document before one can be selected, so a file still loading is
    // completed first.
    m_document.finish_loading();
    if (line <= 0) {
        m_workbench.dialogs.show_information(QStringLiteral("Go to Error Line"),
                                             QStringLiteral("No numbered error line is currently recorded."));
        return;
    }
    // A line past the end (the script has shrunk since) is the last one.
    m_document.select_line(line);
    m_document.take_focus();
}

// Closing first leaves at most one panel. Its texts and the provider are fixed here, while the
// copy and go-to-line buttons read the last error when clicked, so they follow an error recorded
// after the panel opened.
void ErrorAssistance::show_ai_error_panel(const QString& title) {
    close_ai_error_panel();
    const ErrorContext context = m_workbench.last_error_context.value_or(ErrorContext{});
    const QString source = context.ai_source.isEmpty() ? AI_SOURCE_NOT_SET : context.ai_source;
    AiErrorPanelContent content{title,
                                context.file,
                                context.line,
                                context.column,
                                context.message,
                                error_panel_advice(source),
                                ai_provider_url(source) ? source : QString()};
    AiErrorPanelActions actions;
    actions.copy_project_and_error = [this] { copy_ai_repair_package(true, false); };
    actions.copy_error_only = [this] { copy_ai_repair_package(false, false); };
    actions.copy_selected_code_and_error = [this] { copy_ai_repair_package(true, true); };
    actions.go_to_error_line = [this] { go_to_error_line(); };
    actions.open_provider = [this, source] { m_clipboard.open_ai_provider(source); };
    actions.close_message = [this] { close_ai_error_panel(); };
    m_panel = open_ai_error_panel(&m_window, content, std::move(actions));
    // The fix may have been offered before this panel existed, or shown in one that was closed
    // since.
    if (m_fix) show_ai_error_panel_fix(m_panel, *m_fix);
    m_source.record_ai_action(QStringLiteral("Displayed AI error assistance"), context.message);
}

// m_panel is a QPointer and turns null by itself once the widget is deleted, so calling this after
// the user has closed the window does nothing. It is cleared before close() so that nothing
// running during the closing still finds the old panel.
void ErrorAssistance::close_ai_error_panel() {
    if (QWidget* panel = m_panel) {
        m_panel = nullptr;
        panel->close(); // deletes it
    }
}
