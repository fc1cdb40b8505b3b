#pragma once

#include "operations/created_files.h"
#include "operations/live_console.h"
#include "operations/script_traceback.h"
#include "packages/missing_module.h"
#include "platform/live_process.h"
#include "platform/python_runtime.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

// A run that ended with a non-zero exit code, as its error output tells it.
struct RuntimeErrorReport {
    QString message;            // the exception Python printed, else the whole error text, else a fixed text
    ScriptErrorPlace place;     // the editor line of the innermost frame in the script; 0 when none
    FailedImport failed_import; // an import that failed; its module is empty otherwise
    QString script_folder;      // the folder the script ran in, where its own modules lie
};

class BackgroundOperations;
class CommandRegistry;
class ConsoleView;
class EditorDocument;
class OperationTimer;
class ProjectFiles;
class StatusLine;
class SyntaxCheck;
class ThemeController;
class Workbench;
class WorkbenchPython;

// Test Program: runs the editor's script in a hidden child process and shows what it prints as it
// prints it, passes on what the user types for it, can stop it, and then finds the folder it wrote
// its files to for "Open Created Files".
class TestProgram final : public QObject {
    Q_OBJECT
  public:
    TestProgram(Workbench& workbench, ConsoleView& console, StatusLine& status_line, EditorDocument& document,
                ThemeController& themes, OperationTimer& timer, BackgroundOperations& operations,
                SyntaxCheck& syntax, ProjectFiles& files, WorkbenchPython& python);
    void register_commands(CommandRegistry& commands);

    void run_script();
    void open_created_files_folder();
    // While a script runs: the input line's text and a newline to its input, the end of its input, and
    // its end with every process it started.
    void send_script_input();
    void end_script_input();
    void stop_script();
    // The whole output of the last run, in the program that opens text files.
    void open_run_output();

  Q_SIGNALS:
    // The script did not compile, so it was not run.
    void syntax_error_found(const QString& kind, const PythonSyntaxError& error, const QString& code);
    // The script ended with a non-zero exit code.
    void runtime_error_found(const QString& kind, const RuntimeErrorReport& report, const QString& code,
                             const QString& output);
    // The script ran to its end with exit code 0.
    void script_succeeded();

  private:
    // What a run's completion needs, captured when it starts.
    struct RunContext {
        QString code;
        QString run_folder;
        FolderSnapshot before_snapshot;
        double started_at = 0;
    };

    bool passes_syntax_gate(const QString& code);
    void show_new_output();
    // The run as the operation Cancel beside the timer ends.
    void begin_run_operation();
    void set_run_controls(bool running);
    void run_finished(const RunContext& context, const LiveRunResult& result);
    void run_completed(const RunContext& context, const LiveRunResult& result);
    void write_run_trailer(const QString& folder, bool wrote_files, int exit_code);
    RuntimeErrorReport runtime_error_report(const RunContext& context, const LiveRunResult& result);
    // Starts the child once Tessellar's Python environment is settled: `python` runs the script, or, when
    // absent, this program does.
    void start_run(const RunContext& context, const QString& script_path,
                   const std::optional<QStringList>& python);
    QStringList runner_command(const QString& script_path, const std::optional<QStringList>& python) const;
    qint64 run_timeout_seconds() const;

    Workbench& m_workbench;
    ConsoleView& m_console_view;
    StatusLine& m_status_line;
    EditorDocument& m_document;
    ThemeController& m_themes;
    OperationTimer& m_timer;
    BackgroundOperations& m_operations;
    SyntaxCheck& m_syntax;
    ProjectFiles& m_files;
    WorkbenchPython& m_python;

    // The run in progress: its child, its part of the console, and the slice timer between them.
    std::unique_ptr<LiveProcess> m_child;
    std::unique_ptr<QObject> m_waiting_for_python; // set while the run waits for the environment
    std::unique_ptr<LiveConsole> m_live_console;
    QTimer m_output_timer;
    RunContext m_context;
    std::optional<LiveRunResult> m_result; // set when the child has ended
    QString m_run_output_file;
};
