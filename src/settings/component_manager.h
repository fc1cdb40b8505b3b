#pragma once

#include "app/json_file_form.h"

#include <QString>
#include <QStringList>

#include <functional>

class BuildReadiness;
class DependencyTools;
class MainWindow;
class QWidget;
class Workbench;

// The update channels, in the order the window offers them.
inline const QStringList UPDATE_CHANNELS = {QStringLiteral("Stable"), QStringLiteral("Professional"),
                                            QStringLiteral("Beta"), QStringLiteral("Custom")};

// The channel stored in the settings; "Stable" when unset.
QString stored_update_channel(const Json& settings);
// The address stored for `channel`, trimmed; the default table stands in for a missing
// update_urls. Empty when the channel has none.
QString stored_update_url(const Json& settings, const QString& channel);
// The address of the stored channel.
QString current_update_url(const Json& settings);

// The Component Manager: package source, installer compiler, update channel and examples page.
// Edits ui_settings only when Save is pressed; never installs or downloads without a confirmation.
class ComponentManager final {
  public:
    ComponentManager(Workbench& workbench, MainWindow& window, BuildReadiness& readiness,
                     DependencyTools& dependencies);

    void component_manager_dialog();
    QString current_update_url() const;

    std::function<void()> get_more_examples;
    std::function<void()> refresh_build_button_states;

  private:
    enum class Closing { discarded, saved, recheck };

    // Shows one window until it closes and says how.
    Closing run_window();
    // Tests the address on a worker behind the busy indicator and shows the answer. A package source
    // may also be a local folder, as pip takes it.
    void test_address(QWidget* owner, const QString& url, bool package_source = false);
    void open_download_page();

    Workbench& m_workbench;
    MainWindow& m_window;
    BuildReadiness& m_readiness;
    DependencyTools& m_dependencies;
};
