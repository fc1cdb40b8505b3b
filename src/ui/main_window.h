#pragma once

#include "platform/os_family.h"
#include "ui/command_registry.h"
#include "ui/filled_menus.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class ConsoleView;
class EditorDocument;
class EditorPaneView;
class FindBar;
class SettingsValue;
class Tooltips;
class ProjectHeader;
class StatusLine;
class TimerView;
class WorkflowCards;
struct MainWindowViews;

// The names the AI menus list, in menu order; given by the part that knows the assistants.
struct AiMenuNames {
    QStringList providers; // "Open AI Website"
    QStringList sources;   // "AI Source"
};

class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // `os` is the system the window speaks of: what its commands make and which of them it offers.
    MainWindow(AiMenuNames ai_menu_names, OsFamily os, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The widgets themselves, for the window's own parts in ui/ and its tests.
    MainWindowViews& views() { return m_views; }
    OsFamily os_family() const { return m_os; }

    // Start-up builds the window in two steps: the menu bar, then the rows below it.
    void build_menu_bar();
    void build_dashboard(const QString& assets_dir);

    // What the features see of the window once the dashboard is built.
    ConsoleView& console() { return *m_console; }
    StatusLine& status_line() { return *m_status_line; }
    EditorDocument& document() { return *m_document; }
    WorkflowCards& workflow_cards() { return *m_workflow_cards; }
    TimerView& timer_view() { return *m_timer_view; }
    ProjectHeader& project_header() { return *m_project_header; }
    EditorPaneView& editor_pane() { return *m_editor_pane; }
    FindBar& find_bar() { return *m_find_bar; }
    FilledMenus filled_menus() const;

    // The delayed tooltips of the window's controls, with their longer help shown in the status line.
    std::unique_ptr<Tooltips> make_tooltips(const SettingsValue& settings, const bool& operation_running);
    void attach_control_help(Tooltips& tooltips);
    // The texts that depend on what the features set up after the window was built.
    void apply_late_tooltip_texts(Tooltips& tooltips);

    // The commands of the menus, toolbar, drop-downs, cards and panes.
    CommandRegistry& commands() { return m_commands; }

    // The console pane's height to take when the window first shows, as the user last left it; absent,
    // the console takes its eleven lines as far as the editor keeps its minimum.
    void restore_console_height(std::optional<int> height) { m_console_height_to_restore = height; }

    // The window manager's close request goes here instead of closing the window directly.
    void set_close_request_handler(std::function<void()> handler) { m_close_request = std::move(handler); }
    // Closes the window for good, without asking.
    void close_for_good();

    // The user dragged the bar between editor and console: the console pane is now this high.
    Q_SIGNAL void console_height_chosen(int height);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void make_feature_views();
    void fit_editor_minimum();
    void share_main_pane();

    std::unique_ptr<MainWindowViews> m_owned_views;
    MainWindowViews& m_views;
    CommandRegistry m_commands{this};
    ConsoleView* m_console = nullptr; // a child of the console
    std::unique_ptr<StatusLine> m_status_line;
    EditorDocument* m_document = nullptr; // children of the editor
    EditorPaneView* m_editor_pane = nullptr;
    FindBar* m_find_bar = nullptr; // a child of its row
    std::unique_ptr<WorkflowCards> m_workflow_cards;
    TimerView* m_timer_view = nullptr; // a child of the timer
    std::unique_ptr<ProjectHeader> m_project_header;
    AiMenuNames m_ai_menu_names;
    OsFamily m_os;
    std::function<void()> m_close_request;
    bool m_closing_for_good = false;
    bool m_pane_shared = false;
    int m_editor_minimum;
    std::optional<int> m_console_height_to_restore;
    bool m_answering_close_request = false;
};
