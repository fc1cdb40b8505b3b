#pragma once

#include "packaging/built_program_check.h"
#include "platform/operation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BackgroundOperations;
class BuildProgram;
class CommandRegistry;
class ConsoleView;
class EditorDocument;
class LiveProcess;
class QTemporaryDir;
class Workbench;

// Check Built Program: starts the newest build once from a fresh copy outside the project folder,
// tells in the console and the event log what happened, and offers the fix where there is one. It
// leaves the workflow's state alone.
class CheckBuiltProgram final : public QObject {
    Q_OBJECT
  public:
    // Checks each build the user wants checked once it has passed.
    CheckBuiltProgram(Workbench& workbench, ConsoleView& console, EditorDocument& document,
                      BackgroundOperations& operations, BuildProgram& build);
    ~CheckBuiltProgram();
    void register_commands(CommandRegistry& commands);

    void check_built_program();
    bool checking() const { return m_child != nullptr; }

  Q_SIGNALS:
    // The program failed: what the error report needs, with the script's line the error was raised at
    // (0 when the program did not tell). A fix of ours is offered after it.
    void error_found(const QString& kind, const QString& message, const ScriptErrorPlace& place,
                     const QString& code, const QString& output);
    // After each check, once its fix was offered or declined.
    void checked(const CheckOutcome& outcome);

  private:
    void run_copy(const QString& copied_exe, bool windowed);
    // True, with the cancel told and the copy removed, once Cancel was pressed.
    bool cancelled();
    void judged(const CheckOutcome& outcome);
    void offer_fix(const CheckOutcome& outcome, const QString& report);

    Workbench& m_workbench;
    ConsoleView& m_console;
    EditorDocument& m_document;
    BackgroundOperations& m_operations;
    BuildProgram& m_build;
    std::unique_ptr<QTemporaryDir> m_copy;
    std::unique_ptr<LiveProcess> m_child;
    QPointer<Operation> m_operation; // the check as the operation Cancel ends
    bool m_one_file = false;         // the program checked is one file
};
