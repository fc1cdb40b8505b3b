#pragma once

#include <QString>

class BackgroundOperations;
class CommandRegistry;
class ConsoleView;
class QWidget;
class SettingsWindow;
class ThemeController;
class Workbench;
class WorkbenchPython;

// Settings > Open Settings and Console Colours: edits the stored settings in a modal dialog.
class SettingsCommands final {
  public:
    SettingsCommands(Workbench& workbench, QWidget& window, ConsoleView& console, ThemeController& themes,
                     BackgroundOperations& operations, WorkbenchPython& python);
    void register_commands(CommandRegistry& commands);

    // Returns when the dialog is closed, saved or not.
    void settings_dialog();

  private:
    void choose_background(SettingsWindow& dialog, const QString& state, const QString& shown_name);
    void recreate_environment();
    // Takes the dialog's fields and the theme shown into the settings and writes them; the dialog
    // closes only once they are written.
    void save(SettingsWindow& dialog);

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    ThemeController& m_themes;
    BackgroundOperations& m_operations;
    WorkbenchPython& m_python;
};

// Writes the settings file; a failure is logged and shown in a "Save Settings" box, and false returned
// so that the dialog asking stays open.
bool save_settings_or_report(Workbench& workbench);
