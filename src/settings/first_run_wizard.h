#pragma once

#include <QObject>

class BuildReadiness;
class ComponentManager;
class DependencyTools;
class ExamplesMenu;
class FirstRunWizardWindow;
class QWidget;
class ThemeController;
class Workbench;
class WorkbenchPython;

// The welcome window shown at start-up until the user has pressed Finish once. It checks the components
// by itself as it opens, offers PyInstaller where the build will need it, and suggests a first step.
class FirstRunWizard final : public QObject {
    Q_OBJECT
  public:
    // What the welcome leads to: the component manager, PyInstaller's install, the first example.
    struct Ways {
        ComponentManager& components;
        DependencyTools& dependencies;
        ExamplesMenu& examples;
    };
    FirstRunWizard(Workbench& workbench, QWidget& window, ThemeController& themes, BuildReadiness& readiness,
                   WorkbenchPython& python, Ways ways);

    // Opens the modal wizard when first_run_complete is not set, and returns when it is closed.
    void first_run_wizard();

    // The user finished the welcome and the choice was stored.
    Q_SIGNAL void welcome_finished();

  private:
    void check_components(FirstRunWizardWindow& wizard);
    // Stores the theme and the finished welcome and closes the wizard; false when the save failed.
    bool finish(FirstRunWizardWindow& wizard);

    Workbench& m_workbench;
    QWidget& m_window;
    ThemeController& m_themes;
    BuildReadiness& m_readiness;
    WorkbenchPython& m_python;
    Ways m_ways;
};
