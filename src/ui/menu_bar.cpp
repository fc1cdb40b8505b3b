/*
 * Fills the menu bar and the shared drop-down menus from lists of command ids. Each id goes
 * through CommandRegistry::place(), so the code here decides the order, grouping and visibility of
 * entries and not what they do. The fill functions append to whatever menu they are given, which
 * lets the toolbar, the editor's context menu and the menu bar share them. Entries for AI names
 * carry the name in a CommandKey, and two submenus are left empty for features to fill.
 */
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/main_window_layout.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace {

// Stands between two groups of entries.
constexpr CommandId separator{nullptr};

void add_entries(CommandRegistry& commands, QMenu* menu, std::initializer_list<CommandId> entries) {
    for (const CommandId& entry : entries) {
        // The separator is recognised by its null name, so an id for a real command must have a
        // name, or it would turn into a dividing line.
        if (!entry.name)
            menu->addSeparator();
        else
            commands.place(menu, entry);
    }
}

QMenu* add_menu(QMenuBar* bar, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    // "File" becomes "file_menu" and "Examples" becomes "examples_menu".
    // MainWindow::filled_menus() looks the latter up by this name, so the titles are more than
    // display text.
    menu->setObjectName(title.toLower() + QStringLiteral("_menu"));
    menu->setTearOffEnabled(false);
    return menu;
}

void fill_file_menu(QMenu* file, CommandRegistry& commands) {
    // The list ends with a separator and the one after the submenu begins with another, so that
    // the recent projects stand in a group of their own.
    add_entries(
        commands, file,
        {cmd::new_file, cmd::open_file, cmd::save_file, cmd::save_file_as, cmd::rename_project, separator});
    QMenu* recent = file->addMenu(QStringLiteral("Recent Files / Projects"));
    // The submenu stays empty here; MainWindow::filled_menus() finds it by this name and hands it
    // to the feature that fills it.
    recent->setObjectName(QStringLiteral("recent_menu"));
    add_entries(commands, file, {separator, cmd::exit_application});
}

// Each system is offered the package it can install: Inno Setup's installer runs on Windows only, a
// Debian package on Linux only.
void fill_build_menu(QMenu* build, CommandRegistry& commands, OsFamily os) {
    add_entries(commands, build,
                {cmd::build_exe, cmd::show_build_options, cmd::show_program_size, cmd::check_built_program,
                 cmd::create_portable_zip, separator});
    // Both package commands are placed on every system and then shown or hidden, so their position
    // in the menu is fixed. An `os` that is neither of the two values compared here hides both.
    commands.place(build, cmd::build_installer)->setVisible(os == OsFamily::windows);
    commands.place(build, cmd::build_linux_package)->setVisible(os == OsFamily::linux_other);
    add_entries(commands, build, {cmd::open_build_folder, cmd::open_project_folder});
}

void fill_ai_source_menu(QMenu* source, CommandRegistry& commands, const AiMenuNames& ai_names) {
    // One command id serves the whole submenu and the string in the key tells the entries apart.
    // The two fixed entries below use the same id with their own label as the string, so a source
    // named "Other..." would get the same key as the first of them.
    for (const QString& name : ai_names.sources)
        commands.place(source, CommandKey(cmd::set_project_ai_source, name));
    source->addSeparator();
    commands.place(source, CommandKey(cmd::set_project_ai_source, QStringLiteral("Other...")));
    commands.place(source, CommandKey(cmd::set_project_ai_source, QStringLiteral("Remove AI Source")));
}

} // namespace

void fill_open_ai_website_menu(QMenu* menu, CommandRegistry& commands, const AiMenuNames& ai_names) {
    // The entries follow the order of the list, and an empty list leaves the menu empty.
    for (const QString& provider : ai_names.providers)
        commands.place(menu, CommandKey(cmd::open_ai_provider, provider));
}

void fill_ai_clipboard_menu(QMenu* menu, CommandRegistry& commands, const AiMenuNames& ai_names,
                            bool with_error_only) {
    add_entries(
        commands, menu,
        {cmd::copy_selected_code_for_ai, cmd::copy_current_script_for_ai, cmd::copy_ai_repair_package_full});
    // This comes right after the full repair package, so it has to be placed before the next list
    // and cannot be appended at the end.
    if (with_error_only) add_entries(commands, menu, {cmd::copy_ai_repair_package_error_only});
    // The closing separator divides these entries from what follows: the website submenu below,
    // or, in the menu bar, the "AI Source" submenu that build_menu_bar() appends.
    add_entries(commands, menu,
                {separator, cmd::copy_ai_prompt_explain, cmd::copy_ai_prompt_improve,
                 cmd::copy_ai_prompt_bugs, cmd::copy_ai_prompt_comments, separator,
                 cmd::insert_ai_clipboard_at_cursor, cmd::replace_selection_with_ai_clipboard,
                 cmd::replace_whole_script_with_ai_clipboard, separator});
    // The one flag decides both differences. A caller that passes true gets no website submenu and
    // adds its own where it wants it, as build_menu_bar() does.
    if (!with_error_only)
        fill_open_ai_website_menu(menu->addMenu(QStringLiteral("Open AI Website")), commands, ai_names);
}

void fill_editor_ai_menu(QMenu* menu, CommandRegistry& commands) {
    // The first entry is copy_selection_for_ai, whereas fill_ai_clipboard_menu() places
    // copy_selected_code_for_ai; they are separate ids, so a change to one does not reach the
    // other.
    add_entries(commands, menu,
                {cmd::copy_selection_for_ai, cmd::copy_current_script_for_ai, separator,
                 cmd::copy_ai_prompt_explain, cmd::copy_ai_prompt_improve, cmd::copy_ai_prompt_bugs,
                 cmd::copy_ai_prompt_comments, separator, cmd::insert_ai_clipboard_at_cursor,
                 cmd::replace_selection_with_ai_clipboard, cmd::replace_whole_script_with_ai_clipboard});
}

void fill_requirements_menu(QMenu* menu, CommandRegistry& commands) {
    // The environment report and the missing dependencies also stand in the Tools menu under the
    // same ids, so one id can have entries in several menus.
    add_entries(commands, menu,
                {cmd::guided_requirements_check_build_exe, cmd::export_environment_report, separator,
                 cmd::check_required_packages, cmd::install_missing_dependencies});
}

// The order of the add_menu() calls is the order of the titles on the bar, and each menu is filled
// as soon as it is added.
void build_menu_bar(QMenuBar* bar, CommandRegistry& commands, const AiMenuNames& ai_names, OsFamily os) {
    fill_file_menu(add_menu(bar, QStringLiteral("File")), commands);
    add_entries(commands, add_menu(bar, QStringLiteral("Edit")),
                {cmd::undo, cmd::redo, cmd::toggle_comment, separator, cmd::next_problem,
                 cmd::previous_problem, cmd::show_completions, cmd::go_to_definition, separator,
                 cmd::focus_find_box, cmd::find_next, separator, cmd::select_all, cmd::copy_all,
                 cmd::copy_output, separator, cmd::fix_smart_quotes_in_editor,
                 cmd::fix_blank_lines_and_spaces});
    add_entries(commands, add_menu(bar, QStringLiteral("Run")), {cmd::check_syntax_only, cmd::run_script});
    fill_build_menu(add_menu(bar, QStringLiteral("Build")), commands, os);
    add_menu(bar, QStringLiteral("Examples")); // filled each time it opens
    add_entries(commands, add_menu(bar, QStringLiteral("Tools")),
                {cmd::schedule_job, cmd::open_windows_task_scheduler, separator,
                 cmd::show_build_readiness_general, cmd::export_environment_report, separator,
                 cmd::analyze_dependencies, cmd::install_missing_dependencies, separator,
                 cmd::view_latest_log, cmd::open_logs_folder, separator, cmd::increase_font,
                 cmd::decrease_font, cmd::toggle_theme, cmd::toggle_console_theme,
                 cmd::component_manager_dialog});
    // toggle_theme and component_manager_dialog stand in both Tools and Settings, so taking one
    // out of a list leaves its other entry in place.
    add_entries(commands, add_menu(bar, QStringLiteral("Settings")),
                {cmd::settings_dialog, cmd::console_colours, cmd::component_manager_dialog,
                 cmd::show_build_history_dialog, separator, cmd::toggle_theme});

    QMenu* ai = add_menu(bar, QStringLiteral("AI"));
    // Passing true adds "Copy Error Only" and leaves out the website submenu, which follows
    // further down, after the AI source entries.
    fill_ai_clipboard_menu(ai, commands, ai_names, true);
    fill_ai_source_menu(ai->addMenu(QStringLiteral("AI Source")), commands, ai_names);
    add_entries(commands, ai, {cmd::show_current_ai_source, cmd::show_ai_repair_history, separator});
    fill_open_ai_website_menu(ai->addMenu(QStringLiteral("Open AI Website")), commands, ai_names);

    add_entries(commands, add_menu(bar, QStringLiteral("Help")),
                {cmd::show_user_guide, cmd::show_release_notes, cmd::show_commercial_checklist,
                 cmd::export_support_snapshot, separator, cmd::open_features_file,
                 cmd::startup_health_summary_dialog, separator, cmd::contact_creator, cmd::check_for_updates,
                 cmd::about_support, cmd::about});
}
