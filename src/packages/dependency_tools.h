#pragma once

#include "packages/dependency_analysis.h"
#include "packages/missing_module.h"
#include "packages/missing_packages.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class QWidget;
class ThemeController;
class Workbench;
class WorkbenchPython;

// The editor script's imports sorted into standard, installed and missing, and pip installs of the
// missing packages after the user agreed to them.
class DependencyTools final : public QObject, public MissingPackages {
    Q_OBJECT
  public:
    DependencyTools(Workbench& workbench, QWidget& window, ConsoleView& console, EditorDocument& document,
                    ThemeController& themes, WorkbenchPython& python);
    void register_commands(CommandRegistry& commands);

    // Rewrites the console with the report on the editor's script; returns the missing pip packages.
    QStringList analyze_dependencies();
    // The same analysis without a word to the console.
    QStringList missing_packages() override;
    // The missing pip packages among imports already scanned.
    QStringList missing_packages_among(const QStringList& imports);
    // Analyses, then offers to install what is missing, together with `also`.
    bool install_missing_dependencies(const QStringList& also) override;
    bool install_missing_dependencies() { return install_missing_dependencies({}); }
    // Asks, installs with pip and reports. True when nothing was missing or pip succeeded. A caller
    // that goes straight on after a success (a rerun) tells of it in the console instead of a box.
    bool install_packages_with_permission(const QStringList& packages, bool box_on_success = true);
    // What to offer for an import the script could not make, given to `done` on the GUI thread: at
    // once, and when the package source must be asked whether it holds the module (on a worker), again
    // with its answer.
    void advise_on_failed_import(const FailedImport& failed, const QString& script_folder,
                                 std::function<void(const MissingModuleAdvice&)> done);

    // A pip install ended, done or not: what the build needs may have changed.
    Q_SIGNAL void install_ended();

  private:
    DependencyReport report_for(const ImportScan& scan);

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ThemeController& m_themes;
    WorkbenchPython& m_python;
};
