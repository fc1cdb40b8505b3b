#pragma once

#include "app/app_paths.h"
#include "app/json_file_form.h"
#include "platform/os_family.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

enum class Theme { day, night };

// "day" or "night", as the settings file and the theme switch name them.
QString theme_name(Theme theme);
// "night" reads as night; anything else as day.
Theme theme_named(const QString& name);

// Texts by name, in the order they were stored: the console colours, the update addresses.
class NamedTexts final {
  public:
    using Entry = std::pair<QString, QString>;

    NamedTexts() = default;
    NamedTexts(std::initializer_list<Entry> entries) : m_entries(entries) {}

    std::optional<QString> value(const QString& name) const;
    // Replaces the text in its place, or adds it at the end.
    void set(const QString& name, const QString& text);
    void remove(const QString& name);
    const std::vector<Entry>& entries() const { return m_entries; }

    bool operator==(const NamedTexts&) const = default;

  private:
    std::vector<Entry> m_entries;
};

NamedTexts default_console_colours();
NamedTexts default_update_urls();

// The settings as a plain value: every field with its default. The file form keeps the defaults' keys
// in their order, then any key this program does not know, as it was stored. A stored value of the
// wrong type reads as that field's default and is written back as it was until the field is changed,
// so a hand-edited file is never rewritten behind the user's back.
class SettingsValue {
  public:
    bool tooltips_enabled = true;
    qint64 tooltip_delay_ms = 700;
    bool auto_maximise = true;
    bool auto_syntax_check_on_load = false;
    qint64 run_timeout_seconds = 300;
    bool show_large_build_notice = true;
    bool auto_expand_console = true;
    bool remember_window = true;
    bool confirm_unsaved_changes = true;
    bool expanded_tooltips = true;
    bool tooltip_status_details = true;
    bool first_run_complete = false;
    bool use_recommended_package_source = true;
    QString package_index_url;
    QString update_channel = QStringLiteral("Stable"); // as stored: a channel typed by hand is kept
    NamedTexts update_urls = default_update_urls();
    QString examples_url;
    Theme theme = Theme::day;
    // A colour missing here falls back to the normal state's colour where it is shown.
    NamedTexts console_colours = default_console_colours();
    // The console pane's height in pixels as the user last left it by dragging the bar above it; absent
    // until then. Not among the defaults' keys, so a file without it loads as before.
    std::optional<int> console_pane_height;
    // Brackets and quotes close themselves as they are typed. Not among the defaults' keys either: it is
    // written once switched off (and kept once in the file), so a file without it loads as before.
    bool close_brackets = true;

    SettingsValue();

    // A stored record of any shape; whatever is not an object gives the defaults.
    static SettingsValue from_json(const Json& stored);
    Json to_json() const;

    // The stored channel, "Stable" when blank.
    QString current_update_channel() const;
    // The address stored for `channel`, trimmed; empty when the channel has none.
    QString update_url(const QString& channel) const;
    QString current_update_url() const { return update_url(current_update_channel()); }

    bool operator==(const SettingsValue&) const = default;

  private:
    Json m_unknown = Json::object();   // keys this program does not know, in their stored order
    Json m_as_stored = Json::object(); // key -> {"stored": value from the file, "read": what it read as}
};

// The settings file, read with every fallback; never throws.
SettingsValue load_settings(const AppPaths& paths);
void save_settings(const AppPaths& paths, const SettingsValue& settings,
                   OsFamily os); // throws OperationFailure

// The program's live settings: the value, and a signal for whoever shows something that depends on it.
class Settings final : public QObject, public SettingsValue {
    Q_OBJECT
  public:
    explicit Settings(QObject* parent = nullptr) : QObject(parent) {}

    // Replaces every field; `changed` follows when anything differs. The program edits settings
    // through here; a field written directly is not announced.
    void set(const SettingsValue& value);

    Q_SIGNAL void changed();
};
