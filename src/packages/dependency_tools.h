#pragma once

#include "packages/dependency_analysis.h"
#include "packages/missing_module.h"

#include <QStringList>

#include <functional>
#include <optional>

class CommandRegistry;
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
    void register_commands(CommandRegistry& commands);

    // Rewrites the console with the report on the editor's script; returns the missing pip packages.
    QStringList analyze_dependencies();
    // The same analysis without a word to the console.
    QStringList missing_packages();
    // The missing pip packages among imports already scanned.
    QStringList missing_packages_among(const QStringList& imports);
    // Analyses, then offers to install what is missing, together with `also`.
    bool install_missing_dependencies(const QStringList& also = {});
    // Asks, installs with pip and reports. True when nothing was missing or pip succeeded. A caller
    // that goes straight on after a success (a rerun) tells of it in the console instead of a box.
    bool install_packages_with_permission(const QStringList& packages, bool box_on_success = true);
    // What to offer for an import the script could not make, given to `done` on the GUI thread: at
    // once, and when the package source must be asked whether it holds the module (on a worker), again
    // with its answer.
    void advise_on_failed_import(const FailedImport& failed, const QString& script_folder,
                                 std::function<void(const MissingModuleAdvice&)> done);

    // Filled by whoever owns the build buttons.
    std::function<void()> refresh_build_button_states;

  private:
    DependencyReport report_for(const ImportScan& scan);

    Workbench& m_workbench;
    MainWindow& m_window;
    ThemeController& m_themes;
    WorkbenchPython& m_python;
};
