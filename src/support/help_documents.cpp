/*
 * Builds the help texts as plain strings and writes three of them to disk. The user guide, release
 * notes and checklist each pass their lines through one helper that puts the title and rule on
 * top, while the features list builds its own header and fills placeholders in a template. Wording
 * that differs between systems is looked up by the OS family passed in, so the same family gives
 * the same text. The writer calls the three builders, evens out the end of each text, converts its
 * line ends and hands it to the atomic writer. Nothing is kept between calls.
 */
#include "support/help_documents.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"
#include "app/platform_wording.h"
#include "platform/failure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Puts the title line and the rule above the lines, joins them with "\n" and ends the text with
// one more. An entry that itself holds line breaks passes through unchanged, since the join only
// adds breaks between entries.
QString document(const QString& name, const QStringList& lines) {
    QStringList all{QStringLiteral("%1 v%2 - %3").arg(APP_NAME, APP_VERSION, name),
                    QString(72, QLatin1Char('='))};
    all << lines;
    return all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Cuts white space, line breaks included, off the end only: "a \n\n" has four characters, the loop
// stops at 1 and "a" is left. Text that is all white space comes back empty, as the test for zero
// comes before the character is read.
QString without_trailing_space(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString user_guide_text(OsFamily os) {
    QString body = worded(wording::user_guide_body, os);
    // Replaced before the split, while the body is still one string. Splitting and joining on the
    // same character then gives back the body's own line breaks, blank lines included.
    body.replace(QStringLiteral("{contact_url}"), CONTACT_URL);
    return document(QStringLiteral("User Guide"), body.split(QLatin1Char('\n')));
}

QString release_notes_text(OsFamily os) {
    // The empty first entry becomes the blank line under the rule; the later one sets the testing
    // section apart.
    return document(
        QStringLiteral("Commercial Release Notes"),
        {
            QString(),
            QStringLiteral("This release consolidates the completed development phases:"),
            QStringLiteral("- Core run/build stability and responsive background operations."),
            QStringLiteral("- Settings, tooltips, console state colours and build notices."),
            QStringLiteral("- AI source tracking and AI-assisted error-report copying."),
            QStringLiteral("- Build readiness and environment validation."),
            QStringLiteral("- Unsaved-change protection, atomic saves and startup health checks."),
            QStringLiteral("- Commercial-release documentation, support snapshot and installer hardening."),
            QString(),
            QStringLiteral("IMPORTANT TESTING"),
            worded(wording::release_notes_testing, os),
        });
}

QString commercial_checklist_text(OsFamily os) {
    // Entries appear in the order listed, and those taken from the wording table already have to
    // carry their own "[ ] " mark, because nothing here adds it.
    return document(
        QStringLiteral("Commercial Release Checklist"),
        {
            QString(),
            QStringLiteral("[ ] Run Python syntax compilation on the final source."),
            QStringLiteral("[ ] Run a built-in example from source."),
            worded(wording::checklist_packaged_example, os),
            worded(wording::checklist_console_program, os),
            worded(wording::checklist_gui_program, os),
            worded(wording::checklist_installer, os),
            QStringLiteral("[ ] Test uninstall and reinstall on the same computer."),
            QStringLiteral("[ ] Test settings persistence, tooltips, themes and console colours."),
            QStringLiteral("[ ] Test online examples failure handling while the web page is unavailable."),
            worded(wording::checklist_first_display, os),
            worded(wording::checklist_second_display, os),
            QStringLiteral("[ ] Review all customer-facing wording and website links."),
        });
}

// Wrapped by hand at about 72 characters; continuation lines are indented by two spaces.
QString features_text(const QString& app_name, const QString& app_version, const QString& backup_dir,
                      OsFamily os) {
    // Both values go in with a single arg call, so a "%2" inside the name is not filled in turn.
    // The header ends with a line break and the template starts with one, which leaves a blank
    // line under the rule.
    const QString header = QStringLiteral("%1 v%2 - Features & Options\n").arg(app_name, app_version) +
                           QString(71, QLatin1Char('=')) + QLatin1Char('\n');
    // Filled by plain replacement, so a folder name holding "%1" stays as it is.
    QString body = QStringLiteral(R"(
FILE HANDLING
- New / Open / Save / Save As
- Recent Files / Projects list (up to 15), available from the File menu
  and the Open dropdown in the main toolbar
- Every successful save also creates an automatic backup copy in:
      {backup_dir}
  Backups are stored in a subfolder named after the project, and include
  both a timestamped copy and a copy marked "_latest".

EDITING
- Undo / Redo
- Select All / Copy Script (copies the whole script to the clipboard)
- Paste from AI (pastes clipboard content directly into the editor)
- AI Clipboard Tools menu: copy selected/current code for AI, open
  common AI websites, insert AI clipboard text at the cursor, replace
  selected code, or replace the whole script after confirmation.
- Fix Smart Quotes (replaces curly quotes / dashes with plain ASCII)
- Fix Blank Lines / Spaces (trims trailing spaces, collapses blank runs)
- Compact Find / Replace bar: Find, Next, Replace, Replace All and Clear
  sit on one dashboard line. Find highlights all matches, marks the
  current one more strongly and shows a counter such as "3 of 18".
  Next jumps through matches and wraps back to the top. Replace changes
  the current match and moves to the following one. Replace All changes
  every match after confirming how many will change. Clear removes both
  texts and all highlighting.
- Line numbers with synced scrolling
- Adjustable font size (Increase / Decrease)
- Day / Night theme toggle
- Keyboard shortcuts: Ctrl+F for Find, F3 for Next, Ctrl+H for Replace

EXAMPLES AND DEPENDENCIES
- Examples menu with ready-to-run built-in sample projects, including
  Web / Simple Page Scanner with TXT, HTML, and PDF output.
- Get More Examples checks the Brelvik Tessellar examples page only
  when requested.
- Online examples are downloaded for review and opened in the editor;
  they are never executed automatically.
- Gold & Silver Yahoo Finance example with latest prices, CSV export,
  12-month / 5-year charts, and fallback data sources.
{readiness}
- Environment reports can be exported for support.
- Dependency analyzer scans import statements and reports likely
  external packages.
- Install Missing Packages can run pip for missing packages after user
  confirmation.

DIAGNOSTICS
- Timestamped application, run and build error logs in the Brelvik data
  folder.

RUNNING CODE
- Check Syntax (compiles the code without running it)
{test_program}
- Output / Console panel shows stdout, stderr, and status messages
- Copy Output / Clear Output, available directly on the console panel

SCHEDULING
{scheduling}

BUILDING / PACKAGING
- Build Program packages the script currently open in the dashboard
  using PyInstaller. Brelvik Tessellar itself is not rebuilt unless its
  own source file is opened and the warning is confirmed.
{installer}
- Open Build Folder opens the output folder for the current project.
- Build tools refuse to continue if the dashboard script has Python
  syntax errors.

SUPPORT
- Contact Creator / Suggestions / Bug Reports opens the Brelvik contact
  page in your browser.
- About & Support shows version, Python, operating system, current
  project and quick support buttons.

TRANSPARENCY
- No hidden comments, watermarks or metadata are written into your
  code. Information about the program (like this file) is stored
  separately and visibly, never embedded silently in scripts.

HELP
- Features & Options List (this file) - regenerated and opened whenever
  you choose it from the Help menu
- About
)");
    // The backup folder last, so that a folder name that looks like a placeholder stays as it is.
    body.replace(QStringLiteral("{readiness}"), worded(wording::features_readiness, os));
    // Each replacement searches the whole body, including wording put in by the ones before it, so
    // the order matters if a wording ever contains another placeholder.
    body.replace(QStringLiteral("{test_program}"), worded(wording::features_test_program, os));
    body.replace(QStringLiteral("{scheduling}"), worded(wording::features_scheduling, os));
    body.replace(QStringLiteral("{installer}"), worded(wording::features_installer, os));
    body.replace(QStringLiteral("{backup_dir}"), backup_dir);
    // Joined on only now, so the replacements above never touch the application name or version.
    return header + body;
}

// Stops at the first failure by letting the exception out, so documents already written stay in
// the folder and no paths are returned.
QStringList write_release_documents(const QString& folder, OsFamily os) {
    // Cleared first, so that a code left by some earlier call is not reported as the reason this
    // folder could not be created.
    errno = 0;
    // A folder that exists skips the creation. When creating fails without setting a code, EEXIST
    // stands in, so the failure never carries zero.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw os_failure(QStringLiteral("create the folder"), QDir::toNativeSeparators(folder),
                         errno ? errno : EEXIST);
    const QDir target(folder);
    // All three texts are built before the first write, and their order here is the order of the
    // returned paths.
    const std::pair<QString, QString> documents[] = {
        {QStringLiteral("USER_GUIDE.txt"), user_guide_text(os)},
        {QStringLiteral("RELEASE_NOTES.txt"), release_notes_text(os)},
        {QStringLiteral("COMMERCIAL_RELEASE_CHECKLIST.txt"), commercial_checklist_text(os)},
    };
    QStringList paths;
    for (const auto& [name, text] : documents) {
        const QString path = target.filePath(name);
        // The end is trimmed and one line break added, so each file ends with exactly one however
        // its text ended. The conversion comes last so that this final break gets the platform's
        // form too.
        atomic_write_text(path,
                          with_platform_line_ends(without_trailing_space(text) + QLatin1Char('\n'), os));
        // Added only after the write has returned. The path is relative when the given folder is.
        paths << path;
    }
    return paths;
}
