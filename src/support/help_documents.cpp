#include "support/help_documents.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"
#include "platform/failure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

QString document(const QString& name, const QStringList& lines) {
    QStringList all{QStringLiteral("%1 v%2 - %3").arg(APP_NAME, APP_VERSION, name),
                    QString(72, QLatin1Char('='))};
    all << lines;
    return all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString without_trailing_space(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

const QString USER_GUIDE_TEXT = document(
    QStringLiteral("User Guide"),
    {
        QString(),
        QStringLiteral("GETTING STARTED"),
        QStringLiteral("1. Open or create a Python file."),
        QStringLiteral("2. Save the file before building an EXE or installer."),
        QStringLiteral("3. Use Check Syntax before Run Script."),
        QStringLiteral("4. Use Build Readiness Check before packaging a project."),
        QString(),
        QStringLiteral("RUNNING AND BUILDING"),
        QStringLiteral("- Run Script executes the current saved script and displays output in the console."),
        QStringLiteral("- Build EXE uses PyInstaller to package the current project."),
        QStringLiteral("- Build Installer uses Inno Setup after a completed EXE exists."),
        QStringLiteral("- The live timer, operation status and console colours show when work is active."),
        QString(),
        QStringLiteral("PROJECT SAFETY"),
        QStringLiteral("- Successful saves create timestamped and latest backup copies."),
        QStringLiteral("- Unsaved changes are marked with an asterisk in the title and project header."),
        QStringLiteral("- Tessellar asks before discarding unsaved work."),
        QString(),
        QStringLiteral("AI WORKFLOW"),
        QStringLiteral("- Mark the AI source used for a project from the AI menu."),
        QStringLiteral("- Copy the current project and error report back to the AI that developed the code."),
        QStringLiteral("- No code is sent automatically; information is copied only to the clipboard."),
        QString(),
        QStringLiteral("SUPPORT"),
        QStringLiteral("- Use Help > Export Support Snapshot to create a diagnostic report."),
        QStringLiteral(
            "- Use Help > Startup Health Check and Tools > Build Readiness Check before requesting support."),
        QStringLiteral("- Support website: %1").arg(CONTACT_URL),
    });

const QString RELEASE_NOTES_TEXT = document(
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
        QStringLiteral(
            "A final installer must still be tested on clean Windows 10 and Windows 11 systems before "
            "public distribution."),
    });

const QString COMMERCIAL_CHECKLIST_TEXT = document(
    QStringLiteral("Commercial Release Checklist"),
    {
        QString(),
        QStringLiteral("[ ] Run Python syntax compilation on the final source."),
        QStringLiteral("[ ] Run a built-in example from source."),
        QStringLiteral("[ ] Run a built-in example from the packaged Tessellar EXE."),
        QStringLiteral("[ ] Build and launch a small console EXE."),
        QStringLiteral("[ ] Build and launch a GUI EXE."),
        QStringLiteral("[ ] Compile and install an Inno Setup installer."),
        QStringLiteral("[ ] Test uninstall and reinstall on the same computer."),
        QStringLiteral("[ ] Test settings persistence, tooltips, themes and console colours."),
        QStringLiteral("[ ] Test online examples failure handling while the web page is unavailable."),
        QStringLiteral("[ ] Test Windows 10 at 100%, 125% and 150% display scaling."),
        QStringLiteral("[ ] Test Windows 11 at 100%, 125% and 150% display scaling."),
        QStringLiteral("[ ] Review all customer-facing wording and website links."),
    });

// Wrapped by hand at about 72 characters; continuation lines are indented by two spaces.
QString features_text(const QString& app_name, const QString& app_version, const QString& backup_dir) {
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
- Build Readiness checks Python, pip, PyInstaller, Inno Setup, packages,
  writable folders and free disk space.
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
- Test Program (runs the code in a hidden subprocess - no extra terminal
  window opens on Windows)
- Output / Console panel shows stdout, stderr, and status messages
- Copy Output / Clear Output, available directly on the console panel

SCHEDULING
- Schedule Job creates a real Windows Task Scheduler entry, so a script
  can run Daily, Hourly or At Logon whether or not Brelvik Tessellar is
  open. Its window explains each option before the task is created.

BUILDING / PACKAGING
- Build Program packages the script currently open in the dashboard
  using PyInstaller. Brelvik Tessellar itself is not rebuilt unless its
  own source file is opened and the warning is confirmed.
- Professional Windows Installer creates an Inno Setup installer script
  for the current dashboard project and compiles it when Inno Setup is
  installed; otherwise the ".iss" file is still saved.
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
    body.replace(QStringLiteral("{backup_dir}"), backup_dir);
    return header + body;
}

QStringList write_release_documents(const QString& folder, OsFamily os) {
    errno = 0;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw os_failure(QStringLiteral("create the folder"), QDir::toNativeSeparators(folder),
                         errno ? errno : EEXIST);
    const QDir target(folder);
    const std::pair<QString, const QString*> documents[] = {
        {QStringLiteral("USER_GUIDE.txt"), &USER_GUIDE_TEXT},
        {QStringLiteral("RELEASE_NOTES.txt"), &RELEASE_NOTES_TEXT},
        {QStringLiteral("COMMERCIAL_RELEASE_CHECKLIST.txt"), &COMMERCIAL_CHECKLIST_TEXT},
    };
    QStringList paths;
    for (const auto& [name, text] : documents) {
        const QString path = target.filePath(name);
        atomic_write_text(path,
                          with_platform_line_ends(without_trailing_space(*text) + QLatin1Char('\n'), os));
        paths << path;
    }
    return paths;
}
