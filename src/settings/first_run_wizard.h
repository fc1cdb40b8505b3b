#pragma once

#include <functional>

class BuildReadiness;
class MainWindow;
class ThemeController;
class Workbench;

// The welcome window shown at start-up until the user has pressed Finish once.
class FirstRunWizard final {
  public:
    FirstRunWizard(Workbench& workbench, MainWindow& window, ThemeController& themes,
                   BuildReadiness& readiness);

    // Opens the modal wizard when first_run_complete is not set, and returns when it is closed.
    void first_run_wizard();

    std::function<void()> open_component_manager;
    std::function<void()> refresh_build_button_states;

  private:
    Workbench& m_workbench;
    MainWindow& m_window;
    ThemeController& m_themes;
    BuildReadiness& m_readiness;
};
