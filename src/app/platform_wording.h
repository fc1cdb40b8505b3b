#pragma once

#include "platform/os_family.h"

#include <QString>

// A text that says something different on Windows and on Linux. Every such pair is written once, in
// the `wording` namespace below, so the two can never drift apart: Windows keeps the original words,
// Linux says what happens there.
struct WordingPair {
    const char* windows;    // UTF-8
    const char* linux_text; // UTF-8
};

// The wording for `os`: every system but Windows takes the Linux text.
QString worded(const WordingPair& pair, OsFamily os);

namespace wording {

// Main window, the Build Program card's subtitle.
inline constexpr WordingPair build_card_subtitle{"Create your Windows executable.",
                                                 "Create your Linux program."};

// --- Where the window names the program it builds, the schedules it makes and its help ---

// Editor, the watermark over an empty editor.
inline constexpr WordingPair editor_watermark{
    "Welcome to Brelvik Tessellar\n\nPaste your working Python code here and create a packaged Windows "
    "application in minutes.",
    "Welcome to Brelvik Tessellar\n\nPaste your working Python code here and create a packaged Linux "
    "program in minutes."};
// Build menu, the Build Program entry.
inline constexpr WordingPair build_menu_build_exe{"Build EXE (Creates the Windows program)",
                                                  "Build Program (Creates the Linux program)"};
// Tools menu, the entry that shows the schedules.
inline constexpr WordingPair tools_menu_schedules{"Open Windows Task Scheduler", "Scheduled Jobs..."};
// Test Program card, its expanded help.
inline constexpr WordingPair test_card_help{
    "Test Program\nRuns the current Python project for testing.\n\nTessellar checks the script before "
    "execution and displays its output in the console. This does not create a Windows EXE or ZIP "
    "package.\n\nShortcut: F5",
    "Test Program\nRuns the current Python project for testing.\n\nTessellar checks the script before "
    "execution and displays its output in the console as it runs. This does not build the program or a "
    "ZIP package.\n\nShortcut: F5"};
// Build Program card, its tooltip until start-up ends.
inline constexpr WordingPair build_card_first_tooltip{
    "Build Program: creates the Windows program (.exe) and support files.",
    "Build Program: creates the Linux program and its support files."};
// Build Program card, its expanded help until the workflow first rewrites it.
inline constexpr WordingPair build_card_help{
    "Build Program\nCreates a Windows executable (.exe) and all required support files from the current "
    "Python project.\n\nRun Check Components & Requirements first. The project must be saved before "
    "building.",
    "Build Program\nCreates a Linux program and all required support files from the current Python "
    "project.\n\nRun Check Components & Requirements first. The project must be saved before building."};
// Build Program card, the status bar while the pointer is over it.
inline constexpr WordingPair build_card_status{
    "Create the Windows program (.exe) from the current tested project.",
    "Create the Linux program from the current tested project."};
// Build Program card, the second line of the help the workflow writes.
inline constexpr WordingPair build_card_step_line{
    "Creates the Windows program (.exe) and required support files.",
    "Creates the Linux program and required support files."};
// Zip It Up! card, its expanded help until the workflow first rewrites it.
inline constexpr WordingPair zip_card_help{
    "Zip It Up!\nPackages the completed program folder, including the EXE and required support files, into "
    "a portable ZIP ready to share.\n\nBuild Program must finish successfully first.",
    "Zip It Up!\nPackages the completed program folder, including the program and required support files, "
    "into a portable ZIP ready to share.\n\nBuild Program must finish successfully first."};
// Zip It Up! card, its tooltip once start-up is over.
inline constexpr WordingPair zip_card_tooltip{
    "Package the completed EXE and all required support files into one portable ZIP. Build the EXE first.",
    "Package the completed program and all required support files into one portable ZIP. Build the "
    "program first."};
// Schedule Job button, its tooltip and its status bar text.
inline constexpr WordingPair schedule_button_tooltip{
    "Schedule the current saved project to run automatically in Windows.",
    "Schedule the current saved project to run automatically (systemd user timer or cron)."};
inline constexpr WordingPair schedule_button_status{
    "Create a Windows scheduled task for the current project.",
    "Create a systemd user timer or cron job for the current "
    "project."};
// Build notice, the heading of a long Build Program.
inline constexpr WordingPair build_notice_heading{"Large EXE Build in Progress",
                                                  "Large Program Build in Progress"};
// Console, the start-up greeting's third and fifth lines (%1: the build folder).
inline constexpr WordingPair greeting_test_program{
    "Run Script uses a hidden subprocess on Windows, so no extra terminal should open.",
    "Test Program runs your script in its own process and shows its output here as it runs; no terminal "
    "window opens."};
inline constexpr WordingPair greeting_build_folder{
    "EXE and installer builds are written to: %1",
    "Program builds, ZIPs and Linux packages are written to: %1"};
// README_FIRST.txt in the portable ZIP, its third step (%1: the program's name).
inline constexpr WordingPair zip_readme_start_line{
    "3. Double-click %1.exe to run the program.",
    "3. Double-click %1 there, or run \"./%1\" in a terminal in that folder, to start the program."};
// Zip It Up!, its refusals and its success box (%1: the archive).
inline constexpr WordingPair zip_no_build{
    "No completed EXE build was found.\n\nPress Build Program first, wait for it to finish, then press Zip "
    "It Up!",
    "No completed program build was found.\n\nPress Build Program first, wait for it to finish, then press "
    "Zip It Up!"};
inline constexpr WordingPair zip_source_newer{
    "The project source is newer than the completed EXE.\n\nBuild the EXE again before creating the ZIP "
    "package.",
    "The project source is newer than the completed program.\n\nBuild the program again before creating "
    "the ZIP package."};
inline constexpr WordingPair zip_created{
    "Portable ZIP created successfully.\n\n%1\n\nThe recipient should extract the whole ZIP and run the "
    "EXE from the extracted folder.",
    "Portable ZIP created successfully.\n\n%1\n\nThe recipient should extract the whole ZIP and run the "
    "program from the extracted folder."};
// Build Program: its box titles, console heading and log titles; the operation's name; the line
// above the built program in the console; its refusal before step 1 ("\xE2\x80\x94" is an em dash).
inline constexpr WordingPair build_title{"Build EXE", "Build Program"};
inline constexpr WordingPair build_operation{"Building EXE", "Building program"};
inline constexpr WordingPair build_created_line{"EXE created:", "Program created:"};
// Check Built Program on a one-file program: the one-folder ways to share a program on this system.
inline constexpr WordingPair one_folder_sharing{"Zip It Up! or the installer",
                                                "Zip It Up! or the Linux package"};
inline constexpr WordingPair build_step_1_first{
    "Please complete Step 1 \xE2\x80\x94 Test Program successfully before building the Windows program.",
    "Please complete Step 1 \xE2\x80\x94 Test Program successfully before building the Linux program."};
// The syntax gate before a build, its error box.
inline constexpr WordingPair build_syntax_error{
    "The dashboard script has a Python syntax error.\n\nFix the error before building an EXE or installer.",
    "The dashboard script has a Python syntax error.\n\nFix the error before building the program or a "
    "package."};
// Help > About, the line on what the workbench does.
inline constexpr WordingPair about_summary{
    "Run Python without a secondary terminal, check syntax, copy console output, schedule Windows jobs, "
    "auto-backup projects, clean spaces, and resize panels.",
    "Run Python without a secondary terminal, check syntax, copy console output, schedule jobs with systemd "
    "or cron, auto-backup projects, clean spaces, and resize panels."};
// Help > About & Support, the support option on building.
inline constexpr WordingPair about_support_build_line{
    "- Use Build EXE only for the dashboard script you are editing.",
    "- Use Build Program only for the dashboard script you are editing."};
// Help > Commercial Release Notes, the testing note.
inline constexpr WordingPair release_notes_testing{
    "A final installer must still be tested on clean Windows 10 and Windows 11 systems before public "
    "distribution.",
    "A final package must still be tested on clean Debian and Ubuntu systems before public distribution."};
// Help > Commercial Release Checklist, the items that name the platform.
inline constexpr WordingPair checklist_packaged_example{
    "[ ] Run a built-in example from the packaged Tessellar EXE.",
    "[ ] Run a built-in example from the packaged Tessellar program."};
inline constexpr WordingPair checklist_console_program{"[ ] Build and launch a small console EXE.",
                                                       "[ ] Build and launch a small console program."};
inline constexpr WordingPair checklist_gui_program{"[ ] Build and launch a GUI EXE.",
                                                   "[ ] Build and launch a GUI program."};
inline constexpr WordingPair checklist_installer{"[ ] Compile and install an Inno Setup installer.",
                                                 "[ ] Build and install a Linux package (.deb)."};
inline constexpr WordingPair checklist_first_display{
    "[ ] Test Windows 10 at 100%, 125% and 150% display scaling.",
    "[ ] Test a GNOME desktop at 100%, 125% and 150% display scaling."};
inline constexpr WordingPair checklist_second_display{
    "[ ] Test Windows 11 at 100%, 125% and 150% display scaling.",
    "[ ] Test a KDE Plasma desktop at 100%, 125% and 150% display scaling."};
// Help > Features & Options List, the paragraphs that name the platform (wrapped by hand).
inline constexpr WordingPair features_readiness{
    "- Build Readiness checks Python, pip, PyInstaller, Inno Setup, packages,\n"
    "  writable folders and free disk space.",
    "- Build Readiness checks Python, pip, PyInstaller, dpkg-deb, packages,\n"
    "  writable folders and free disk space."};
inline constexpr WordingPair features_test_program{
    "- Test Program (runs the code in a hidden subprocess - no extra terminal\n"
    "  window opens on Windows)",
    "- Test Program (runs the code in its own process - no terminal window\n"
    "  opens; output shows live, input goes in below the console, Stop ends it)"};
inline constexpr WordingPair features_scheduling{
    "- Schedule Job creates a real Windows Task Scheduler entry, so a script\n"
    "  can run Daily, Hourly or At Logon whether or not Brelvik Tessellar is\n"
    "  open. Its window explains each option before the task is created.",
    "- Schedule Job creates a systemd user timer (or a crontab line where\n"
    "  systemd is not available), so a script can run Daily, Hourly, At login\n"
    "  or At startup whether or not Brelvik Tessellar is open. Its window\n"
    "  explains each option before the job is created. Tools > Scheduled\n"
    "  Jobs... lists these jobs and removes them."};
inline constexpr WordingPair features_installer{
    "- Professional Windows Installer creates an Inno Setup installer script\n"
    "  for the current dashboard project and compiles it when Inno Setup is\n"
    "  installed; otherwise the \".iss\" file is still saved.",
    "- Linux Package (.deb) lays the built program out as a Debian package\n"
    "  (the program under /opt, a command and a menu entry) and builds it\n"
    "  with dpkg-deb."};
// Help > User Guide, the text under its heading ({contact_url}: the contact page). The Linux guide
// covers every command the window offers there.
extern const WordingPair user_guide_body;

// --- Test Program, the trailer after a run's output ---

// Console, after a run that created or changed files ({folder}: where; {exit}: " (exit code N)" after
// a failure, else empty). One short line on Linux, so that the script's own last lines stay in view.
inline constexpr WordingPair run_trailer_with_files{
    "\nCreated/updated files folder:\n{folder}\n\n>>> Finished running.\n",
    ">>> Finished running{exit}. Created/updated files: {folder}\n"};
// Console, after a run that changed no file (Windows names the run's folder all the same).
inline constexpr WordingPair run_trailer_without_files{
    "\nCreated/updated files folder:\n{folder}\n\n>>> Finished running.\n", ">>> Finished running{exit}.\n"};

} // namespace wording
