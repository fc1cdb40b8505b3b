/*
 * Turns a runtime error of the user's script into a marked line, an open error panel and, for a
 * failed import, a button that may solve it. The signal's handler records the error first, asks
 * for advice on the import, then opens the panel. The advice can arrive during that request or
 * long after it, so it is matched to its error by a serial number before it is shown.
 */
#include "shell/runtime_error_fix.h"

#include "ai_tools/error_assistance.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "operations/test_program.h"
#include "packages/dependency_tools.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <memory>

namespace {

using Kind = MissingModuleAdvice::Kind;

// Holds references only, so the parts named here must outlive it. The connection and the advice
// callback share ownership of the struct itself.
struct Joined {
    Workbench& workbench;
    ConsoleView& console;
    EditorDocument& document;
    TestProgram& run;
    DependencyTools& dependencies;
    ErrorAssistance& errors;
    BackgroundOperations& operations;

    // One click: the user's yes to pip's install, then the run again once it succeeded.
    void install_and_run_again(const QString& package) const {
        // Refused before pip is asked, since both the install and the new run need the workbench
        // free. When the install answers false, the panel stays open and the script is not run.
        if (operations.refuse_while_running()) return;
        if (!dependencies.install_packages_with_permission({package}, false)) return;
        errors.close_ai_error_panel();
        run.run_script();
    }

    void open_search(const QString& address) const {
        const QString failure = workbench.shell.open_url(address);
        if (!failure.isEmpty())
            workbench.dialogs.show_error(
                QStringLiteral("Search Package Source"),
                QStringLiteral("Could not open the package source:\n\n%1").arg(failure));
    }

    // For kinds other than install and unknown the action stays empty, leaving an explanation with
    // nothing to run. The actions copy the package or address because the advice is only borrowed
    // during the callback; they hold this struct by plain pointer.
    AiErrorPanelFix fix_for(const MissingModuleAdvice& advice) const {
        AiErrorPanelFix fix{advice.explanation, advice.button, {}};
        if (advice.kind == Kind::install)
            fix.action = [this, package = advice.package] { install_and_run_again(package); };
        if (advice.kind == Kind::unknown)
            fix.action = [this, address = advice.search_url] { open_search(address); };
        return fix;
    }
};

// Records the error at the script's line; an import that failed gets its way out, at once or once the
// package source has answered.
void record_runtime_error(const std::shared_ptr<Joined>& joined, const QString& kind,
                          const RuntimeErrorReport& report, const QString& code, const QString& output) {
    ErrorAssistance& errors = joined->errors;
    const ErrorPlace place{report.place.line, report.place.column, report.place.faulty_line};
    // The line marked is the one in the recorded context, so the editor and the error panel speak
    // of the same place.
    joined->document.set_error_line(
        errors.set_last_error_context(kind, report.message, place, code, output).line);
    if (report.failed_import.module.isEmpty()) return;
    // Taken right after recording, so it belongs to this error. If it is 7 and another error is
    // recorded before the answer comes, offer_fix still receives 7 and can refuse; the console
    // line is then left out too.
    const int serial = errors.error_serial();
    // The console still shows this run while it completes, and later while no other work writes there.
    auto completing = std::make_shared<bool>(true);
    // The flag is shared because the callback may run after this function has returned. An answer
    // given inside the call sees true and writes at once; a later one sees false and writes only
    // while no operation is running.
    joined->dependencies.advise_on_failed_import(
        report.failed_import, report.script_folder,
        [joined, serial, completing](const MissingModuleAdvice& advice) {
            if (advice.kind == Kind::none) return;
            if (!joined->errors.offer_fix(serial, joined->fix_for(advice))) return;
            if (!advice.console_line.isEmpty() && (*completing || !joined->workbench.operation_running))
                joined->console.write(advice.console_line);
        });
    *completing = false;
}

} // namespace

void join_runtime_errors(Workbench& workbench, ConsoleView& console, EditorDocument& document,
                         TestProgram& run, DependencyTools& dependencies, ErrorAssistance& errors,
                         BackgroundOperations& operations) {
    // Lives as long as the connection that uses it: Test Program's.
    auto joined =
        std::make_shared<Joined>(Joined{workbench, console, document, run, dependencies, errors, operations});
    // With the sender as context as well, the connection ends with Test Program and gives up its
    // share of the joined parts.
    QObject::connect(&run, &TestProgram::runtime_error_found, &run,
                     [joined](const QString& kind, const RuntimeErrorReport& report, const QString& code,
                              const QString& output) {
                         record_runtime_error(joined, kind, report, code, output);
                         joined->errors.show_ai_error_panel(
                             QStringLiteral("Tessellar detected a runtime error"));
                     });
}
