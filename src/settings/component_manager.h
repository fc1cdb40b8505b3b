#pragma once

#include "settings/component_choices.h"

#include <QObject>
#include <QString>

class BuildReadiness;
class CommandRegistry;
class DependencyTools;
class GetMoreExamples;
class QWidget;
class Workbench;

// The Component Manager: package source, installer compiler, update channel and examples page.
// Edits the settings only when Save is pressed; never installs or downloads without a confirmation.
class ComponentManager final : public QObject {
    Q_OBJECT
  public:
    ComponentManager(Workbench& workbench, QWidget& window, BuildReadiness& readiness,
                     DependencyTools& dependencies, GetMoreExamples& online_examples);
    void register_commands(CommandRegistry& commands);

    void component_manager_dialog();
    QString current_update_url() const;

    // The user saved the window's choices: what the build needs may have changed.
    Q_SIGNAL void choices_saved();

  private:
    // Shows one window until it closes; returns how it closed (ComponentManagerWindow::RECHECK when
    // Recheck closed it).
    int run_window();
    // Stores the window's choices; false, with the window left open, when they could not be saved.
    bool save_choices(const ComponentChoices& choices);
    // Tests the address on a worker behind the busy indicator and shows the answer. A package source
    // may also be a local folder, as pip takes it.
    void test_address(QWidget* owner, const QString& url, bool package_source = false);
    void open_download_page();

    Workbench& m_workbench;
    QWidget& m_window;
    BuildReadiness& m_readiness;
    DependencyTools& m_dependencies;
    GetMoreExamples& m_online_examples;
};
