/*
 * Runs the portable ZIP step from the menu command to the final message. create_portable_zip
 * gathers the workbench's state into a request, stops with a dialog if the step is refused or no
 * archive path can be prepared, and otherwise switches the window to its running state and hands
 * the packing to a background operation. The operation's outcome, a result or an error text,
 * reaches zip_finished, which reports it and marks step 3 on success.
 */
#include "packaging/zip_it_up.h"

#include "app/operation_words.h"
#include "app/platform_wording.h"
#include "app/project_names.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "operations/operation_timer.h"
#include "packaging/portable_zip.h"
#include "packaging/project_workflow.h"
#include "platform/failure.h"
#include "platform/operation.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/theme_controller.h"

#include <QDir>

#include <variant>

namespace {

using ZipOutcome = std::variant<PortableZipResult, QString>;

} // namespace

// Only references are kept, so each of these objects must outlive this one.
ZipItUp::ZipItUp(Workbench& workbench, ConsoleView& console, ThemeController& themes, OperationTimer& timer,
                 BackgroundOperations& operations, ProjectWorkflow& workflow)
    : m_workbench(workbench), m_console(console), m_themes(themes), m_timer(timer), m_operations(operations),
      m_workflow(workflow) {}

void ZipItUp::register_commands(CommandRegistry& commands) {
    commands.add(cmd::create_portable_zip)
        .text(QStringLiteral("Zip It Up! (Packages the program ready to share)"))
        .on_triggered([this] { create_portable_zip(); });
}

QString ZipItUp::latest_built_exe_path() const {
    const QString& file = m_workbench.current_file;
    // The leading :: selects the free function; without it the name would find this method. The
    // project file supplies both the build folder and the name looked for.
    return ::latest_built_exe_path(current_build_folder(m_workbench.paths.build_root, file),
                                   safe_project_name(file), file, m_workbench.host.os_family);
}

// An empty return means that no operation was begun and that the user has already been told why in
// a dialog.
QString ZipItUp::create_portable_zip() {
    const QString& file = m_workbench.current_file;
    ZipRequest request;
    request.workflow_build_passed = m_workbench.workflow_build_passed;
    request.operation_running = m_workbench.operation_running;
    request.operation_name = m_workbench.operation_name;
    request.current_file = file;
    request.build_folder = current_build_folder(m_workbench.paths.build_root, file);
    request.name = safe_project_name(file);
    request.os = m_workbench.host.os_family;
    // Checked before any path is prepared or any display changed, so a refusal leaves the console
    // and the timer as they were.
    if (const std::optional<ZipRefusal> refusal = portable_zip_refusal(request)) {
        if (refusal->box == ZipRefusalBox::information)
            m_workbench.dialogs.show_information(refusal->title, refusal->text);
        else
            m_workbench.dialogs.show_warning(refusal->title, refusal->text);
        return {};
    }
    const QString source = latest_built_package_source(request.build_folder, request.name, file, request.os);
    QString archive;
    // Done here rather than in the worker, because the path is also this method's return value; a
    // failure ends the attempt before the display shows a running task.
    try {
        archive = prepare_portable_zip_path(request.build_folder, request.name);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Portable ZIP failed"), failure);
        m_workbench.dialogs.show_error(QStringLiteral("Zip It Up"),
                                       QStringLiteral("The portable ZIP could not be created:\n\n%1")
                                           .arg(describe_failure(failure).message));
        return {};
    }

    // From here on the display says that a task runs, so the operation begun below has to end in
    // zip_finished to close it again.
    m_console.clear();
    m_console.write(QStringLiteral("--- Zip It Up! ---\n"));
    m_console.write(QStringLiteral("Packaging source:\n%1\n\n").arg(QDir::toNativeSeparators(source)));
    m_timer.start_build_timer(QStringLiteral("Creating portable ZIP"));
    m_operations.set_operation_ui(true, QStringLiteral("Creating portable ZIP"));
    m_themes.set_console_state(QStringLiteral("running"));

    // Plain copies for the worker, which may still be running after this method has returned and
    // its request is gone.
    const QString name = request.name;
    const OsFamily os = request.os;
    Operation& operation = m_operations.begin_operation(OperationKind::zip);
    operation.run<ZipOutcome>(
        [source, archive, name, os](const OperationControl& control) -> ZipOutcome {
            try {
                // The callback lets the packing code ask about cancellation while it works,
                // without knowing the operation's types.
                return ::create_portable_zip(source, archive, name, os, 0,
                                             [&control] { return control.cancelled(); });
            } catch (const std::exception& failure) {
                // An exception becomes the outcome's text alternative, so failures reach the same
                // completion handler as a written archive.
                return describe_failure(failure).message;
            }
        },
        [this, cancel = operation.cancel_flag()](const ZipOutcome& outcome) {
            // The flag is read when the outcome arrives, so a cancel requested while the worker
            // ran is seen.
            zip_finished(outcome, cancel->cancelled());
        });
    // Returned without waiting for the worker, so the path alone does not mean that the archive is
    // complete.
    return archive;
}

void ZipItUp::zip_finished(const std::variant<PortableZipResult, QString>& outcome, bool cancelled) {
    // Tested before the cancel flag: if the archive was finished despite a late cancel, it counts
    // as a success and step 3 is marked.
    if (const auto* written = std::get_if<PortableZipResult>(&outcome)) {
        const QString path = QDir::toNativeSeparators(written->archive_path);
        m_console.write(QStringLiteral("Portable ZIP created:\n%1\n").arg(path));
        m_operations.finish_background_operation(
            outcome_words(OperationKind::zip, {}, m_workbench.host.os_family).status, true);
        m_workflow.mark_workflow_step(3);
        m_workbench.dialogs.show_information(
            QStringLiteral("Zip It Up"), worded(wording::zip_created, m_workbench.host.os_family).arg(path));
        return;
    }
    OperationResult result;
    // No archive was written to completion. The flag, not the error text, separates a cancel from
    // a failure.
    result.outcome = cancelled ? OperationOutcome::cancelled : OperationOutcome::failed;
    // The worker's message is passed on only for a real failure; after a cancel the detail stays
    // empty.
    if (!cancelled) result.detail = std::get<QString>(outcome);
    m_operations.report_outcome(OperationKind::zip, result);
}
