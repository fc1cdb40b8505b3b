#pragma once

#include "ai_tools/ai_clipboard.h"
#include "ai_tools/ai_source.h"
#include "ai_tools/error_assistance.h"
#include "app/log_commands.h"
#include "editor/code_assistance.h"
#include "editor/editor_view.h"
#include "editor/find_replace.h"
#include "editor/project_files.h"
#include "editor/recovery_offer.h"
#include "editor/unsaved_work_keeper.h"
#include "examples/examples_menu.h"
#include "examples/get_more_examples.h"
#include "operations/background_operations.h"
#include "operations/operation_timer.h"
#include "operations/problem_marking.h"
#include "operations/syntax_check.h"
#include "operations/test_program.h"
#include "packages/dependency_tools.h"
#include "platform/helper_process.h"
#include "packages/workbench_python.h"
#include "packaging/build_installer.h"
#include "packaging/build_linux_package.h"
#include "packaging/build_program.h"
#include "packaging/build_readiness.h"
#include "packaging/check_built_program.h"
#include "packaging/project_workflow.h"
#include "packaging/zip_it_up.h"
#include "scheduling/schedule_job.h"
#include "settings/component_manager.h"
#include "settings/first_run_wizard.h"
#include "settings/settings_dialog.h"
#include "support/health_check_runner.h"
#include "support/help_commands.h"
#include "ui/theme_controller.h"

#include <QObject>

#include <exception>
#include <functional>

class MainWindow;
class Workbench;

// Holds the controllers of the main window and joins them to its commands.
class WorkbenchController final : public QObject {
    Q_OBJECT
  public:
    WorkbenchController(Workbench& workbench, MainWindow& window);

    void wire_commands();
    void write_greeting_lines();
    void apply_startup_status_text();
    // Start-up's steps for the project: the recent list, both its menus and the header.
    void load_project_state();

    // The window manager's close request and File > Exit both come here.
    void close_application();
    // The handler of last resort: logs the failure and shows where the log is.
    void global_exception_handler(const std::exception_ptr& failure);

    ThemeController themes;
    LogCommands logs;
    OperationTimer timer;
    HealthCheckRunner health;
    EditorView editor;
    SyntaxCheck syntax;
    FindReplace find;
    ProjectFiles files;
    UnsavedWorkKeeper unsaved_work;
    RecoveryOffer recovery;
    BackgroundOperations operations;
    WorkbenchPython python;
    HelperProcess problem_helper; // the editor's helper that checks the script as it is typed
    ProblemMarking problems;
    HelperProcess completion_helper; // the editor's helper for completions, call tips and definitions
    CodeAssistance assistance;
    TestProgram test_program;
    DependencyTools dependencies;
    BuildReadiness readiness;
    ProjectWorkflow& workflow; // a QObject child of the window
    BuildProgram build;
    CheckBuiltProgram check;
    ZipItUp zip;
    AiSource ai_source;
    AiClipboard ai_clipboard;
    ErrorAssistance errors;
    GetMoreExamples online_examples;
    ExamplesMenu examples;
    BuildInstaller installer;
    BuildLinuxPackage linux_package;
    ScheduleJob scheduler;
    HelpCommands help;
    SettingsCommands settings;
    ComponentManager components;
    FirstRunWizard wizard;

  private:
    void join_error_assistance();
    void wire_script_run_controls();

    Workbench& m_workbench;
    MainWindow& m_window;
};
