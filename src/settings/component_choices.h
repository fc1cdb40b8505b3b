#pragma once

#include "app/settings.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The update channels, in the order the Component Manager offers them.
inline const QStringList UPDATE_CHANNELS = {QStringLiteral("Stable"), QStringLiteral("Professional"),
                                            QStringLiteral("Beta"), QStringLiteral("Custom")};

// What the Component Manager edits, as its fields show it.
struct ComponentChoices {
    bool use_recommended_source = true;
    QString package_source;
    QString update_channel;
    QString update_url; // the address for update_channel
    QString examples_url;
    // The stored address of every channel the window offers, so choosing one shows its address.
    QMap<QString, QString> channel_urls;

    // The channels in the order the window lists them: a channel written into the file by hand is
    // shown, and kept, as it is.
    QStringList channels() const;
    bool operator==(const ComponentChoices&) const = default;
};

ComponentChoices stored_component_choices(const SettingsValue& settings);
// `settings` with the choices written in: the recommended source replaces a typed one, the address
// goes to its channel, and an empty examples page reads as the built-in one. Other fields are left
// as they are.
SettingsValue with_component_choices(SettingsValue settings, const ComponentChoices& choices);
