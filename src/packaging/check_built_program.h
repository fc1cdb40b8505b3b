#pragma once

#include "packaging/built_program_check.h"
#include "platform/operation.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BackgroundOperations;
class BuildProgram;
class CommandRegistry;
class LiveProcess;
class MainWindow;
class QTemporaryDir;
class Workbench;

// Check Built Program: starts the newest build once from a fresh copy outside the project folder,
// tells in the console and the event log what happened, and offers the fix where there is one. It
// leaves the workflow's state alone.
class CheckBuiltProgram final {
  public:
    CheckBuiltProgram(Workbench& workbench, MainWindow& window, BackgroundOperations& operations,
                      BuildProgram& build);
    ~CheckBuiltProgram();
    void register_commands(CommandRegistry& commands);

    void check_built_program();
    bool checking() const { return m_child != nullptr; }

    // Hooks filled by the parts that own them.
    std::function<void(const QString& kind, const QString& message, const QString& code,
                       const QString& output)>
        set_last_error_context;
    std::function<void()> copy_ai_repair_package;
    std::function<void(const CheckOutcome&)> checked; // after each check, once its fix was offered

  private:
    void run_copy(const QString& copied_exe, bool windowed);
    // True, with the cancel told and the copy removed, once Cancel was pressed.
    bool cancelled();
    void judged(const CheckOutcome& outcome);
    void offer_fix(const CheckOutcome& outcome, const QString& report);

    Workbench& m_workbench;
    MainWindow& m_window;
    BackgroundOperations& m_operations;
    BuildProgram& m_build;
    std::unique_ptr<QTemporaryDir> m_copy;
    std::unique_ptr<LiveProcess> m_child;
    QPointer<Operation> m_operation; // the check as the operation Cancel ends
};
