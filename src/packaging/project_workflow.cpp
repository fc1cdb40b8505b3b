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

} // namespace

ProjectWorkflow::ProjectWorkflow(Workbench& workbench, MainWindow& window)
    : QObject(&window), m_workbench(workbench), m_window(window) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(refresh_delay_ms);
    connect(&m_debounce, &QTimer::timeout, this, &ProjectWorkflow::start_refresh);
}

void ProjectWorkflow::mark_workflow_step(int step) {
    if (step >= 1) m_workbench.workflow_test_passed = true;
    if (step >= 2) m_workbench.workflow_build_passed = true;
    if (step >= 3) m_workbench.workflow_zip_passed = true;
    update_workflow_status();
    refresh_build_button_states();
    const char* message = step == 1 ? "\u2713 Step 1 completed successfully. Build Program is now available."
                          : step == 2 ? "\u2713 Step 2 completed successfully. Zip It Up! is now available."
                          : step == 3
                              ? "\u2713 Step 3 completed successfully. Your portable ZIP is ready to share."
                              : "Ready";
    if (QLabel* status_bar = m_window.views().status_bar) status_bar->setText(QString::fromUtf8(message));
}

void ProjectWorkflow::reset_workflow_progress() {
    m_workbench.workflow_test_passed = false;
    m_workbench.workflow_build_passed = false;
    m_workbench.workflow_zip_passed = false;
    update_workflow_status();
    refresh_build_button_states();
}

void ProjectWorkflow::update_workflow_status() {
    if (QLabel* line = m_window.views().workflow_status_label)
        line->setText(workflow_status_text(m_workbench.workflow_test_passed,
                                           m_workbench.workflow_build_passed,
                                           m_workbench.workflow_zip_passed));
}

void ProjectWorkflow::refresh_build_button_states() {
    // A newer request replaces a pending one, and the answer of a probe already running is dropped.
    ++m_generation;
    m_prerequisites.reset();
    update_cards();
    m_debounce.start();
}

void ProjectWorkflow::operation_state_changed() {
    if (m_workbench.operation_running)
        update_cards();
    else
        refresh_build_button_states(); // the operation may have changed the build or the packages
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
    const bool idle = !m_workbench.operation_running;
    const PrerequisiteState state = m_prerequisites.value_or(PrerequisiteState{});
    if (views.test_program_button) views.test_program_button->setEnabled(idle);
    if (views.build_exe_button)
        views.build_exe_button->setEnabled(idle && m_workbench.workflow_test_passed && state.requirements);
    if (views.zip_package_button)
        views.zip_package_button->setEnabled(idle && m_workbench.workflow_build_passed &&
                                             state.requirements && state.exe_current);
}

void ProjectWorkflow::apply_state(const PrerequisiteState& state) {
    MainWindowViews& views = m_window.views();
    const bool test_passed = m_workbench.workflow_test_passed;
    const bool build_passed = m_workbench.workflow_build_passed;
    m_prerequisites = state;
    update_cards();
    set_hover_text(views.build_exe_button, build_card_hover_text(test_passed, state.requirements));
    set_hover_text(views.zip_package_button,
                   zip_card_hover_text(build_passed, state.requirements, state.exe_current));
    update_workflow_status();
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
