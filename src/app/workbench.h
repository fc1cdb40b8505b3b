#pragma once

#include "app/app_paths.h"
#include "app/error_context.h"
#include "app/event_log.h"
#include "app/json_file_form.h"
#include "app/run_mode.h"
#include "app/settings.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/host_system.h"
#include "platform/python_runtime.h"

#include <QString>
#include <QStringList>

#include <optional>

// The program's state for one run, and the services every controller reaches it through.
// Lives on the GUI thread; workers never touch it.
class Workbench final {
  public:
    Workbench(HostSystem host, RunMode mode, QString assets_dir, Dialogs& dialogs, DesktopShell& shell,
              PythonRuntime& python);

    // Services.
    const HostSystem host;
    const AppPaths paths;
    const RunMode mode;
    const QString assets_dir; // ASSETS_DIR
    const EventLog log;
    Dialogs& dialogs;
    DesktopShell& shell;
    PythonRuntime& python;

    // Stored records, loaded at start-up and saved whole.
    Settings settings;
    Json build_history;

    // Project and operation state.
    QString current_file;
    bool project_dirty = false;
    QStringList recent_files;
    bool operation_running = false;
    QString operation_name = QStringLiteral("Ready");
    bool closing_application = false;
    QString last_created_files_folder;              // found by the last completed test run; never stored
    std::optional<ErrorContext> last_error_context; // the last failure recorded; never stored

    // Project workflow: each step unlocks after a real success of the one before it.
    bool workflow_test_passed = false;
    bool workflow_build_passed = false;
    bool workflow_zip_passed = false;

    // View state.
    QString current_theme = QStringLiteral("day");
    QString current_console_theme = QStringLiteral("dark");
    int editor_font_size = 12;

    void load_stored_records();
    void save_settings() const;      // throws OperationFailure
    void save_build_history() const; // throws OperationFailure
};
