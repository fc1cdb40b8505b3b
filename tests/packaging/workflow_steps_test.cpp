/*
 * Checks what a three-step guide (test, build, zip) tells the user against which step cards it
 * leaves open. Each check fills one WorkflowFacts value and passes it to the functions under test,
 * so status line, card standings and messages are judged from the same input and nothing is
 * carried over between cases. The first test pins exact answers for chosen states. The second
 * walks through the combinations to see that line and cards never contradict each other. The last
 * covers the message shown once a step has ended.
 */
#include "packaging/workflow_steps.h"

#include <gtest/gtest.h>

namespace {

const QString start_line = "Start here: Step 1 \u2014 Test Program. Complete each step from left to right.";
const QString tested_line =
    "\u2713 Step 1 completed   \u2192   Step 2 is ready   \u2192   Step 3 unlocks after building";
const QString built_line =
    "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 is ready";
const QString zipped_line =
    "\u2713 Step 1 tested   \u2192   \u2713 Step 2 built   \u2192   \u2713 Step 3 ZIP created";
// Starts with a space because it is appended directly to "Step 2" or "Step 3". It has no full
// stop: the status line ends without one, and the step message adds its own.
const QString requirements_hint =
    " needs the requirements (Requirements \u25bc > Check Components & Requirements)";

// The first flag stands for passed requirements, the second for a built program that is up to
// date. The table shows the difference: after two steps {true, false} closes only the zip card,
// while {false, true} closes both.
PrerequisiteState ready() {
    return {true, true};
}

// The step count is cumulative: 2 sets test_passed and build_passed but not zip_passed, so no
// later step can be passed without the earlier ones. Empty prerequisites mean that the report is
// still pending, which is not the same as a report whose flags are false.
WorkflowFacts facts(int steps, bool saved, std::optional<PrerequisiteState> prerequisites,
                    bool busy = false) {
    WorkflowFacts f;
    f.test_passed = steps >= 1;
    f.build_passed = steps >= 2;
    f.zip_passed = steps >= 3;
    f.project_saved = saved;
    f.prerequisites = prerequisites;
    f.busy = busy;
    return f;
}

} // namespace

// The line keeps its fixed words where they are true, and says what a closed step needs where not.
TEST(WorkflowSteps, StatusLineAndCardsByState) {
    // Several rows have more than one reason to close a card and so fix which one wins. A missing
    // save is named before failed requirements or a pending report, and for the zip card a missing
    // earlier step is named before a running task.
    const struct {
        const char* name;
        WorkflowFacts facts;
        StepStanding build;
        StepStanding zip;
        QString line;
    } cases[] = {
        {"nothing passed", facts(0, true, ready()), StepStanding::earlier_step_missing,
         StepStanding::earlier_step_missing, start_line},
        {"tested, all ready", facts(1, true, ready()), StepStanding::open, StepStanding::earlier_step_missing,
         tested_line},
        {"tested, never saved", facts(1, false, PrerequisiteState{}), StepStanding::needs_save,
         StepStanding::earlier_step_missing,
         "\u2713 Step 1 completed   \u2192   Step 2 needs the project saved first"},
        // The save is known without the report: no wait for it.
        {"tested, never saved, report pending", facts(1, false, std::nullopt), StepStanding::needs_save,
         StepStanding::earlier_step_missing,
         "\u2713 Step 1 completed   \u2192   Step 2 needs the project saved first"},
        {"tested, requirements failed", facts(1, true, PrerequisiteState{false, false}),
         StepStanding::needs_requirements, StepStanding::earlier_step_missing,
         "\u2713 Step 1 completed   \u2192   Step 2" + requirements_hint},
        {"tested, report pending", facts(1, true, std::nullopt), StepStanding::checking,
         StepStanding::earlier_step_missing,
         "\u2713 Step 1 completed   \u2192   Step 2: checking the requirements\u2026"},
        {"tested, another run going on", facts(1, true, ready(), true), StepStanding::busy,
         StepStanding::earlier_step_missing,
         "\u2713 Step 1 completed   \u2192   Step 2 opens when the running task ends"},
        {"built, all ready", facts(2, true, ready()), StepStanding::open, StepStanding::open, built_line},
        {"built, program out of date", facts(2, true, PrerequisiteState{true, false}), StepStanding::open,
         StepStanding::needs_new_build,
         "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 needs Step 2 again: "
         "the "
         "project is newer than the built program"},
        {"built, requirements failed", facts(2, true, PrerequisiteState{false, true}),
         StepStanding::needs_requirements, StepStanding::needs_requirements,
         "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3" + requirements_hint},
        {"built, building again", facts(2, true, ready(), true), StepStanding::busy, StepStanding::busy,
         "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 opens when the "
         "running task "
         "ends"},
        // Nothing in the last line promises a card.
        {"zipped, report pending", facts(3, true, std::nullopt), StepStanding::checking,
         StepStanding::checking, zipped_line},
        {"zipped, all ready", facts(3, true, ready()), StepStanding::open, StepStanding::open, zipped_line},
    };
    for (const auto& c : cases) {
        // The rows share the same three checks, so without the row's name a failure would not tell
        // which state broke.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build_step_standing(c.facts), c.build);
        EXPECT_EQ(zip_step_standing(c.facts), c.zip);
        EXPECT_EQ(workflow_status_line(c.facts), c.line);
    }
}

// Every combination: a step the line calls ready has its card open, and an open later card is named as
// ready or as waiting for the save its click offers.
TEST(WorkflowSteps, TheLineNeverPromisesAClosedCard) {
    // The five possible answers, the pending one included, with four step counts and two values
    // each for saved and busy make 80 combinations.
    const std::optional<PrerequisiteState> answers[] = {
        std::nullopt, PrerequisiteState{false, false}, PrerequisiteState{true, false},
        PrerequisiteState{false, true}, PrerequisiteState{true, true}};
    for (int steps = 0; steps <= 3; ++steps)
        for (const bool saved : {false, true})
            for (const bool busy : {false, true})
                for (const auto& answer : answers) {
                    const WorkflowFacts f = facts(steps, saved, answer, busy);
                    const QString line = workflow_status_line(f);
                    const bool build_open = step_card_enabled(build_step_standing(f));
                    const bool zip_open = step_card_enabled(zip_step_standing(f));
                    SCOPED_TRACE(line.toStdString());
                    // This holds in one direction only: an open card need not be called ready, as
                    // after the ZIP, when the line just reports what was done.
                    if (line.contains("Step 2 is ready")) {
                        EXPECT_TRUE(build_open);
                    }
                    if (line.contains("Step 3 is ready")) {
                        EXPECT_TRUE(zip_open);
                    }
                    // An enabled card is not limited to StepStanding::open. The card may also
                    // accept a click while the save is missing, so both sentences count as a true
                    // description here.
                    if (steps == 1 && build_open) {
                        EXPECT_TRUE(line.contains("Step 2 is ready") ||
                                    line.contains("Step 2 needs the project saved first"));
                    }
                    // A running task closes both cards whatever the other facts say, even when
                    // everything else is ready.
                    if (busy) {
                        EXPECT_FALSE(build_open || zip_open);
                    }
                    // Before the first step passes, the line stays the same for every mix of save,
                    // report and running task.
                    if (steps == 0) {
                        EXPECT_EQ(line, start_line);
                    }
                }
}

// The number names the step that has just ended, while the facts decide what is said about the
// next one. After step 1 an unsaved project with a pending report is told to save, in the same
// order of reasons as the status line.
TEST(WorkflowSteps, StepMessagesSayWhatTheNextCardNeeds) {
    EXPECT_EQ(workflow_step_message(1, facts(1, true, ready())),
              "\u2713 Step 1 completed successfully. Build Program is now available.");
    EXPECT_EQ(workflow_step_message(1, facts(1, false, std::nullopt)),
              "\u2713 Step 1 completed successfully. Step 2 needs the project saved first.");
    EXPECT_EQ(workflow_step_message(1, facts(1, true, std::nullopt)),
              "\u2713 Step 1 completed successfully. Step 2: checking the requirements\u2026");
    EXPECT_EQ(workflow_step_message(1, facts(1, true, PrerequisiteState{})),
              "\u2713 Step 1 completed successfully. Step 2" + requirements_hint + ".");
    EXPECT_EQ(workflow_step_message(2, facts(2, true, ready())),
              "\u2713 Step 2 completed successfully. Zip It Up! is now available.");
    // No step follows the third, so a pending report is not mentioned.
    EXPECT_EQ(workflow_step_message(3, facts(3, true, std::nullopt)),
              "\u2713 Step 3 completed successfully. Your portable ZIP is ready to share.");
    // A number outside 1 to 3 falls back to a neutral word, even though these facts describe a
    // finished workflow.
    EXPECT_EQ(workflow_step_message(7, facts(3, true, ready())), "Ready");
}
