#pragma once

// The window's commands. A command's name is the objectName of every control that calls it (tests and
// assistive tools find the controls by it); a name with ":argument" calls its function with that
// argument. The feature that owns a command registers it under its id; menus, rows and cards place ids.
struct CommandId {
    const char* name;
    // Set for a second entry of the same command that shows a text of its own: both entries carry the
    // command's name, and the registration gives each its text.
    const char* variant = nullptr;
};

// Commands whose argument is known only at run time, one per name the menus list: the command is the
// family's name, ':' and the argument ("open_ai_provider:Claude").
struct CommandFamily {
    const char* name;
};

namespace cmd {

// Project files
inline constexpr CommandId new_file{"new_file"};
inline constexpr CommandId open_file{"open_file"};
inline constexpr CommandId save_file{"save_file"};
inline constexpr CommandId save_file_as{"save_file_as"};
inline constexpr CommandId rename_project{"rename_project"};
inline constexpr CommandId open_project_folder{"open_project_folder"};
inline constexpr CommandId open_file_location{"open_file_location"};
inline constexpr CommandId exit_application{"exit_application"};

// Editor and console
inline constexpr CommandId undo{"undo"};
inline constexpr CommandId redo{"redo"};
inline constexpr CommandId toggle_comment{"toggle_comment"};
inline constexpr CommandId next_problem{"next_problem"};
inline constexpr CommandId previous_problem{"previous_problem"};
inline constexpr CommandId show_completions{"show_completions"};
inline constexpr CommandId go_to_definition{"go_to_definition"};
inline constexpr CommandId select_all{"select_all"};
inline constexpr CommandId copy_all{"copy_all"};
inline constexpr CommandId paste_from_ai{"paste_from_ai"};
inline constexpr CommandId clear_all{"clear_all"};
inline constexpr CommandId copy_output{"copy_output"};
inline constexpr CommandId clear_output{"clear_output"};
inline constexpr CommandId fix_smart_quotes_in_editor{"fix_smart_quotes_in_editor"};
inline constexpr CommandId fix_blank_lines_and_spaces{"fix_blank_lines_and_spaces"};
inline constexpr CommandId increase_font{"increase_font"};
inline constexpr CommandId decrease_font{"decrease_font"};

// Find and replace
inline constexpr CommandId focus_find_box{"focus_find_box"};
inline constexpr CommandId find_all{"find_all"};
inline constexpr CommandId find_next{"find_next"};
inline constexpr CommandId replace_next{"replace_next"};
inline constexpr CommandId replace_all{"replace_all"};
inline constexpr CommandId clear_find{"clear_find"};

// Test Program and the syntax check
inline constexpr CommandId check_syntax_only{"check_syntax_only"};
inline constexpr CommandId run_script{"run_script"};
inline constexpr CommandId stop_script{"stop_script"};
inline constexpr CommandId send_script_input{"send_script_input"};
inline constexpr CommandId end_script_input{"end_script_input"};
inline constexpr CommandId open_run_output{"open_run_output"};
inline constexpr CommandId open_created_files_folder{"open_created_files_folder"};

// Building and packaging
inline constexpr CommandId build_exe{"build_exe"};
inline constexpr CommandId show_build_options{"show_build_options"};
inline constexpr CommandId show_program_size{"show_program_size"};
inline constexpr CommandId check_built_program{"check_built_program"};
inline constexpr CommandId create_portable_zip{"create_portable_zip"};
inline constexpr CommandId build_installer{"build_installer"};
inline constexpr CommandId build_linux_package{"build_linux_package"};
inline constexpr CommandId open_build_folder{"open_build_folder"};
inline constexpr CommandId show_build_history_dialog{"show_build_history_dialog"};
inline constexpr CommandId guided_requirements_check_build_exe{"guided_requirements_check:build_exe"};
inline constexpr CommandId show_build_readiness_general{"show_build_readiness:general"};
inline constexpr CommandId export_environment_report{"export_environment_report"};
inline constexpr CommandId analyze_dependencies{"analyze_dependencies"};
// The Requirements menu's wording of the same check.
inline constexpr CommandId check_required_packages{"analyze_dependencies", "check_required_packages"};
inline constexpr CommandId install_missing_dependencies{"install_missing_dependencies"};

// Scheduling
inline constexpr CommandId schedule_job{"schedule_job"};
inline constexpr CommandId open_windows_task_scheduler{"open_windows_task_scheduler"};

// Logs, looks and settings
inline constexpr CommandId view_latest_log{"view_latest_log"};
inline constexpr CommandId open_logs_folder{"open_logs_folder"};
inline constexpr CommandId toggle_theme{"toggle_theme"};
inline constexpr CommandId toggle_console_theme{"toggle_console_theme"};
inline constexpr CommandId settings_dialog{"settings_dialog"};
// The Settings menu's second way into the same dialog.
inline constexpr CommandId console_colours{"settings_dialog", "console_colours"};
inline constexpr CommandId component_manager_dialog{"component_manager_dialog"};

// AI clipboard tools and sources
inline constexpr CommandId copy_selected_code_for_ai{"copy_selected_code_for_ai"};
// The editor's right-click wording of the same copy.
inline constexpr CommandId copy_selection_for_ai{"copy_selected_code_for_ai", "copy_selection_for_ai"};
inline constexpr CommandId copy_current_script_for_ai{"copy_current_script_for_ai"};
inline constexpr CommandId copy_ai_repair_package_full{"copy_ai_repair_package:full"};
inline constexpr CommandId copy_ai_repair_package_error_only{"copy_ai_repair_package:error_only"};
inline constexpr CommandId copy_ai_prompt_explain{"copy_ai_prompt:explain"};
inline constexpr CommandId copy_ai_prompt_improve{"copy_ai_prompt:improve"};
inline constexpr CommandId copy_ai_prompt_bugs{"copy_ai_prompt:bugs"};
inline constexpr CommandId copy_ai_prompt_comments{"copy_ai_prompt:comments"};
inline constexpr CommandId insert_ai_clipboard_at_cursor{"insert_ai_clipboard_at_cursor"};
inline constexpr CommandId replace_selection_with_ai_clipboard{"replace_selection_with_ai_clipboard"};
inline constexpr CommandId replace_whole_script_with_ai_clipboard{"replace_whole_script_with_ai_clipboard"};
inline constexpr CommandId show_current_ai_source{"show_current_ai_source"};
inline constexpr CommandId show_ai_repair_history{"show_ai_repair_history"};
inline constexpr CommandFamily open_ai_provider{"open_ai_provider"};           // argument: the provider
inline constexpr CommandFamily set_project_ai_source{"set_project_ai_source"}; // argument: the source

// Help
inline constexpr CommandId show_user_guide{"show_user_guide"};
inline constexpr CommandId show_release_notes{"show_release_notes"};
inline constexpr CommandId show_commercial_checklist{"show_commercial_checklist"};
inline constexpr CommandId export_support_snapshot{"export_support_snapshot"};
inline constexpr CommandId open_features_file{"open_features_file"};
inline constexpr CommandId startup_health_summary_dialog{"startup_health_summary:dialog"};
inline constexpr CommandId contact_creator{"contact_creator"};
inline constexpr CommandId check_for_updates{"check_for_updates"};
inline constexpr CommandId about_support{"about_support"};
inline constexpr CommandId about{"about"};

} // namespace cmd
