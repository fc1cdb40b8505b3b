#pragma once

#include <QString>

// Every folder and file the workbench keeps its data in, fixed once from the user's home folder.
struct AppPaths {
    QString home_dir;
    QString app_data_dir;                 // APP_DATA_DIR
    QString settings_dir;                 // SETTINGS_DIR
    QString logs_dir;                     // LOGS_DIR
    QString examples_dir;                 // EXAMPLES_DIR
    QString online_examples_download_dir; // ONLINE_EXAMPLES_DOWNLOAD_DIR
    QString projects_dir;                 // TOVI_PROJECTS_DIR, made by the first Part that writes there
    QString build_root;                   // TOVI_BUILD_ROOT, made by the first Part that writes there

    QString ui_settings_file;   // UI_SETTINGS_FILE
    QString build_history_file; // BUILD_HISTORY_FILE
    QString ai_history_file;    // AI_HISTORY_FILE
    QString recent_file_store;  // RECENT_FILE_STORE

    static AppPaths from_home(const QString& home_dir);
};

inline constexpr int MAX_RECENT = 15;

// Creates the five data folders, with missing parents, in a fixed order. Throws OperationFailure.
void ensure_app_folders(const AppPaths& paths);
