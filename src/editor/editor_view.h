#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MainWindow;
class QMenu;
class QTimer;
class QWidget;
class Workbench;
struct MainWindowViews;

// The editor's view and its edit commands: statistics bar, watermark, font size, undo and redo,
// clear, select all, copy, paste, the console's clear and copy, the clean-up commands and the
// right-click menus.
class EditorView final : public QObject {
    Q_OBJECT
  public:
    EditorView(Workbench& workbench, MainWindow& window);

    void wire();

    // The editor's text as checks and runs see it: trailing white space removed, one newline added,
    // typographic characters replaced.
    QString get_editor_code() const;
    QString get_clipboard_text() const;
    void set_clipboard_text(const QString& data);
    // The editor's selected text with its lines joined by "\n"; empty when nothing is selected.
    QString get_selected_editor_text() const;
    // Replaces the whole editor text as one undoable edit that marks the project changed.
    void replace_whole_text(const QString& text);

    void undo();
    void redo();
    // Comments out the selected lines or the cursor's line, or uncomments them (Ctrl+/).
    void toggle_comment();
    void clear_all();
    void select_all();
    void copy_all();
    void paste_from_ai();
    void increase_font();
    void decrease_font();
    void apply_font();
    void clear_output();
    void copy_output();

    void fix_smart_quotes_in_editor();
    void fix_blank_lines_and_spaces();

    void update_editor_statistics();
    void schedule_editor_statistics();
    void update_editor_watermark();
    void hide_editor_watermark();
    void update_line_numbers();

    // Hooks filled by the parts that own them.
    std::function<void()> set_project_dirty;
    std::function<void()> reset_operation_timer; // Clear Output starts the timer afresh
    std::function<std::optional<double>()> estimate_build_seconds;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place_watermark();
    void attach_context_menu(QWidget* widget, QMenu* menu);
    QMenu* make_context_menu(QWidget* widget);

    Workbench& m_workbench;
    MainWindow& m_window;
    MainWindowViews& m_views;
    QTimer* m_statistics_timer;
};
