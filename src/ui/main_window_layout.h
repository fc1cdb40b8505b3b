#pragma once

#include "ui/main_window.h"
#include "ui/main_window_views.h"

class CommandRegistry;
class CommandKey;
class OverflowRow;
class QMenuBar;

// The builders of the main window's rows, top to bottom. Each fills its part of the views and places
// its commands; the features that own the commands register them.
// Commands that exist on one system only are hidden on the others.
void build_menu_bar(QMenuBar* menu_bar, CommandRegistry& commands, const AiMenuNames& ai_names, OsFamily os);
QWidget* build_header_bar(MainWindowViews& views, CommandRegistry& commands);
QWidget* build_toolbar_row(MainWindowViews& views, CommandRegistry& commands, const AiMenuNames& ai_names);
QWidget* build_find_replace_row(MainWindowViews& views, CommandRegistry& commands);
QWidget* build_workflow_cards(MainWindowViews& views, CommandRegistry& commands, OsFamily os);
QWidget* build_workflow_status_line(MainWindowViews& views);
QWidget* build_status_bar(MainWindowViews& views);
QWidget* build_editor_pane(MainWindowViews& views);
QWidget* build_console_pane(MainWindowViews& views, CommandRegistry& commands, const QString& assets_dir);

// The drop-down menus shared by the toolbar and the menu bar.
// The AI entries: the menu bar's AI menu adds "Copy Error Only"; the toolbar's ends with the websites.
void fill_ai_clipboard_menu(QMenu* menu, CommandRegistry& commands, const AiMenuNames& ai_names,
                            bool with_error_only = false);
void fill_requirements_menu(QMenu* menu, CommandRegistry& commands);
void fill_open_ai_website_menu(QMenu* menu, CommandRegistry& commands, const AiMenuNames& ai_names);
// The editor's right-click AI entries.
void fill_editor_ai_menu(QMenu* menu, CommandRegistry& commands);

// A row whose "»" button follows the theme like the row's own buttons.
OverflowRow* add_overflow_row(MainWindowViews& views, const QString& name, const QMargins& margins);
// A button at the end of `row` that joins all_buttons; it keeps its own text, width and colour.
QPushButton* add_row_button(MainWindowViews& views, OverflowRow* row, const QString& text, int width,
                            const QString& background = {});
// A row button that calls `command`, named after it with "_button".
QPushButton* add_command_button(MainWindowViews& views, CommandRegistry& commands, OverflowRow* row,
                                const QString& text, const CommandKey& command, int width,
                                const QString& background = {});
