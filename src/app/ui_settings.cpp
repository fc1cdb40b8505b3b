/*
 * Handles the settings record as a plain JSON object, with no typed value in between.
 * load_ui_settings lays the stored members over the defaults through merge_ui_settings, which lets
 * values of any type pass. The readers therefore check the type each time a member is asked for:
 * the setting_ functions fall back to a defaults record, while the stored_ functions may give
 * nothing. The caller holds the record and hands it back whole to save_ui_settings.
 */
#include "app/ui_settings.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"

#include <cmath>

namespace {

std::string url(const QString& text) {
    return text.toStdString();
}

// Built once on first use, so that a reader falling back does not put the whole record together
// again.
const Json& defaults() {
    static const Json value = default_ui_settings();
    return value;
}

} // namespace

Json default_console_colours() {
    Json colours = Json::object();
    colours["normal_bg"] = "#111827";
    colours["normal_fg"] = "#d1d5db";
    colours["running_bg"] = "#d8f3dc";
    colours["running_fg"] = "#12351f";
    colours["success_bg"] = "#dbeafe";
    colours["success_fg"] = "#0f2a44";
    colours["warning_bg"] = "#fff3cd";
    colours["warning_fg"] = "#5f4500";
    colours["error_bg"] = "#fde2e4";
    colours["error_fg"] = "#5b1018";
    colours["information_bg"] = "#e6f7ff";
    colours["information_fg"] = "#12344d";
    return colours;
}

// The setting_ readers take their fallbacks from this record. A key missing here falls back to
// false, 0 or an empty text, depending on the reader.
Json default_ui_settings() {
    Json settings = Json::object();
    settings["tooltips_enabled"] = true;
    settings["tooltip_delay_ms"] = 700;
    settings["auto_maximise"] = true;
    settings["auto_syntax_check_on_load"] = false;
    settings["run_timeout_seconds"] = 300;
    settings["show_large_build_notice"] = true;
    settings["auto_expand_console"] = true;
    settings["remember_window"] = true;
    settings["confirm_unsaved_changes"] = true;
    settings["expanded_tooltips"] = true;
    settings["tooltip_status_details"] = true;
    settings["first_run_complete"] = false;
    settings["use_recommended_package_source"] = true;
    settings["package_index_url"] = url(PUBLIC_PACKAGE_INDEX_URL);
    settings["update_channel"] = "Stable";
    Json channels = Json::object();
    channels["Stable"] = url(MAKER_SITE + QStringLiteral("/Tessellar/updates/stable.json"));
    channels["Professional"] = url(MAKER_SITE + QStringLiteral("/Tessellar/updates/professional.json"));
    channels["Beta"] = url(MAKER_SITE + QStringLiteral("/Tessellar/updates/beta.json"));
    channels["Custom"] = "";
    settings["update_urls"] = channels;
    settings["examples_url"] = url(ONLINE_EXAMPLES_URL);
    settings["theme"] = "day";
    settings["console_colours"] = default_console_colours();
    return settings;
}

Json merge_ui_settings(const Json& stored) {
    Json merged = default_ui_settings();
    if (!stored.is_object()) return merged;
    for (const auto& [key, value] : stored.items()) {
        // The colours are left out here because a plain assignment would replace the whole table,
        // dropping the defaults for colours the file does not name. update_urls does go this way:
        // a stored object with only Beta leaves only Beta.
        if (key != "console_colours") merged[key] = value;
    }
    const auto colours = stored.find("console_colours");
    if (colours != stored.end() && colours->is_object()) {
        for (const auto& [key, value] : colours->items())
            merged["console_colours"][key] = value;
    }
    return merged;
}

Json load_ui_settings(const AppPaths& paths) {
    return merge_ui_settings(load_json_file(paths.ui_settings_file, default_ui_settings()));
}

void save_ui_settings(const AppPaths& paths, const Json& settings, OsFamily os) {
    atomic_write_json(paths, paths.ui_settings_file, settings, os);
}

// The key must name a boolean among the defaults, or none at all: value() throws when the member
// is there with a type that does not convert. The other setting_ readers have the same condition
// for their types.
bool setting_bool(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found != settings.end() && found->is_boolean()) return found->get<bool>();
    return defaults().value(key, false);
}

qint64 setting_int(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found != settings.end() && found->is_number_integer()) return found->get<qint64>();
    // A whole number written as 300.0 still counts; any other type falls back.
    if (found != settings.end() && found->is_number_float()) {
        const double number = found->get<double>();
        // 300.0 passes and gives 300, while 300.5 is not cut but falls through to the default. The
        // bound stays below 2^53, where doubles hold whole numbers exactly and the cast cannot
        // overflow.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9e15)
            return static_cast<qint64>(number);
    }
    return defaults().value(key, qint64{0});
}

QString setting_text(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found != settings.end() && found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(defaults().value(key, std::string()));
}

// The match is exact, so "Night" reads as "day".
QString setting_theme(const Json& settings) {
    const QString theme = setting_text(settings, "theme");
    return theme == QLatin1String("night") ? theme : QStringLiteral("day");
}

std::optional<QString> stored_console_colour(const Json& settings, const QString& key) {
    const auto colours = settings.find("console_colours");
    // One branch is a temporary, so the conditional yields a copy even of the stored table. The
    // const reference keeps that copy alive to the end of the function, which `found` depends on.
    // A colour missing from a stored table is not looked up in the defaults here;
    // merge_ui_settings has to have filled it in.
    const Json& table =
        colours != settings.end() && colours->is_object() ? *colours : default_console_colours();
    const auto found = table.find(key.toStdString());
    if (found == table.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

namespace {

// Not among the defaults: a file without it loads as before and gives the first share of the window.
constexpr const char* console_pane_height_key = "console_pane_height";
constexpr int largest_pane_height = 100000;

} // namespace

// Only a JSON integer counts, so 300.0 is absent here although setting_int would accept it.
std::optional<int> stored_console_pane_height(const Json& settings) {
    const auto found = settings.find(console_pane_height_key);
    if (found == settings.end() || !found->is_number_integer()) return std::nullopt;
    const qint64 height = found->get<qint64>();
    // Checked while still 64 bits wide: cast to int first, 4294967297 would turn into 1 and pass.
    if (height <= 0 || height > largest_pane_height) return std::nullopt;
    return static_cast<int>(height);
}

// Stores the height as given. The range is checked on reading, so a stored 0 comes back as absent.
void store_console_pane_height(Json& settings, int height) {
    settings[console_pane_height_key] = height;
}
