#include "packaging/project_workflow.h"

#include "app/workbench.h"
#include "platform/worker.h"
#include "ui/main_window.h"
#include "ui/tooltips.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int refresh_delay_ms = 500;

void set_hover_text(QPushButton* card, const QString& text) {
    if (!card) return;
    card->setProperty(EXPANDED_TOOLTIP_PROPERTY, text);
    if (ControlTooltip* tooltip = Tooltips::tooltip_of(card)) tooltip->update_text(text);
}

// A hover text with its "Status: " part replaced.
QString with_status(const QString& hover_text, const QString& status) {
    const QString status_label = QStringLiteral("Status: ");
    return hover_text.left(hover_text.lastIndexOf(status_label) + status_label.size()) + status;
}

} // namespace

ProjectWorkflow::ProjectWorkflow(Workbench& workbench, MainWindow& window)
    : QObject(&window), m_workbench(workbench), m_window(window) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(refresh_delay_ms);
    connect(&m_debounce, &QTimer::timeout, this, &ProjectWorkflow::start_refresh);
}

void ProjectWorkflow::mark_workflow_step(int step) {
    if (m_resets_at_operation_start && *m_resets_at_operation_start != m_progress_resets) return;
    if (step >= 1) m_workbench.workflow_test_passed = true;
    if (step >= 2) m_workbench.workflow_build_passed = true;
    if (step >= 3) m_workbench.workflow_zip_passed = true;
    update_workflow_status();
    refresh_build_button_states();
    m_step_shown = step;
    set_status_bar_step_message(workflow_step_message(step, workflow_facts()));
}

void ProjectWorkflow::reset_workflow_progress() {
    ++m_progress_resets;
    m_workbench.workflow_test_passed = false;
    m_workbench.workflow_build_passed = false;
    m_workbench.workflow_zip_passed = false;
    // A step message still shown speaks of a text that is gone.
    if (step_message_still_shown()) set_status_bar_step_message(QStringLiteral("Ready"));
    m_step_shown = 0;
    update_workflow_status();
    refresh_build_button_states();
}

void ProjectWorkflow::set_status_bar_step_message(const QString& text) {
    m_step_message = text;
    if (QLabel* status_bar = m_window.views().status_bar) status_bar->setText(text);
}

bool ProjectWorkflow::step_message_still_shown() const {
    const QLabel* status_bar = m_window.views().status_bar;
    return m_step_shown != 0 && status_bar && status_bar->text() == m_step_message;
}

WorkflowFacts ProjectWorkflow::workflow_facts() const {
    WorkflowFacts facts;
    facts.test_passed = m_workbench.workflow_test_passed;
    facts.build_passed = m_workbench.workflow_build_passed;
    facts.zip_passed = m_workbench.workflow_zip_passed;
    facts.busy = m_workbench.operation_running;
    facts.project_saved = !m_workbench.current_file.isEmpty() && QFileInfo(m_workbench.current_file).isFile();
    facts.prerequisites = m_prerequisites;
    return facts;
}

void ProjectWorkflow::update_workflow_status() {
    if (QLabel* line = m_window.views().workflow_status_label)
        line->setText(workflow_status_line(workflow_facts()));
}

void ProjectWorkflow::refresh_build_button_states() {
    // A newer request replaces a pending one, and the answer of a probe already running is dropped.
    ++m_generation;
    m_prerequisites.reset();
    update_cards();
    m_debounce.start();
}

void ProjectWorkflow::operation_state_changed() {
    if (m_workbench.operation_running) {
        m_resets_at_operation_start = m_progress_resets;
        update_cards();
        return;
    }
    refresh_build_button_states(); // the operation may have changed the build or the packages
    // The completion marks its step right after this; once it has, a step marked by anything else
    // stands on its own.
    QTimer::singleShot(0, this, [this] {
        if (!m_workbench.operation_running) m_resets_at_operation_start.reset();
    });
}

bool ProjectWorkflow::exe_is_current() const {
    const QString project = m_workbench.current_file;
    const QString exe = latest_built_exe_path ? latest_built_exe_path() : QString();
    if (exe.isEmpty()) return false;
    const QFileInfo exe_info(exe);
    const QFileInfo project_info(project);
    if (!exe_info.isFile() || !project_info.exists()) return false;
    const QDateTime built = exe_info.lastModified();
    const QDateTime saved = project_info.lastModified();
    return built.isValid() && saved.isValid() && built >= saved;
}

void ProjectWorkflow::start_refresh() {
    const quint64 generation = m_generation;
    const QString project = m_workbench.current_file;
    if (project.isEmpty() || !QFileInfo(project).isFile() || !make_requirements_probe) {
        apply_state({});
        return;
    }
    const bool exe_current = exe_is_current();
    run_in_worker<bool>(this, make_requirements_probe(), [this, generation, exe_current](bool requirements) {
        if (generation == m_generation) apply_state({requirements, exe_current});
    });
}

void ProjectWorkflow::update_cards() {
    MainWindowViews& views = m_window.views();
    const WorkflowFacts facts = workflow_facts();
    const StepStanding build = build_step_standing(facts);
    const StepStanding zip = zip_step_standing(facts);
    if (views.test_program_button) views.test_program_button->setEnabled(!facts.busy);
    if (views.build_exe_button) views.build_exe_button->setEnabled(step_card_enabled(build));
    if (views.zip_package_button) views.zip_package_button->setEnabled(step_card_enabled(zip));

    // Said on the card during a run too: the run does not change what a click will ask for.
    const bool needs_save = facts.test_passed && !facts.project_saved;
    const bool was_asking_for_save = m_build_card_asks_for_save;
    show_build_card_save_line(needs_save);
    // The hover texts follow an answer of the check; the save is known without one.
    const PrerequisiteState known = facts.prerequisites.value_or(PrerequisiteState{});
    const OsFamily os = m_workbench.host.os_family;
    if (needs_save) {
        set_hover_text(
            views.build_exe_button,
            with_status(build_card_hover_text(facts.test_passed, false, os), build_card_save_first_status()));
    } else if (facts.prerequisites || was_asking_for_save) {
        set_hover_text(views.build_exe_button,
                       build_card_hover_text(facts.test_passed, known.requirements, os));
    }
    if (facts.prerequisites)
        set_hover_text(views.zip_package_button,
                       zip_card_hover_text(facts.build_passed, known.requirements, known.exe_current));

    if (QLabel* line = views.workflow_status_label) line->setText(workflow_status_line(facts));
    // The step message follows the card it names until something else writes there.
    if (step_message_still_shown()) {
        const QString message = workflow_step_message(m_step_shown, facts);
        if (message != m_step_message) set_status_bar_step_message(message);
    } else {
        m_step_shown = 0;
    }
}

// While the project is not saved, the card's second line says what a click on it will ask for.
void ProjectWorkflow::show_build_card_save_line(bool needs_save) {
    QPushButton* card = m_window.views().build_exe_button;
    if (!card || needs_save == m_build_card_asks_for_save) return;
    m_build_card_asks_for_save = needs_save;
    if (needs_save) {
        m_build_card_text = card->text();
        m_build_card_description = card->accessibleDescription();
        card->setText(m_build_card_text.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
                      build_card_save_first_line());
        card->setAccessibleDescription(build_card_save_first_line());
    } else {
        card->setText(m_build_card_text);
        card->setAccessibleDescription(m_build_card_description);
    }
}

void ProjectWorkflow::apply_state(const PrerequisiteState& state) {
    m_prerequisites = state;
    update_cards();
    Q_EMIT cards_refreshed();
}

bool ProjectWorkflow::guided_requirements_check(const QString& kind) {
    EnvironmentReport report = collect_environment_report(kind);
    const QStringList missing = missing_packages_of(report);
    if (!missing.isEmpty() && install_packages_with_permission) {
        install_packages_with_permission(missing);
        report = collect_environment_report(kind);
    }
    if (report.has_failed_check()) {
        if (show_build_readiness) show_build_readiness(kind);
        refresh_build_button_states();
        return false;
    }
    m_workbench.dialogs.show_information(QStringLiteral("Requirements Passed"),
                                         QStringLiteral("All requirements for this operation are ready."));
    refresh_build_button_states();
    return true;
}
