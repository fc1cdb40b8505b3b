/*
 * Puts one question before an action that would lose unsaved changes, and leaves the saving to the
 * caller's callback.
 */
#include "editor/unsaved_changes.h"

#include "app/settings.h"
#include "app/workbench.h"

bool confirm_discard_or_save(Workbench& workbench, const QString& action_text,
                             const std::function<bool()>& save_file) {
    if (!workbench.project_dirty || !workbench.settings.confirm_unsaved_changes) return true;
    const YesNoCancel answer = workbench.dialogs.ask_yes_no_cancel(
        QStringLiteral("Unsaved changes"),
        QStringLiteral("The current project has unsaved changes.\n\nSave them before you %1?")
            .arg(action_text));
    switch (answer) {
    case YesNoCancel::cancel:
        return false;
    case YesNoCancel::no:
        return true;
    case YesNoCancel::yes:
        // A missing callback counts as a failed save, so the action is stopped.
        return save_file && save_file();
    }
    return false;
}
