/*
 * Holds the help wording for the window's controls and hands it to Tooltips. Each table row names
 * a button by its object name; button_named looks that name up in views.all_buttons, and worded
 * picks the text for the given system. attach_control_help passes on short, expanded and status
 * texts, and a name for each task icon, while apply_late_tooltip_texts passes a second short text
 * for a few of the same buttons. Both need the rows and cards to be built first, since the lookup
 * sees just the buttons already listed.
 */
#include "app/platform_wording.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"
#include "ui/tooltips.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A text that is the same on every system, or a pair that differs between Windows and Linux.
struct HelpText {
    // One text for each system family; a text without differences is stored as the same text
    // twice, so readers need no special case.
    WordingPair pair;
    // Being implicit, this lets a table row hold a plain literal where a HelpText is needed, and
    // an empty literal marks a text that is absent.
    constexpr HelpText(const char* everywhere) : pair{everywhere, everywhere} {}
    // The same conversion for a pair, so one table can mix plain literals with wording that
    // differs by system.
    constexpr HelpText(const WordingPair& differing) : pair(differing) {}
};

// One row of the help tables. Rows are filled by position, so the order of these fields must match
// them: name, short, expanded, status.
struct ControlHelp {
    // Has to equal the control's object name exactly. Buttons made by add_command_button take
    // theirs from the command, so renaming a command means changing its key here too.
    const char* object_name;
    HelpText short_text;
    HelpText expanded_text; // empty: none
    HelpText status_text;   // empty: the short text
};

// The texts are UTF-8 literals; the table keys are the controls' object names.
const ControlHelp CONTROL_HELP[] = {
    {"new_file_button", "Start a new blank Python project.",
     "Create a new blank project. Tessellar will warn before discarding unsaved changes.", ""},
    {"open_dropdown", "Open a Python file, recent project or example.",
     "Open\nChoose a Python file or select a recent project from the drop-down list.",
     "Open an existing Python project or recent file."},
    {"save_file_button", "Save the current project.",
     "Save the current Python project and create its automatic backup.", ""},
    {"rename_project_button", "Rename the current project file.",
     "Rename the saved project while keeping it in its current folder.", ""},
    {"open_project_folder_button", "Open the current project's folder.",
     "Open the folder containing the current Python project.", ""},
    {"select_all_button", "Select all code in the editor.", "Select the complete current script.", ""},
    {"copy_all_button", "Copy the complete script.", "Copy all current code to the clipboard.", ""},
    {"paste_from_ai_button", "Paste copied AI code into the editor.",
     "Paste clipboard content supplied by an AI assistant.", ""},
    {"ai_clipboard_dropdown", "Use clipboard tools with your preferred AI assistant.",
     "AI Clipboard Tools\nCopy code and prepared prompts for AI assistance, then insert or replace code "
     "from the clipboard after reviewing it.",
     "Copy code to AI or bring reviewed AI code back into the editor."},
    {"clear_all_button", "Clear the current editor after confirmation.",
     "Remove the current editor contents after protecting unsaved work.", ""},
    {"fix_smart_quotes_in_editor_button", "Replace smart quotes with Python-safe quotes.",
     "Correct curly quotes and similar copied characters that can cause Python syntax errors.", ""},
    {"fix_blank_lines_and_spaces_button", "Clean extra blank lines and trailing spaces.",
     "Tidy repeated blank lines and unnecessary trailing spaces.", ""},
    {"check_syntax_only_button", "Check the code for Python syntax errors without running it.",
     "Compile-check the current script and report exact syntax errors without executing the project.", ""},
    {"toggle_theme_button", "Switch the dashboard between Day and Night themes.",
     "Change the application dashboard theme. Console colours are configured separately.", ""},
    {"test_program_button", "Test Program: runs the current project so you can check that it works.",
     wording::test_card_help, "Run the current project for testing; this does not build or package it."},
    {"build_exe_button", wording::build_card_first_tooltip, wording::build_card_help,
     wording::build_card_status},
    {"zip_package_button", "Zip It Up!: packages the completed program into a portable ZIP ready to share.",
     wording::zip_card_help, "Package the completed program and all support files into one ZIP."},
    {"open_created_files_folder_button", "Open files and folders created by the most recent test run.", "",
     "Open the output location detected from the most recent test."},
    {"copy_output_button", "Copy all console output to the clipboard.", "",
     "Copy the console text for support, records or AI assistance."},
    {"clear_output_button", "Clear the console and reset the timer display.", "",
     "Clear console output and reset the operation timer."},
    {"toggle_console_theme_button", "Change the normal console colour; operation colours remain separate.",
     "", "Cycle through the available normal console colour choices."},
    {"open_build_folder_button", "Open the folder containing the latest build and ZIP files.", "",
     "Open the current project's build output folder."},
    {"schedule_job_button", wording::schedule_button_tooltip, "", wording::schedule_button_status},
    {"requirements_dropdown", "Check Components & Requirements before building.",
     "Check Components & Requirements\nChecks Python, required packages, PyInstaller, saved-project "
     "status, disk space and build readiness.\n\nIf Python packages are missing, Tessellar can offer to "
     "install them after asking your permission.",
     "Check whether the current project is ready to test, build and package."},
};

// The tooltips these controls carry once start-up is over.
const ControlHelp LATE_TOOLTIPS[] = {
    {"build_exe_button", "Package the current saved Python project into a single executable.", "", ""},
    {"zip_package_button", wording::zip_card_tooltip, "", ""},
    {"toggle_console_theme_button",
     "Cycle the normal console appearance. More colour choices are available under Settings.", "", ""},
};

// Walks the list, skipping null entries, and gives the first button with this name, or null when
// none has it; both callers hand the result on as it is. A button that is not in all_buttons, such
// as the rename button in the header bar, cannot be found this way.
QPushButton* button_named(const MainWindowViews& views, const char* object_name) {
    const QString name = QString::fromUtf8(object_name);
    for (QPushButton* button : views.all_buttons)
        if (button && button->objectName() == name) return button;
    return nullptr;
}

} // namespace

void attach_control_help(Tooltips& tooltips, const MainWindowViews& views, OsFamily os) {
    // Empty expanded and status texts are passed on too, so falling back to the short text is left
    // to Tooltips.
    for (const ControlHelp& help : CONTROL_HELP)
        tooltips.add_control_help(button_named(views, help.object_name), worded(help.short_text.pair, os),
                                  worded(help.expanded_text.pair, os), worded(help.status_text.pair, os));
    // Icons that did not load are not in the strip; the rest are named after their task.
    for (QLabel* icon : views.task_icons)
        if (icon) tooltips.add_control_help(icon, icon->accessibleName());
}

// The names in LATE_TOOLTIPS are also in CONTROL_HELP. Here just the short text is read, and it
// goes through add_tooltip, so filling in the expanded or status column of that table would have
// no effect.
void apply_late_tooltip_texts(Tooltips& tooltips, const MainWindowViews& views, OsFamily os) {
    for (const ControlHelp& help : LATE_TOOLTIPS)
        tooltips.add_tooltip(button_named(views, help.object_name), worded(help.short_text.pair, os));
}
