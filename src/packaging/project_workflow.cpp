/*
 * Keeps the workflow cards, their hover texts and the status messages in step with the progress
 * flags, the running flag and the newest check of the requirements. A change goes through
 * refresh_build_button_states, which forgets the old answer, redraws at once and starts a timer.
 * When the timer fires, start_refresh probes on a worker and apply_state redraws with the answer.
 * Two counters guard against late results: m_generation drops outdated probes, and
 * m_progress_resets drops steps passed for a text that has since been reset. The flags themselves
 * live in the Workbench, and workflow_facts gathers them anew for each redraw.
 */
#include "packaging/project_workflow.h"

#include "app/project_names.h"
#include "app/workbench.h"
#include "operations/script_imports.h"
#include "packages/dependency_tools.h"
#include "packaging/build_readiness.h"
#include "packaging/portable_zip.h"
#include "platform/worker.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/editor_document.h"
#include "ui/status_line.h"
#include "ui/workflow_cards.h"

#include <QFileInfo>

namespace {

constexpr int refresh_delay_ms = 500;

// A hover text with its "Status: " part replaced.
QString with_status(const QString& hover_text, const QString& status) {
    // The text must contain the label. Everything up to and including its last occurrence is kept,
    // so "Builds it. Status: ready" with "save first" becomes "Builds it. Status: save first".
    const QString status_label = QStringLiteral("Status: ");
    return hover_text.left(hover_text.lastIndexOf(status_label) + status_label.size()) + status;
}

} // namespace

ProjectWorkflow::ProjectWorkflow(Workbench& workbench, WorkflowCards& cards, StatusLine& status_line,
                                 EditorDocument& document, BuildReadiness& readiness,
                                 DependencyTools& dependencies, ScriptImports& imports, QObject* parent)
    : QObject(parent), m_workbench(workbench), m_cards(cards), m_status_line(status_line),
      m_document(document), m_readiness(readiness), m_dependencies(dependencies), m_imports(imports) {
    // Single shot, so that a burst of requests ends in one probe: requests at 0, 200 and 400 ms
    // restart the timer each time and lead to one start at about 900 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(refresh_delay_ms);
    connect(&m_debounce, &QTimer::timeout, this, &ProjectWorkflow::start_refresh);
}

void ProjectWorkflow::register_commands(CommandRegistry& commands) {
    commands.add(cmd::guided_requirements_check_build_exe)
        .text(QStringLiteral("Check Components & Requirements"))
        .on_triggered([this] { guided_requirements_check(QStringLiteral("build_exe")); });
}

void ProjectWorkflow::mark_workflow_step(int step) {
    // If an operation began at count 4 and a reset has since made it 5, its step is ignored. With
    // no operation remembered, the step is marked without this test.
    if (m_resets_at_operation_start && *m_resets_at_operation_start != m_progress_resets) return;
    // Steps are cumulative: step 2 sets the test and build flags and leaves the zip flag as it is.
    if (step >= 1) m_workbench.workflow_test_passed = true;
    if (step >= 2) m_workbench.workflow_build_passed = true;
    if (step >= 3) m_workbench.workflow_zip_passed = true;
    update_workflow_status();
    refresh_build_button_states();
    // Set after the refresh, because update_cards clears m_step_shown when another text is in the
    // status bar.
    m_step_shown = step;
    set_status_bar_step_message(workflow_step_message(step, workflow_facts()));
}

void ProjectWorkflow::reset_workflow_progress() {
    // Counted before anything else, so an operation still running can no longer mark its step.
    ++m_progress_resets;
    m_workbench.workflow_test_passed = false;
    m_workbench.workflow_build_passed = false;
    m_workbench.workflow_zip_passed = false;
    // A step message still shown speaks of a text that is gone.
    if (step_message_still_shown()) set_status_bar_step_message(QStringLiteral("Ready"));
    // Cleared after the check above, which reads it, and before the refresh below. Otherwise
    // update_cards would take "Ready" for a step message and replace it with one.
    m_step_shown = 0;
    update_workflow_status();
    refresh_build_button_states();
}

void ProjectWorkflow::set_status_bar_step_message(const QString& text) {
    m_step_message = text;
    m_status_line.show(text);
}

bool ProjectWorkflow::step_message_still_shown() const {
    // Compares the text itself, so anything another part of the program writes to the status line
    // ends the claim on it.
    return m_step_shown != 0 && m_status_line.text() == m_step_message;
}

WorkflowFacts ProjectWorkflow::workflow_facts() const {
    WorkflowFacts facts;
    facts.test_passed = m_workbench.workflow_test_passed;
    facts.build_passed = m_workbench.workflow_build_passed;
    facts.zip_passed = m_workbench.workflow_zip_passed;
    facts.busy = m_workbench.operation_running;
    // A path alone is not enough: a project whose file has been deleted counts as not saved.
    facts.project_saved = !m_workbench.current_file.isEmpty() && QFileInfo(m_workbench.current_file).isFile();
    facts.prerequisites = m_prerequisites;
    return facts;
}

void ProjectWorkflow::update_workflow_status() {
    m_cards.show_status_line(workflow_status_line(workflow_facts()));
}

void ProjectWorkflow::refresh_build_button_states() {
    // A newer request replaces a pending one, and the answer of a probe already running is dropped.
    ++m_generation;
    // Has to be emptied before update_cards, so that the cards are drawn without the old answer
    // during the wait.
    m_prerequisites.reset();
    update_cards();
    m_debounce.start();
}

// Expects the running flag to have its new value already, since that decides between the start and
// the end of an operation.
void ProjectWorkflow::operation_state_changed() {
    if (m_workbench.operation_running) {
        // Remembered for mark_workflow_step, which compares it when the operation completes.
        m_resets_at_operation_start = m_progress_resets;
        update_cards();
        return;
    }
    refresh_build_button_states(); // the operation may have changed the build or the packages
    // The completion marks its step right after this; once it has, a step marked by anything else
    // stands on its own.
    QTimer::singleShot(0, this, [this] {
        // If another operation has started in the meantime, the stored count belongs to it and is
        // kept.
        if (!m_workbench.operation_running) m_resets_at_operation_start.reset();
    });
}

// True when the newest executable found is at least as recent as the project file on disk. Edits
// not yet saved play no part, because only file times are compared.
bool ProjectWorkflow::exe_is_current() const {
    const QString project = m_workbench.current_file;
    const QString exe =
        latest_built_exe_path(current_build_folder(m_workbench.paths.build_root, project),
                              safe_project_name(project), project, m_workbench.host.os_family);
    if (exe.isEmpty()) return false;
    const QFileInfo exe_info(exe);
    const QFileInfo project_info(project);
    if (!exe_info.isFile() || !project_info.exists()) return false;
    const QDateTime built = exe_info.lastModified();
    const QDateTime saved = project_info.lastModified();
    // Equal times count as current, which matters on file systems with coarse time stamps.
    return built.isValid() && saved.isValid() && built >= saved;
}

void ProjectWorkflow::start_refresh() {
    const quint64 generation = m_generation;
    const QString project = m_workbench.current_file;
    if (project.isEmpty() || !QFileInfo(project).isFile()) {
        // Without a saved project there is nothing to probe, so the default state is applied at
        // once, without a worker.
        apply_state({});
        return;
    }
    // Worked out here and carried along with the probe's answer, so both reach the cards in one
    // state.
    const bool exe_current = exe_is_current();
    const std::function<bool()> probe = m_readiness.requirements_probe(QStringLiteral("build_exe"), [this] {
        return m_dependencies.missing_packages_among(
            m_imports.imports_soon(m_document.text_without_waiting()));
    });
    run_in_worker<bool>(this, probe, [this, generation, exe_current](bool requirements) {
        // A request made while the probe ran has raised m_generation and started its own timer, so
        // this answer can be dropped without leaving the cards waiting.
        if (generation == m_generation) apply_state({requirements, exe_current});
    });
}

void ProjectWorkflow::update_cards() {
    const WorkflowFacts facts = workflow_facts();
    const StepStanding build = build_step_standing(facts);
    const StepStanding zip = zip_step_standing(facts);
    m_cards.set_enabled(WorkflowCard::test_program, !facts.busy);
    m_cards.set_enabled(WorkflowCard::build_program, step_card_enabled(build));
    m_cards.set_enabled(WorkflowCard::zip_it_up, step_card_enabled(zip));

    // Said on the card during a run too: the run does not change what a click will ask for.
    const bool needs_save = facts.test_passed && !facts.project_saved;
    // Read before the next call, which overwrites the flag. It is needed below to notice that the
    // project has just been saved.
    const bool was_asking_for_save = m_build_card_asks_for_save;
    show_build_card_save_line(needs_save);
    // The hover texts follow an answer of the check; the save is known without one.
    const PrerequisiteState known = facts.prerequisites.value_or(PrerequisiteState{});
    const OsFamily os = m_workbench.host.os_family;
    if (needs_save) {
        m_cards.set_hover_text(
            WorkflowCard::build_program,
            with_status(build_card_hover_text(facts.test_passed, false, os), build_card_save_first_status()));
    } else if (facts.prerequisites || was_asking_for_save) {
        // While an answer is pending, the old hover text normally stays. If it was asking for the
        // save, it has to be replaced even so, or it would go on asking after the project was
        // saved.
        m_cards.set_hover_text(WorkflowCard::build_program,
                               build_card_hover_text(facts.test_passed, known.requirements, os));
    }
    if (facts.prerequisites)
        m_cards.set_hover_text(
            WorkflowCard::zip_it_up,
            zip_card_hover_text(facts.build_passed, known.requirements, known.exe_current));

    m_cards.show_status_line(workflow_status_line(facts));
    // The step message follows the card it names until something else writes there.
    if (step_message_still_shown()) {
        const QString message = workflow_step_message(m_step_shown, facts);
        if (message != m_step_message) set_status_bar_step_message(message);
    } else {
        // Forgotten for good, so a later text that happens to match is not taken for this class's
        // own message.
        m_step_shown = 0;
    }
}

// While the project is not saved, the card's second line says what a click on it will ask for.
void ProjectWorkflow::show_build_card_save_line(bool needs_save) {
    if (needs_save == m_build_card_asks_for_save) return;
    m_build_card_asks_for_save = needs_save;
    m_cards.show_second_line(WorkflowCard::build_program,
                             needs_save ? build_card_save_first_line() : QString());
}

void ProjectWorkflow::apply_state(const PrerequisiteState& state) {
    // Stored first, because update_cards reads it back through workflow_facts.
    m_prerequisites = state;
    update_cards();
    Q_EMIT cards_refreshed();
}

// Checks the requirements, offers to install missing packages and checks again. The second report
// decides, not the outcome of the installation, so a refused or failed install shows up as a
// failed check. Returns true only when no check failed.
bool ProjectWorkflow::guided_requirements_check(const QString& kind) {
    EnvironmentReport report = m_readiness.collect_environment_report(kind);
    const QStringList missing = missing_packages_of(report);
    if (!missing.isEmpty()) {
        m_dependencies.install_packages_with_permission(missing);
        report = m_readiness.collect_environment_report(kind);
    }
    if (report.has_failed_check()) {
        m_readiness.show_build_readiness(kind, true);
        // Refreshed on this path too, since an installation may have changed some packages even
        // though a check still fails.
        refresh_build_button_states();
        return false;
    }
    m_workbench.dialogs.show_information(QStringLiteral("Requirements Passed"),
                                         QStringLiteral("All requirements for this operation are ready."));
    refresh_build_button_states();
    return true;
}
