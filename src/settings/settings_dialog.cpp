/*
 * Opens the settings dialog and carries out what its signals ask for. Each opening builds a new
 * window filled from the stored settings, and the edited fields reach those settings only through
 * save, which goes from a copy to memory, then to the file, and closes the dialog last. Two scope
 * guards lend the colour chooser and the history windows to the dialog and give them back when
 * they are destroyed.
 */
#include "settings/settings_dialog.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "operations/background_operations.h"
#include "packages/dependency_analysis.h"
#include "packages/workbench_python.h"
#include "platform/failure.h"
#include "settings/settings_window.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/qt_dialogs.h"
#include "ui/theme_controller.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

namespace {

// The colour chooser belongs to the settings dialog while it is asked, when the real one is used.
class ColourChooserOwner final {
  public:
    // The cast gives null for any other kind of Dialogs, and then both the constructor and the
    // destructor leave it alone.
    ColourChooserOwner(Dialogs& dialogs, QWidget* owner, QWidget* usual_owner)
        : m_dialogs(dynamic_cast<QtDialogs*>(&dialogs)), m_usual_owner(usual_owner) {
        if (m_dialogs) m_dialogs->set_owner(owner);
    }
    // Runs on an exception too, so the chooser is not left owned by a dialog that lives on the
    // stack of settings_dialog.
    ~ColourChooserOwner() {
        if (m_dialogs) m_dialogs->set_owner(m_usual_owner);
    }
    // A copy would hand the owner back a second time, when the copy is destroyed.
    ColourChooserOwner(const ColourChooserOwner&) = delete;
    ColourChooserOwner& operator=(const ColourChooserOwner&) = delete;

  private:
    QtDialogs* m_dialogs;
    QWidget* m_usual_owner;
};

// The build history window belongs to the main window, which the modal settings dialog blocks.
// While the dialog is open the window is handed to it, so it can be read and closed; afterwards it
// goes back to the main window and stays open.
class HistoryWindows final {
  public:
    HistoryWindows(QWidget* main_window, QWidget* dialog) : m_main_window(main_window), m_dialog(dialog) {}
    ~HistoryWindows() {
        // A window deleted in the meantime has become a null QPointer, which move_to skips.
        for (const QPointer<QWidget>& window : m_windows)
            move_to(window, m_main_window);
    }
    HistoryWindows(const HistoryWindows&) = delete;
    HistoryWindows& operator=(const HistoryWindows&) = delete;

    void open(const std::function<void()>& show_history) {
        // show_history returns nothing, so the new windows are found by comparing the main
        // window's children before and after the call.
        const QList<QWidget*> before = top_level_children(m_main_window);
        show_history();
        for (QWidget* window : top_level_children(m_main_window)) {
            if (before.contains(window)) continue;
            move_to(window, m_dialog);
            m_windows.append(window);
        }
    }

  private:
    static QList<QWidget*> top_level_children(QWidget* owner) {
        QList<QWidget*> windows;
        // Only visible windows count, so one that existed but was hidden and is now shown again is
        // also taken as new.
        for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible()) windows.append(child);
        return windows;
    }

    static void move_to(QWidget* window, QWidget* owner) {
        if (!window || !owner) return;
        // Changing the parent hides a window and can move it, so its place is noted first and it
        // is shown again afterwards. Passing the window flags on keeps it a window of its own
        // instead of a widget embedded in the new owner.
        const QRect geometry = window->geometry();
        window->setParent(owner, window->windowFlags());
        window->setGeometry(geometry);
        window->show();
    }

    QWidget* m_main_window;
    QWidget* m_dialog;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace

bool save_settings_or_report(Workbench& workbench) {
    try {
        // Only a std::exception becomes a logged message and false; anything else thrown passes on
        // to the caller.
        workbench.save_settings();
        return true;
    } catch (const std::exception& failure) {
        workbench.log.log_exception(QStringLiteral("Save Settings failed"), failure);
        workbench.dialogs.show_error(
            QStringLiteral("Save Settings"),
            QStringLiteral("Settings could not be saved:\n\n%1").arg(describe_failure(failure).message));
        return false;
    }
}

SettingsCommands::SettingsCommands(Workbench& workbench, QWidget& window, ConsoleView& console,
                                   ThemeController& themes, BackgroundOperations& operations,
                                   WorkbenchPython& python)
    : m_workbench(workbench), m_window(window), m_console(console), m_themes(themes),
      m_operations(operations), m_python(python) {}

void SettingsCommands::register_commands(CommandRegistry& commands) {
    commands.add(cmd::settings_dialog)
        .text(QStringLiteral("Open Settings"))
        .text_for(cmd::console_colours, QStringLiteral("Console Colours"))
        .on_triggered([this] { settings_dialog(); });
}

void SettingsCommands::settings_dialog() {
    SettingsWindow dialog(&m_window);
    dialog.load_settings(m_workbench.settings);
    // Declared after the dialog so that it is destroyed first: the history windows return to the
    // main window before the dialog deletes its children. Swapping the two lines would delete them
    // with the dialog.
    HistoryWindows history_windows(&m_window, &dialog);
    QObject::connect(&dialog, &SettingsWindow::build_history_requested, &dialog, [this, &history_windows] {
        history_windows.open([this] { m_operations.show_build_history_dialog(); });
    });
    QObject::connect(&dialog, &SettingsWindow::recreate_environment_requested, &dialog,
                     [this] { recreate_environment(); });
    QObject::connect(&dialog, &SettingsWindow::background_choice_requested, &dialog,
                     [this, &dialog](const QString& state, const QString& shown_name) {
                         choose_background(dialog, state, shown_name);
                     });
    QObject::connect(&dialog, &SettingsWindow::save_requested, &dialog, [this, &dialog] { save(dialog); });
    // Blocks until the dialog closes, which keeps the locals that the lambdas refer to alive while
    // signals arrive.
    dialog.exec();
}

void SettingsCommands::choose_background(SettingsWindow& dialog, const QString& state,
                                         const QString& shown_name) {
    // Declared outside the block so that the answer outlives the guard, which gives the chooser
    // back as soon as the question is answered.
    std::optional<QString> chosen;
    {
        const ColourChooserOwner owner(m_workbench.dialogs, &dialog, &m_window);
        chosen = m_workbench.dialogs.ask_colour(QStringLiteral("Choose %1 background").arg(shown_name),
                                                dialog.background(state));
    }
    // No colour chosen leaves the background as it was. A chosen one changes only the dialog until
    // the settings are saved.
    if (chosen) dialog.set_background(state, *chosen);
}

void SettingsCommands::recreate_environment() {
    // The one outcome reported here; the others pass without a message from this method.
    if (m_python.recreate_environment().outcome == WorkbenchPython::Outcome::no_base_interpreter)
        m_workbench.dialogs.show_error(QLatin1String(PYTHON_NOT_FOUND_TITLE),
                                       QLatin1String(PYTHON_NOT_FOUND_TEXT));
}

void SettingsCommands::save(SettingsWindow& dialog) {
    // Starts from the stored settings so that values the dialog has no field for are kept. When
    // apply_to refuses, only this copy is dropped.
    SettingsValue updated = m_workbench.settings;
    if (!dialog.apply_to(updated)) return; // silently: the user corrects the field and presses again
    updated.theme = theme_named(m_workbench.current_theme);
    // Kept in memory even when the file cannot be written.
    m_workbench.settings.set(updated);
    // After a failed write the dialog stays open with its fields intact, so Save Settings can be
    // pressed again. The console state, the closing and the message all wait for a successful
    // write.
    if (!save_settings_or_report(m_workbench)) return;
    m_themes.set_console_state(QStringLiteral("normal"));
    dialog.accept();
    m_console.write(QStringLiteral("Settings saved.\n"));
}
