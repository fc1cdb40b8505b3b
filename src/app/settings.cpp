/*
 * Converts the settings between their JSON file form and a typed value without losing what a user
 * wrote by hand. One table of field forms, in file order, drives both directions: from_json reads
 * each key through its form, writes the field straight back and remembers the stored value when
 * the two differ; to_json puts that remembered value out again while the field still has the
 * reading it gave. Keys outside the table travel along in an object of their own. load_settings
 * and save_settings add the file access, and Settings adds the change signal.
 */
#include "app/settings.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr const char* CONSOLE_COLOURS_KEY = "console_colours";
constexpr const char* CONSOLE_PANE_HEIGHT_KEY = "console_pane_height";
constexpr const char* CLOSE_BRACKETS_KEY = "close_brackets";
// Keeps the narrowing to int in pane_height_in free of loss.
constexpr int LARGEST_PANE_HEIGHT = 100000;

std::optional<QString> text_in(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// A whole number; a fraction is cut off, as a number field shows it. Anything else is absent.
std::optional<qint64> whole_number_of(const Json& value) {
    // Tested before the integer case because is_number_integer() is also true for unsigned values,
    // and one above the qint64 maximum would come out of get<qint64>() as a negative number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just below 2^53, up to which a double holds whole numbers exactly, so the
        // cast can neither overflow nor be imprecise. 250.9 gives 250 and -0.5 gives 0.
        if (std::isfinite(number) && std::abs(number) < 9e15) return static_cast<qint64>(std::trunc(number));
    }
    return std::nullopt;
}

Json json_of(const NamedTexts& texts) {
    // Starting from object() makes an empty set of texts come out as {} and not as null.
    Json object = Json::object();
    for (const auto& [name, text] : texts.entries())
        object[name.toStdString()] = text.toStdString();
    return object;
}

// The texts of an object; members that are not texts are left out.
NamedTexts texts_in(const Json& object) {
    // The argument has to be an object: the update_urls reader checks that first, and the
    // console_colours reader gets the merged object from stored_member. A member left out here is
    // not lost on saving, because from_json notices the difference and keeps the stored value
    // whole.
    NamedTexts texts;
    for (const auto& [name, value] : object.items())
        if (const std::optional<QString> text = text_in(value))
            texts.set(QString::fromStdString(name), *text);
    return texts;
}

// One stored key: how its value is written, and how a stored value is read (a value of the wrong
// type leaves the field as it is).
struct FieldForm {
    const char* key;
    Json (*write)(const SettingsValue&);
    void (*read)(SettingsValue&, const Json&);
};

// The field is a template argument, not a captured variable, so the lambdas capture nothing and
// can convert to the plain function pointers that FieldForm holds.
template <bool SettingsValue::*field> FieldForm flag(const char* key) {
    return {key, [](const SettingsValue& s) { return Json(s.*field); },
            [](SettingsValue& s, const Json& value) {
                if (value.is_boolean()) s.*field = value.get<bool>();
            }};
}

// When the value is not a usable number the reader assigns the field to itself, so the default set
// by the constructor stays.
template <qint64 SettingsValue::*field> FieldForm number(const char* key) {
    return {
        key, [](const SettingsValue& s) { return Json(s.*field); },
        [](SettingsValue& s, const Json& value) { s.*field = whole_number_of(value).value_or(s.*field); }};
}

template <QString SettingsValue::*field> FieldForm text(const char* key) {
    return {key, [](const SettingsValue& s) { return Json((s.*field).toStdString()); },
            [](SettingsValue& s, const Json& value) { s.*field = text_in(value).value_or(s.*field); }};
}

// The defaults' keys in the order every settings file has them.
const std::vector<FieldForm>& field_forms() {
    // to_json writes the keys in this order. A form added here also takes its key out of the
    // unknown ones, since is_field_key searches the same table.
    static const std::vector<FieldForm> forms{
        flag<&SettingsValue::tooltips_enabled>("tooltips_enabled"),
        number<&SettingsValue::tooltip_delay_ms>("tooltip_delay_ms"),
        flag<&SettingsValue::auto_maximise>("auto_maximise"),
        flag<&SettingsValue::auto_syntax_check_on_load>("auto_syntax_check_on_load"),
        number<&SettingsValue::run_timeout_seconds>("run_timeout_seconds"),
        flag<&SettingsValue::show_large_build_notice>("show_large_build_notice"),
        flag<&SettingsValue::auto_expand_console>("auto_expand_console"),
        flag<&SettingsValue::remember_window>("remember_window"),
        flag<&SettingsValue::confirm_unsaved_changes>("confirm_unsaved_changes"),
        flag<&SettingsValue::expanded_tooltips>("expanded_tooltips"),
        flag<&SettingsValue::tooltip_status_details>("tooltip_status_details"),
        flag<&SettingsValue::first_run_complete>("first_run_complete"),
        flag<&SettingsValue::use_recommended_package_source>("use_recommended_package_source"),
        text<&SettingsValue::package_index_url>("package_index_url"),
        text<&SettingsValue::update_channel>("update_channel"),
        {"update_urls", [](const SettingsValue& s) { return json_of(s.update_urls); },
         [](SettingsValue& s, const Json& value) {
             if (value.is_object()) s.update_urls = texts_in(value);
         }},
        text<&SettingsValue::examples_url>("examples_url"),
        {"theme", [](const SettingsValue& s) { return Json(theme_name(s.theme).toStdString()); },
         [](SettingsValue& s, const Json& value) {
             // Unlike the flag, number and text readers, this one assigns in every case: a number
             // or an unfamiliar word gives day, and from_json keeps the original value for writing
             // back.
             s.theme = theme_named(text_in(value).value_or(QString()));
         }},
        {CONSOLE_COLOURS_KEY, [](const SettingsValue& s) { return json_of(s.console_colours); },
         [](SettingsValue& s, const Json& value) { s.console_colours = texts_in(value); }},
    };
    return forms;
}

bool is_field_key(const std::string& key) {
    const auto& forms = field_forms();
    return std::any_of(forms.begin(), forms.end(), [&](const FieldForm& form) { return key == form.key; });
}

// Console colours are merged key by key over the defaults; every other stored member replaces its
// default whole.
std::optional<Json> stored_member(const Json& stored, const char* key) {
    const auto found = stored.find(key);
    if (std::string(key) == CONSOLE_COLOURS_KEY) {
        // The defaults go in first and the stored colours over them, so a file holding only
        // normal_bg still yields all twelve colours, with that one replaced. The stored values may
        // be of any type here; texts_in sorts them out later.
        Json merged = json_of(default_console_colours());
        if (found != stored.end() && found->is_object())
            for (const auto& [name, value] : found->items())
                merged[name] = value;
        return merged;
    }
    if (found == stored.end()) return std::nullopt;
    return *found;
}

// Only a positive whole number of pixels counts.
std::optional<int> pane_height_in(const Json& value) {
    // Tested before whole_number_of, which would also accept a float: 300.0 and 300.7 are both
    // refused here, as are 0 and 100001 by the range check below.
    if (!value.is_number_integer()) return std::nullopt;
    const std::optional<qint64> height = whole_number_of(value);
    if (!height || *height <= 0 || *height > LARGEST_PANE_HEIGHT) return std::nullopt;
    return static_cast<int>(*height);
}

} // namespace

QString theme_name(Theme theme) {
    return theme == Theme::night ? QStringLiteral("night") : QStringLiteral("day");
}

Theme theme_named(const QString& name) {
    return name == QLatin1String("night") ? Theme::night : Theme::day;
}

std::optional<QString> NamedTexts::value(const QString& name) const {
    for (const auto& [entry_name, text] : m_entries)
        if (entry_name == name) return text;
    return std::nullopt;
}

// Through this method a name never gets a second entry. The position matters because operator==
// compares the entries in order, so the same names and texts in another order count as different.
void NamedTexts::set(const QString& name, const QString& text) {
    for (auto& [entry_name, entry_text] : m_entries) {
        if (entry_name != name) continue;
        entry_text = text;
        return;
    }
    m_entries.emplace_back(name, text);
}

// Takes out each entry of that name, also when an initializer list brought it in twice. An absent
// name changes nothing.
void NamedTexts::remove(const QString& name) {
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.first == name; });
}

NamedTexts default_console_colours() {
    return {
        {QStringLiteral("normal_bg"), QStringLiteral("#111827")},
        {QStringLiteral("normal_fg"), QStringLiteral("#d1d5db")},
        {QStringLiteral("running_bg"), QStringLiteral("#d8f3dc")},
        {QStringLiteral("running_fg"), QStringLiteral("#12351f")},
        {QStringLiteral("success_bg"), QStringLiteral("#dbeafe")},
        {QStringLiteral("success_fg"), QStringLiteral("#0f2a44")},
        {QStringLiteral("warning_bg"), QStringLiteral("#fff3cd")},
        {QStringLiteral("warning_fg"), QStringLiteral("#5f4500")},
        {QStringLiteral("error_bg"), QStringLiteral("#fde2e4")},
        {QStringLiteral("error_fg"), QStringLiteral("#5b1018")},
        {QStringLiteral("information_bg"), QStringLiteral("#e6f7ff")},
        {QStringLiteral("information_fg"), QStringLiteral("#12344d")},
    };
}

// Used only when the file has no usable update_urls object. A stored object replaces the whole
// set, so a channel missing from it does not come back from here.
NamedTexts default_update_urls() {
    return {
        {QStringLiteral("Stable"), MAKER_SITE + QStringLiteral("/Tessellar/updates/stable.json")},
        {QStringLiteral("Professional"), MAKER_SITE + QStringLiteral("/Tessellar/updates/professional.json")},
        {QStringLiteral("Beta"), MAKER_SITE + QStringLiteral("/Tessellar/updates/beta.json")},
        {QStringLiteral("Custom"), QString()},
    };
}

SettingsValue::SettingsValue()
    : package_index_url(PUBLIC_PACKAGE_INDEX_URL), examples_url(ONLINE_EXAMPLES_URL) {}

SettingsValue SettingsValue::from_json(const Json& stored) {
    SettingsValue settings;
    if (!stored.is_object()) return settings;
    for (const FieldForm& form : field_forms()) {
        const std::optional<Json> value = stored_member(stored, form.key);
        if (!value) continue;
        form.read(settings, *value);
        // Writing the field back shows what the stored value turned into. A tooltip_delay_ms of
        // 250.7 reads as 250, so 250.7 is kept as "stored" and 250 as "read"; a text in that place
        // is kept beside the default 700.
        const Json read = form.write(settings);
        // Compared as text, so that 250.0 is kept as it was written, not as 250.
        if (read.dump() != value->dump())
            settings.m_as_stored[form.key] = Json::object({{"stored", *value}, {"read", read}});
    }
    // The pane height and the bracket switch have no form in the table, so they land among the
    // unknown keys too. That is how to_json can keep their place in the file.
    for (const auto& [key, value] : stored.items())
        if (!is_field_key(key)) settings.m_unknown[key] = value;
    // A height that cannot be used leaves the field absent while its raw value stays in m_unknown.
    if (const auto height = stored.find(CONSOLE_PANE_HEIGHT_KEY); height != stored.end())
        settings.console_pane_height = pane_height_in(*height);
    if (const auto close = stored.find(CLOSE_BRACKETS_KEY); close != stored.end() && close->is_boolean())
        settings.close_brackets = close->get<bool>();
    return settings;
}

Json SettingsValue::to_json() const {
    Json record = Json::object();
    for (const FieldForm& form : field_forms()) {
        const Json value = form.write(*this);
        // The stored value wins only while the field still equals its reading. With 250.7 stored
        // and 250 read, a field of 250 writes 250.7, and a field changed to 400 writes 400.
        const auto kept = m_as_stored.find(form.key);
        record[form.key] =
            kept != m_as_stored.end() && kept->at("read") == value ? kept->at("stored") : value;
    }
    // The pane's height keeps the place it had in the file; a stored value it could not read is
    // written back until the user drags the bar.
    for (const auto& [key, value] : m_unknown.items())
        record[key] = value;
    // Has to come after the loop over the unknown keys, which would otherwise put the old stored
    // height over the new one.
    if (console_pane_height) record[CONSOLE_PANE_HEIGHT_KEY] = *console_pane_height;
    // With the switch on and no such key in the file nothing is written, so a file that never had
    // the key does not gain it.
    if (!close_brackets || m_unknown.contains(CLOSE_BRACKETS_KEY))
        record[CLOSE_BRACKETS_KEY] = close_brackets;
    return record;
}

QString SettingsValue::current_update_channel() const {
    return update_channel.trimmed().isEmpty() ? QStringLiteral("Stable") : update_channel;
}

// An unknown channel and a blank address look the same to the caller: both give an empty text.
QString SettingsValue::update_url(const QString& channel) const {
    return update_urls.value(channel).value_or(QString()).trimmed();
}

SettingsValue load_settings(const AppPaths& paths) {
    return SettingsValue::from_json(load_json_file(paths.ui_settings_file, Json::object()));
}

void save_settings(const AppPaths& paths, const SettingsValue& settings, OsFamily os) {
    atomic_write_json(paths, paths.ui_settings_file, settings.to_json(), os);
}

void Settings::set(const SettingsValue& value) {
    // The comparison also covers the unknown keys and the remembered stored values, so two values
    // with equal fields but from different files can still differ. Returning early keeps an
    // unchanged value from raising the signal.
    if (value == static_cast<const SettingsValue&>(*this)) return;
    // Assigning through the base replaces the value part only, as a QObject cannot be copied. The
    // signal comes afterwards, so a directly connected slot already reads the new fields.
    static_cast<SettingsValue&>(*this) = value;
    Q_EMIT changed();
}
