#pragma once

#include "app/operation_words.h"
#include "operations/build_notice.h"
#include "operations/script_imports.h"
#include "platform/operation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class OperationTimer;
class StatusLine;
class ThemeController;
class QWidget;
class Workbench;

// What the long operations share: the one-at-a-time rule, the running state and its colours, the
// operation the Cancel beside the timer ends, the one reporter of outcomes, the duration history,
// the build estimate and the large-build notice.
class BackgroundOperations final : public QObject {
    Q_OBJECT
  public:
    BackgroundOperations(Workbench& workbench, QWidget& window, ConsoleView& console, StatusLine& status_line,
                         EditorDocument& document, ThemeController& themes, OperationTimer& timer);
    void register_commands(CommandRegistry& commands);

    // The entry guard: true, after telling the user, when another operation is in progress.
    bool refuse_while_running();
    void set_operation_ui(bool running, const QString& label = QStringLiteral("Ready"));
    // The long operation now starting; Cancel beside the timer ends it until it finishes. The
    // window owns it; it goes once finished.
    Operation& begin_operation(OperationKind kind);
    Operation* current_operation() const { return m_current; }
    // Finishes the current operation without the running state's exit, for one that never set it
    // (the check of a built program).
    void end_operation(const OperationResult& result);
    // Tells an outcome in its words (event log, console, timer and status line, box) and finishes
    // the operation; a success is told by the operation itself before it finishes.
    void report_outcome(OperationKind kind, const OperationResult& result);
    // The single exit of every operation. The history kind is worked out from the label when empty.
    void finish_background_operation(const QString& label, bool success = true,
                                     const QString& history_kind = {});
    // Seconds since the current (or last) operation started; 0 before the first.
    double operation_elapsed_seconds() const;
    void record_operation_history(const QString& kind, bool success, double elapsed_seconds);
    // The project's recorded build time for the kind on this machine; 0 before its first build.
    int previous_build_estimate(const QString& kind) const;
    // "build_exe", or any other kind as the installer.
    int estimate_project_seconds(const QString& kind);
    // The same, for the statistics bar: never waits for a long script's import scan.
    int estimate_for_statistics();

    void show_build_notice(const QString& kind, int seconds);
    void close_build_notice();
    void show_build_history_dialog();

    ScriptImports& imports() { return m_imports; }
    BuildNoticeHost& notices() { return m_notice; }

    // The running flag changed: the workflow cards follow it in the same turn.
    Q_SIGNAL void operation_state_changed();

  private:
    void end_current_operation(const OperationResult& result);
    int estimate_with_imports(const QString& code, const QStringList& imports, const QString& kind) const;

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    StatusLine& m_status_line;
    EditorDocument& m_document;
    ThemeController& m_themes;
    OperationTimer& m_timer;
    ScriptImports m_imports;
    BuildNoticeHost m_notice;
    QElapsedTimer m_operation_clock; // current_operation_started, on a clock that never jumps
    QTimer m_back_to_normal;
    QPointer<Operation> m_current;
};
