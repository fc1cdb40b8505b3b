#pragma once

#include "packaging/environment_report.h"
#include "packaging/workflow_steps.h"
#include "packaging/workflow_texts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class CommandRegistry;
class BuildReadiness;
class DependencyTools;
class EditorDocument;
class ScriptImports;
class StatusLine;
class Workbench;
class WorkflowCards;

// The three workflow cards: the progress flags, which cards are open, their hover texts and the
// status line; and the requirements guide in front of the builds.
class ProjectWorkflow final : public QObject {
    Q_OBJECT
  public:
    // The requirements the cards follow are probed from the editor's imports as the statistics bar
    // already scanned them, so a long script is never parsed again on this thread.
    ProjectWorkflow(Workbench& workbench, WorkflowCards& cards, StatusLine& status_line,
                    EditorDocument& document, BuildReadiness& readiness, DependencyTools& dependencies,
                    ScriptImports& imports, QObject* parent);
    void register_commands(CommandRegistry& commands);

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
    WorkflowCards& m_cards;
    StatusLine& m_status_line;
    EditorDocument& m_document;
    BuildReadiness& m_readiness;
    DependencyTools& m_dependencies;
    ScriptImports& m_imports;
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
    // The Build Program card asks for the save instead of its usual second line.
    bool m_build_card_asks_for_save = false;
};
