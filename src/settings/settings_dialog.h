#pragma once

#include <QString>

#include <optional>

class BackgroundOperations;
class MainWindow;
class ThemeController;
class Workbench;
class WorkbenchPython;

// Settings > Open Settings and Console Colours: edits the stored settings in a modal dialog.
class SettingsCommands final {
  public:
    SettingsCommands(Workbench& workbench, MainWindow& window, ThemeController& themes,
                     BackgroundOperations& operations, WorkbenchPython& python);

    // Returns when the dialog is closed, saved or not.
    void settings_dialog();

  private:
    Workbench& m_workbench;
    MainWindow& m_window;
    ThemeController& m_themes;
    BackgroundOperations& m_operations;
    WorkbenchPython& m_python;
};

// Writes the settings file; a failure is logged and shown in a "Save Settings" box, and false returned
// so that the dialog asking stays open.
bool save_settings_or_report(Workbench& workbench);

// What a number field holds as a whole number: a fraction is cut off, surrounding blanks are
// allowed; absent for anything that is not a number.
std::optional<qint64> whole_number_in(const QString& text);

// The text a number field shows after `steps` presses of its arrows: the number plus the steps,
// kept within [minimum, maximum]; a field that holds no number starts again from the minimum.
QString stepped_number_text(const QString& text, int steps, qint64 minimum, qint64 maximum, qint64 step);
