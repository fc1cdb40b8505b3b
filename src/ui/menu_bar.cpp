#include "ui/main_window_layout.h"

#include "app/platform_wording.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Entry {
    const char* text;    // nullptr: a separator
    const char* command; // the function the entry calls, ":argument" when it passes one
    // Key sequences separated by "; "; the menu shows the first.
    const char* shortcut_text = nullptr;
};

void add_entries(MainWindowViews& views, QMenu* menu, std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action =
            add_command_action(views, menu, QString::fromUtf8(entry.text), QString::fromUtf8(entry.command));
        if (entry.shortcut_text)
            action->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(entry.shortcut_text)));
    }
}

QMenu* add_menu(QMenuBar* bar, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(title.toLower() + QStringLiteral("_menu"));
    menu->setTearOffEnabled(false);
    return menu;
}

} // namespace

QAction* add_command_action(MainWindowViews& views, QMenu* menu, const QString& text,
                            const QString& command) {
    // "&" would mark a keyboard mnemonic; the entries show it as written.
    QAction* action = menu->addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setObjectName(command);
    views.actions.insert(command, action);
    return action;
}

void fill_open_ai_website_menu(QMenu* menu, MainWindowViews& views, const AiMenuNames& ai_names) {
    for (const QString& provider : ai_names.providers)
        add_command_action(views, menu, provider, QStringLiteral("open_ai_provider:") + provider);
}

void fill_ai_clipboard_menu(QMenu* menu, MainWindowViews& views, const AiMenuNames& ai_names,
                            bool with_error_only) {
    add_entries(views, menu,
                {{"Copy Selected Code for AI", "copy_selected_code_for_ai"},
                 {"Copy Current Script for AI", "copy_current_script_for_ai"},
                 {"Copy Project & Error Report", "copy_ai_repair_package:full"}});
    if (with_error_only) add_entries(views, menu, {{"Copy Error Only", "copy_ai_repair_package:error_only"}});
    add_entries(views, menu,
                {{nullptr, nullptr},
                 {"Copy Explain Prompt", "copy_ai_prompt:explain"},
                 {"Copy Improve Prompt", "copy_ai_prompt:improve"},
                 {"Copy Find Bugs Prompt", "copy_ai_prompt:bugs"},
                 {"Copy Add Comments Prompt", "copy_ai_prompt:comments"},
                 {nullptr, nullptr},
                 {"Insert AI Clipboard at Cursor", "insert_ai_clipboard_at_cursor"},
                 {"Replace Selection with AI Clipboard", "replace_selection_with_ai_clipboard"},
                 {"Replace Whole Script with AI Clipboard", "replace_whole_script_with_ai_clipboard"},
                 {nullptr, nullptr}});
    if (!with_error_only)
        fill_open_ai_website_menu(menu->addMenu(QStringLiteral("Open AI Website")), views, ai_names);
}

void fill_requirements_menu(QMenu* menu, MainWindowViews& views) {
    add_entries(views, menu,
                {{"Check Components & Requirements", "guided_requirements_check:build_exe"},
                 {"Export Environment Report", "export_environment_report"},
                 {nullptr, nullptr},
                 {"Check Required Packages", "analyze_dependencies"},
                 {"Install Missing Python Packages", "install_missing_dependencies"}});
}

void build_menu_bar(QMenuBar* bar, MainWindowViews& views, const AiMenuNames& ai_names, OsFamily os) {
    QMenu* file = add_menu(bar, QStringLiteral("File"));
    add_entries(views, file,
                {{"New", "new_file", "Ctrl+N"},
                 {"Open", "open_file", "Ctrl+O"},
                 {"Save", "save_file", "Ctrl+S"},
                 {"Save As", "save_file_as", "Ctrl+Shift+S"},
                 {"Rename Project", "rename_project"},
                 {nullptr, nullptr}});
    QMenu* recent = file->addMenu(QStringLiteral("Recent Files / Projects"));
    recent->setObjectName(QStringLiteral("recent_menu"));
    add_entries(views, file, {{nullptr, nullptr}, {"Exit", "exit_application"}});

    add_entries(views, add_menu(bar, QStringLiteral("Edit")),
                {{"Undo", "undo", "Ctrl+Z"},
                 {"Redo", "redo", "Ctrl+Y; Ctrl+Shift+Z"},
                 {"Toggle Comment", "toggle_comment", "Ctrl+/"},
                 {nullptr, nullptr},
                 {"Find / Replace", "focus_find_box", "Ctrl+F"},
                 {"Find Next", "find_next", "F3"},
                 {nullptr, nullptr},
                 {"Select All", "select_all"},
                 {"Copy All Script", "copy_all"},
                 {"Copy Output / Console", "copy_output"},
                 {nullptr, nullptr},
                 {"Fix Smart Quotes", "fix_smart_quotes_in_editor"},
                 {"Fix Blank Lines / Spaces", "fix_blank_lines_and_spaces"}});

    add_entries(views, add_menu(bar, QStringLiteral("Run")),
                {{"Check Syntax", "check_syntax_only"}, {"Test Program", "run_script", "F5"}});

    QMenu* build = add_menu(bar, QStringLiteral("Build"));
    add_command_action(views, build, worded(wording::build_menu_build_exe, os), QStringLiteral("build_exe"));
    add_entries(views, build,
                {{"Build Options...", "show_build_options"},
                 {"Check Built Program", "check_built_program"},
                 {"Zip It Up! (Packages the program ready to share)", "create_portable_zip"},
                 {nullptr, nullptr},
                 {"Professional Windows Installer (Advanced)...", "build_installer"},
                 {"Linux Package (.deb)...", "build_linux_package"},
                 {"Open Build Folder", "open_build_folder"},
                 {"Open Project Folder", "open_project_folder"}});
    // Each system is offered the package it can install: Inno Setup's installer runs on Windows only,
    // a Debian package on Linux only.
    views.actions.value(QStringLiteral("build_installer"))->setVisible(os == OsFamily::windows);
    views.actions.value(QStringLiteral("build_linux_package"))->setVisible(os == OsFamily::linux_other);

    add_menu(bar, QStringLiteral("Examples")); // filled each time it opens

    QMenu* tools = add_menu(bar, QStringLiteral("Tools"));
    add_entries(views, tools, {{"Schedule Job", "schedule_job"}});
    add_command_action(views, tools, worded(wording::tools_menu_schedules, os),
                       QStringLiteral("open_windows_task_scheduler"));
    add_entries(views, tools,
                {{nullptr, nullptr},
                 {"Build Readiness Check", "show_build_readiness:general"},
                 {"Export Environment Report", "export_environment_report"},
                 {nullptr, nullptr},
                 {"Analyze Dependencies", "analyze_dependencies"},
                 {"Install Missing Python Packages", "install_missing_dependencies"},
                 {nullptr, nullptr},
                 {"View Latest Error Log", "view_latest_log"},
                 {"Open Logs Folder", "open_logs_folder"},
                 {nullptr, nullptr},
                 {"Increase Font", "increase_font"},
                 {"Decrease Font", "decrease_font"},
                 {"Toggle Day / Night", "toggle_theme"},
                 {"Change Console Colours", "toggle_console_theme"},
                 {"Component Manager", "component_manager_dialog"}});

    add_entries(views, add_menu(bar, QStringLiteral("Settings")),
                {{"Open Settings", "settings_dialog"},
                 {"Console Colours", "settings_dialog"},
                 {"Component Manager", "component_manager_dialog"},
                 {"Build History", "show_build_history_dialog"},
                 {nullptr, nullptr},
                 {"Toggle Day / Night", "toggle_theme"}});

    QMenu* ai = add_menu(bar, QStringLiteral("AI"));
    fill_ai_clipboard_menu(ai, views, ai_names, true);
    QMenu* source = ai->addMenu(QStringLiteral("AI Source"));
    for (const QString& name : ai_names.sources)
        add_command_action(views, source, name, QStringLiteral("set_project_ai_source:") + name);
    source->addSeparator();
    add_command_action(views, source, QStringLiteral("Other..."),
                       QStringLiteral("set_project_ai_source:Other..."));
    add_command_action(views, source, QStringLiteral("Remove AI Source"),
                       QStringLiteral("set_project_ai_source:Remove AI Source"));
    add_entries(views, ai,
                {{"Show Current AI Source", "show_current_ai_source"},
                 {"AI Repair History", "show_ai_repair_history"},
                 {nullptr, nullptr}});
    fill_open_ai_website_menu(ai->addMenu(QStringLiteral("Open AI Website")), views, ai_names);

    add_entries(views, add_menu(bar, QStringLiteral("Help")),
                {{"User Guide", "show_user_guide"},
                 {"Commercial Release Notes", "show_release_notes"},
                 {"Commercial Release Checklist", "show_commercial_checklist"},
                 {"Export Support Snapshot", "export_support_snapshot"},
                 {nullptr, nullptr},
                 {"Features & Options List", "open_features_file"},
                 {"Startup Health Check", "startup_health_summary:dialog"},
                 {nullptr, nullptr},
                 {"Contact Creator / Suggestions / Bug Reports", "contact_creator"},
                 {"Check for Updates", "check_for_updates"},
                 {"About & Support", "about_support"},
                 {"About", "about"}});
}
