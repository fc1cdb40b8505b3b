/*
 * Decides, from one snapshot of the workflow's facts, whether the build and ZIP steps are open or
 * which single thing closes them, and puts that answer into words. The two standing functions hold
 * the rules; the status line and the step messages call them and word the result, so both give the
 * same reason for the same facts. Nothing is stored here, so a caller has to pass fresh facts to
 * get a fresh answer.
 */
#include "packaging/workflow_steps.h"

#include "packaging/workflow_texts.h"

namespace {

// Spaced like the arrows written inside workflow_status_text, so that lines built here look the
// same as the fixed ones.
const QString arrow = QStringLiteral("   \u2192   ");

// "Step 2 needs the project saved first": what keeps a step closed, as the status line says it.
QString closed_step_text(int step, StepStanding standing) {
    const QString name = QStringLiteral("Step %1").arg(step);
    switch (standing) {
    case StepStanding::busy:
        return name + QStringLiteral(" opens when the running task ends");
    case StepStanding::checking:
        return name + QStringLiteral(": checking the requirements\u2026");
    case StepStanding::needs_save:
        return name + QStringLiteral(" needs the project saved first");
    case StepStanding::needs_requirements:
        return name + QStringLiteral(
                          " needs the requirements (Requirements \u25bc > Check Components & Requirements)");
    case StepStanding::needs_new_build:
        return name + QStringLiteral(" needs Step 2 again: the project is newer than the built program");
    // These two have no wording and give an empty string, so callers handle an open step before
    // they ask.
    case StepStanding::open:
    case StepStanding::earlier_step_missing:
        break;
    }
    return {};
}

// The "checking" text ends in an ellipsis and stays as it is; the other reasons get a full stop.
QString as_sentence(const QString& text) {
    return text.endsWith(QChar(0x2026)) ? text : text + QLatin1Char('.');
}

} // namespace

// The first obstacle found is the one reported, so the order of the tests is the order of
// importance: tested but unsaved while a task runs gives busy, not needs_save.
StepStanding build_step_standing(const WorkflowFacts& facts) {
    if (!facts.test_passed) return StepStanding::earlier_step_missing;
    if (facts.busy) return StepStanding::busy;
    // Known without the report: a script that is not on disk cannot have passed it.
    if (!facts.project_saved) return StepStanding::needs_save;
    // An empty answer means the check is still under way; this test must come before the optional
    // is dereferenced below.
    if (!facts.prerequisites) return StepStanding::checking;
    if (!facts.prerequisites->requirements) return StepStanding::needs_requirements;
    return StepStanding::open;
}

// Same scheme as the build step, but without a test for a saved project. A stale executable is
// reported last, so failed requirements hide it.
StepStanding zip_step_standing(const WorkflowFacts& facts) {
    if (!facts.build_passed) return StepStanding::earlier_step_missing;
    if (facts.busy) return StepStanding::busy;
    if (!facts.prerequisites) return StepStanding::checking;
    if (!facts.prerequisites->requirements) return StepStanding::needs_requirements;
    if (!facts.prerequisites->exe_current) return StepStanding::needs_new_build;
    return StepStanding::open;
}

// The ZIP step never yields needs_save, so its card is enabled only when open. A check under way
// disables either card.
bool step_card_enabled(StepStanding standing) {
    return standing == StepStanding::open || standing == StepStanding::needs_save;
}

QString workflow_status_line(const WorkflowFacts& facts) {
    const QString as_flags_say =
        workflow_status_text(facts.test_passed, facts.build_passed, facts.zip_passed);
    // With the ZIP made no later step is left to qualify, and before the test has passed the line
    // only says where to start; the other facts cannot change either text.
    if (facts.zip_passed || !facts.test_passed) return as_flags_say;
    if (facts.build_passed) {
        const StepStanding zip = zip_step_standing(facts);
        if (zip == StepStanding::open) return as_flags_say;
        // Example: test and build passed, requirements met, exe_current false. The flags alone
        // would say that Step 3 is ready; this line ends in "Step 3 needs Step 2 again" instead.
        return QStringLiteral("\u2713 Step 1 completed") + arrow + QStringLiteral("\u2713 Step 2 completed") +
               arrow + closed_step_text(3, zip);
    }
    const StepStanding build = build_step_standing(facts);
    if (build == StepStanding::open) return as_flags_say;
    return QStringLiteral("\u2713 Step 1 completed") + arrow + closed_step_text(2, build);
}

// The facts must already carry the passed step's own flag. Without it the next step stands at
// earlier_step_missing, for which closed_step_text has no words.
QString workflow_step_message(int step, const WorkflowFacts& facts) {
    const auto done = [step](const QString& rest) {
        return QStringLiteral("\u2713 Step %1 completed successfully. ").arg(step) + rest;
    };
    switch (step) {
    case 1: {
        const StepStanding build = build_step_standing(facts);
        if (build == StepStanding::open) return done(QStringLiteral("Build Program is now available."));
        return done(as_sentence(closed_step_text(2, build)));
    }
    case 2: {
        const StepStanding zip = zip_step_standing(facts);
        if (zip == StepStanding::open) return done(QStringLiteral("Zip It Up! is now available."));
        return done(as_sentence(closed_step_text(3, zip)));
    }
    case 3:
        return done(QStringLiteral("Your portable ZIP is ready to share."));
    default:
        return QStringLiteral("Ready");
    }
}

QString build_card_save_first_line() {
    return QStringLiteral("Save the project first (Ctrl+S).");
}

QString build_card_save_first_status() {
    return QStringLiteral("Save the project first (Ctrl+S). A click on this card offers to save it, "
                          "then builds.");
}
