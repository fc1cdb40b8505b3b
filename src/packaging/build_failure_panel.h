#pragma once

#include <QString>

#include <functional>

class QWidget;

struct BuildFailurePanelActions {
    std::function<void()> show_output_console;
    std::function<void()> copy_build_error_for_ai;
    std::function<void()> retry_build;
};

// The "Build Problem" window over the main window; not modal. `reason` is the text shown under the
// heading, return code included.
QWidget* open_build_failure_panel(QWidget* main_window, const QString& reason,
                                  BuildFailurePanelActions actions);
