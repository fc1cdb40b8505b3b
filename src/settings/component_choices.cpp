/*
 * Carries the package source, update and examples settings into the form the Component Manager
 * edits, and back into a copy of the settings, trimming the typed addresses on the way back.
 */
#include "settings/component_choices.h"

#include "app/app_identity.h"

QStringList ComponentChoices::channels() const {
    QStringList listed = UPDATE_CHANNELS;
    if (!listed.contains(update_channel)) listed << update_channel;
    return listed;
}

ComponentChoices stored_component_choices(const SettingsValue& settings) {
    ComponentChoices choices;
    choices.use_recommended_source = settings.use_recommended_package_source;
    choices.package_source = settings.package_index_url;
    choices.update_channel = settings.current_update_channel();
    choices.update_url = settings.current_update_url();
    choices.examples_url = settings.examples_url;
    // channels() reads update_channel, so that has to be set before this loop; otherwise a channel
    // written by hand would get no entry in the map.
    for (const QString& channel : choices.channels())
        choices.channel_urls.insert(channel, settings.update_url(channel));
    return choices;
}

SettingsValue with_component_choices(SettingsValue settings, const ComponentChoices& choices) {
    settings.use_recommended_package_source = choices.use_recommended_source;
    settings.package_index_url =
        choices.use_recommended_source ? PUBLIC_PACKAGE_INDEX_URL : choices.package_source.trimmed();
    settings.update_channel = choices.update_channel;
    // Writes just the chosen channel's address; the other entries of channel_urls are not written
    // back.
    settings.update_urls.set(choices.update_channel, choices.update_url.trimmed());
    const QString examples_url = choices.examples_url.trimmed();
    settings.examples_url = examples_url.isEmpty() ? ONLINE_EXAMPLES_URL : examples_url;
    return settings;
}
