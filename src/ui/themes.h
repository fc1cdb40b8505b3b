#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The two dashboard palettes, "day" and "night", with the same 21 keys.
using Palette = QHash<QString, QString>;

const Palette& theme_palette(const QString& theme_name); // any other name gives "day"

struct ConsoleProfile {
    QString name; // "dark", "light", "blue", "green"
    QString background;
    QString text;
    QString shown_as; // "Dark", "Light", "Blue", "Green"
};

// The normal console colour profiles behind "Console Colour", in cycle order.
const QList<ConsoleProfile>& console_profiles();
// The profile after the named one; an unknown name counts as the first.
const ConsoleProfile& next_console_profile(const QString& current);
