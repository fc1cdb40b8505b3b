#pragma once

#include "ui/themes.h"

#include <QString>

#include <functional>

class CommandRegistry;
class MainWindow;
class Workbench;
struct MainWindowViews;

// The dashboard theme and the console's colours.
class ThemeController final {
  public:
    ThemeController(Workbench& workbench, MainWindow& window);
    void register_commands(CommandRegistry& commands);

    void set_theme(const QString& theme_name);
    void toggle_theme();
    void set_console_state(const QString& state = QStringLiteral("normal"));
    void apply_console_theme() { set_console_state(QStringLiteral("normal")); }
    void toggle_console_theme();

    const Palette& palette() const;

    // Parts drawn elsewhere that follow the theme (the editor's watermark).
    std::function<void()> theme_applied;

  private:
    Workbench& m_workbench;
    MainWindowViews& m_views;
};
