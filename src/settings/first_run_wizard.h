#pragma once

#include <QStringList>

#include <functional>

class BuildReadiness;
class FirstRunWizardWindow;
class MainWindow;
class ThemeController;
class Workbench;
class WorkbenchPython;

// The welcome window shown at start-up until the user has pressed Finish once. It checks the components
// by itself as it opens, offers PyInstaller where the build will need it, and suggests a first step.
class FirstRunWizard final {
  public:
    FirstRunWizard(Workbench& workbench, MainWindow& window, ThemeController& themes,
                   BuildReadiness& readiness, WorkbenchPython& python);

    // Opens the modal wizard when first_run_complete is not set, and returns when it is closed.
    void first_run_wizard();

    std::function<void()> open_component_manager;
    std::function<void()> refresh_build_button_states;
    // Installs packages into the workbench's environment after asking; filled by the dependency tools.
    std::function<bool(const QStringList& packages)> install_packages_with_permission;
    // Opens the first built-in example as the Examples menu does; filled by the examples.
    std::function<void()> open_first_example;

  private:
    void check_components(FirstRunWizardWindow& wizard);
    // Stores the theme and the finished welcome and closes the wizard; false when the save failed.
    bool finish(FirstRunWizardWindow& wizard);

    Workbench& m_workbench;
    MainWindow& m_window;
    ThemeController& m_themes;
    BuildReadiness& m_readiness;
    WorkbenchPython& m_python;
};
