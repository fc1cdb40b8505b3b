#pragma once

#include <QString>

#include <optional>

struct PrerequisiteState {
    bool requirements = false; // a saved project whose build report has no failed check
    bool exe_current = false;  // its built program exists and is not older than the project file
};

// What the workflow knows at one moment.
struct WorkflowFacts {
    bool test_passed = false;
    bool build_passed = false;
    bool zip_passed = false;
    bool busy = false;          // an operation runs
    bool project_saved = false; // a project file that exists on disk
    // The newest answer about the prerequisites; empty while the check is under way.
    std::optional<PrerequisiteState> prerequisites;
};

// Where a later step stands: open, or the one thing that keeps it closed now.
enum class StepStanding {
    open,
    earlier_step_missing,
    busy,
    checking,
    needs_save, // Build Program only: its action offers the save, so its card stays clickable
    needs_requirements,
    needs_new_build, // Zip It Up! only: the project is newer than the built program
};

StepStanding build_step_standing(const WorkflowFacts& facts);
StepStanding zip_step_standing(const WorkflowFacts& facts);
// True when the step's card takes clicks.
bool step_card_enabled(StepStanding standing);

// The line under the cards. Where a step the flags would call ready is closed, it says what the step
// still needs instead, so that the line never promises a card that is grey.
QString workflow_status_line(const WorkflowFacts& facts);
// The status bar's message when step 1, 2 or 3 has just passed, told the same way.
QString workflow_step_message(int step, const WorkflowFacts& facts);

// The Build Program card's second line, and its hover status, while the project is not saved.
QString build_card_save_first_line();
QString build_card_save_first_status();
