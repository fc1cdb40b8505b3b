#pragma once

#include "ui/themes.h"

#include <QObject>
#include <QString>

class CommandRegistry;
class MainWindow;
class Workbench;
struct MainWindowViews;

// The dashboard theme and the console's colours.
class ThemeController final : public QObject {
    Q_OBJECT
  public:
    ThemeController(Workbench& workbench, MainWindow& window);
    void register_commands(CommandRegistry& commands);

    void set_theme(const QString& theme_name);
    void toggle_theme();
    void set_console_state(const QString& state = QStringLiteral("normal"));
    void apply_console_theme() { set_console_state(QStringLiteral("normal")); }
    void toggle_console_theme();

    const Palette& palette() const;

    // A theme was applied: parts drawn elsewhere follow it (the editor's watermark).
    Q_SIGNAL void theme_applied();

  private:
    Workbench& m_workbench;
    MainWindowViews& m_views;
};
