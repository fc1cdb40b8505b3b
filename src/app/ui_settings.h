#pragma once

#include "app/app_paths.h"
#include "app/json_file_form.h"
#include "platform/os_family.h"

#include <QString>

#include <optional>

// The settings record: one JSON object, merged at start over the defaults and always saved whole.
Json default_ui_settings();
Json default_console_colours();

// Stored members replace the defaults whole, except console_colours, merged key by key when the
// stored member is an object. Keys the defaults lack are kept, after the defaults' keys.
Json merge_ui_settings(const Json& stored);

Json load_ui_settings(const AppPaths& paths);
void save_ui_settings(const AppPaths& paths, const Json& settings, OsFamily os); // throws OperationFailure

// Readers that fall back to the default when a stored value has the wrong type, so that a
// hand-edited file can never break the program.
bool setting_bool(const Json& settings, const char* key);
qint64 setting_int(const Json& settings, const char* key);
QString setting_text(const Json& settings, const char* key);
// "day" or "night"; anything else reads as "day".
QString setting_theme(const Json& settings);
// The colour stored for a console key, or absent when missing or not a text.
std::optional<QString> stored_console_colour(const Json& settings, const QString& key);

// The console pane's height in pixels as the user last left it by dragging the bar above it; absent
// until then, or when the stored value is not a positive whole number.
std::optional<int> stored_console_pane_height(const Json& settings);
void store_console_pane_height(Json& settings, int height);
