#pragma once

#include "packaging/environment_report.h"
#include "packaging/workflow_steps.h"
#include "packaging/workflow_texts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class MainWindow;
class Workbench;

// The three workflow cards: the progress flags, which cards are open, their hover texts and the
// status line; and the requirements guide in front of the builds.
class ProjectWorkflow final : public QObject {
    Q_OBJECT
  public:
    ProjectWorkflow(Workbench& workbench, MainWindow& window);

    // A step that passed in an operation started before the last reset is not marked: the text it
    // was passed for is gone.
    void mark_workflow_step(int step);
    void reset_workflow_progress();
    void update_workflow_status();
    // The flags, the running flag and the newest prerequisites, as the cards and the lines show them.
    WorkflowFacts workflow_facts() const;
    // Asks for a refresh: collecting the build report takes child processes, so it runs on a
    // worker shortly after the last request, and only the newest request's result is applied.
    void refresh_build_button_states();
    // Called as an operation starts and ends: the cards follow the running flag at once, and after
    // the end the prerequisites are asked again.
    void operation_state_changed();
    bool guided_requirements_check(const QString& kind = QStringLiteral("build_exe"));

    // Hooks filled by the parts that own them.
    // Made on the GUI thread, run on a worker: true when a "build_exe" report has no failed check.
    std::function<std::function<bool()>()> make_requirements_probe;
    // The latest built executable of the open project, or empty.
    std::function<QString()> latest_built_exe_path;
    // The guide's steps: a fresh report of the kind, the installation, and the readiness window.
    std::function<EnvironmentReport(const QString& kind)> collect_environment_report;
    std::function<bool(const QStringList& packages)> install_packages_with_permission;
    std::function<void(const QString& kind)> show_build_readiness;

    // Emitted after a refresh has been applied to the cards.
    Q_SIGNAL void cards_refreshed();

  private:
    void start_refresh();
    void apply_state(const PrerequisiteState& state);
    // The cards' enabled states, the Build Program card's save line, the hover texts once known, the
    // status line and a step message still shown in the status bar, from workflow_facts().
    void update_cards();
    void show_build_card_save_line(bool needs_save);
    void set_status_bar_step_message(const QString& text);
    bool step_message_still_shown() const;
    bool exe_is_current() const;

    Workbench& m_workbench;
    MainWindow& m_window;
    QTimer m_debounce;
    quint64 m_generation = 0;
    // The prerequisites as the newest refresh answered them; empty while a refresh is pending, so
    // that no card opens on an answer that may be out of date.
    std::optional<PrerequisiteState> m_prerequisites;
    // Counts the resets; an operation remembers the count it started with until its completion ran.
    quint64 m_progress_resets = 0;
    std::optional<quint64> m_resets_at_operation_start;
    // The step message this class last put in the status bar, rewritten while it is still shown.
    int m_step_shown = 0;
    QString m_step_message;
    // The Build Program card's own text and description while it asks for the save instead.
    bool m_build_card_asks_for_save = false;
    QString m_build_card_text;
    QString m_build_card_description;
};
