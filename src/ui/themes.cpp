/*
 * Holds the fixed colour tables for the themes and the console profiles, and finds the profile
 * that follows a given one. The tables are static locals, built on first use and handed out by
 * const reference, so the references stay valid until the program ends.
 */
#include "ui/themes.h"

namespace {

// Keys and colours are read as Latin-1. If a key appears twice, the later entry replaces the
// earlier one.
Palette make_palette(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Palette palette;
    for (const auto& [key, colour] : entries)
        palette.insert(QString::fromLatin1(key), QString::fromLatin1(colour));
    return palette;
}

} // namespace

// Both tables need the same keys: a lookup of a missing key in a const QHash gives an empty
// string, with no error.
const Palette& theme_palette(const QString& theme_name) {
    static const Palette day = make_palette({
        {"root_bg", "#f3f6fb"},    {"header_bg", "#1f4e79"},        {"header_fg", "#ffffff"},
        {"project_bg", "#e9eef5"}, {"project_fg", "#1f2937"},       {"frame_bg", "#eef2f7"},
        {"editor_bg", "#ffffff"},  {"editor_fg", "#111827"},        {"insert", "#111827"},
        {"line_bg", "#f1f5f9"},    {"line_fg", "#64748b"},          {"console_bg", "#111827"},
        {"console_fg", "#d1d5db"}, {"button_bg", "#f8fafc"},        {"button_fg", "#111827"},
        {"label_fg", "#1f2937"},   {"sash_bg", "#cbd5e1"},          {"found_bg", "#fff3a3"},
        {"found_fg", "#000000"},   {"current_found_bg", "#ff9800"}, {"current_found_fg", "#000000"},
    });
    static const Palette night = make_palette({
        {"root_bg", "#0f172a"},    {"header_bg", "#020617"},        {"header_fg", "#e5e7eb"},
        {"project_bg", "#1e293b"}, {"project_fg", "#e5e7eb"},       {"frame_bg", "#111827"},
        {"editor_bg", "#020617"},  {"editor_fg", "#e5e7eb"},        {"insert", "#ffffff"},
        {"line_bg", "#0f172a"},    {"line_fg", "#94a3b8"},          {"console_bg", "#000000"},
        {"console_fg", "#86efac"}, {"button_bg", "#1f2937"},        {"button_fg", "#f9fafb"},
        {"label_fg", "#e5e7eb"},   {"sash_bg", "#334155"},          {"found_bg", "#7c5c17"},
        {"found_fg", "#ffffff"},   {"current_found_bg", "#f97316"}, {"current_found_fg", "#000000"},
    });
    // The match is exact, so "Night" gives the day palette.
    return theme_name == QLatin1String("night") ? night : day;
}

const QList<ConsoleProfile>& console_profiles() {
    static const QList<ConsoleProfile> profiles{
        {QStringLiteral("dark"), QStringLiteral("#111827"), QStringLiteral("#d1d5db"),
         QStringLiteral("Dark")},
        {QStringLiteral("light"), QStringLiteral("#ffffff"), QStringLiteral("#111827"),
         QStringLiteral("Light")},
        {QStringLiteral("blue"), QStringLiteral("#0b2942"), QStringLiteral("#d9f0ff"),
         QStringLiteral("Blue")},
        {QStringLiteral("green"), QStringLiteral("#102a1b"), QStringLiteral("#b7f7c8"),
         QStringLiteral("Green")},
    };
    return profiles;
}

// The step wraps round: "green" is at index 3, and (3 + 1) % 4 = 0 gives "dark". An unknown name
// leaves position at 0, so the answer is "light" at index 1. The modulo needs a list that is not
// empty.
const ConsoleProfile& next_console_profile(const QString& current) {
    const auto& profiles = console_profiles();
    qsizetype position = 0;
    for (qsizetype index = 0; index < profiles.size(); ++index) {
        if (profiles.at(index).name == current) position = index;
    }
    return profiles.at((position + 1) % profiles.size());
}
