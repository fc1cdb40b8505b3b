#pragma once

#include "packages/dependency_analysis.h"

#include <QStringList>

#include <functional>
#include <optional>

class MainWindow;
class ThemeController;
class Workbench;
class WorkbenchPython;

// The editor script's imports sorted into standard, installed and missing, and pip installs of the
// missing packages after the user agreed to them.
class DependencyTools final {
  public:
    DependencyTools(Workbench& workbench, MainWindow& window, ThemeController& themes,
                    WorkbenchPython& python);

    // Rewrites the console with the report on the editor's script; returns the missing pip packages.
    QStringList analyze_dependencies();
    // The same analysis without a word to the console.
    QStringList missing_packages();
    // The missing pip packages among imports already scanned.
    QStringList missing_packages_among(const QStringList& imports);
    // Analyses, then offers to install what is missing, together with `also`.
    bool install_missing_dependencies(const QStringList& also = {});
    // Asks, installs with pip and reports. True when nothing was missing or pip succeeded.
    bool install_packages_with_permission(const QStringList& packages);

    // Filled by whoever owns the build buttons.
    std::function<void()> refresh_build_button_states;

  private:
    DependencyReport report_for(const ImportScan& scan);

    Workbench& m_workbench;
    MainWindow& m_window;
    ThemeController& m_themes;
    WorkbenchPython& m_python;
};
