/*
 * Wraps save_build_options so that a standard exception from it ends as a log entry, an error box
 * and a false return, and callers need no try block of their own.
 */
#include "packaging/stored_build_options.h"

#include "app/workbench.h"
#include "platform/failure.h"

bool store_build_options(Workbench& workbench, const QString& build_folder, const BuildOptions& options,
                         const QString& title) {
    try {
        save_build_options(build_folder, options, workbench.host.os_family);
        return true;
    } catch (const std::exception& failure) {
        workbench.log.log_exception(QStringLiteral("Could not save build options"), failure);
        workbench.dialogs.show_error(
            title,
            QStringLiteral("Could not save the build options:\n\n%1").arg(describe_failure(failure).message));
        return false;
    }
}
