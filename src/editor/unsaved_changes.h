#pragma once

#include <QString>

#include <functional>

class Workbench;

// Asks before unsaved changes are lost. True when it is safe to replace or close the editor's
// contents: nothing unsaved, the question turned off, "No", or "Yes" and the save succeeded.
bool confirm_discard_or_save(Workbench& workbench, const QString& action_text,
                             const std::function<bool()>& save_file);
