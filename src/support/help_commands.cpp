/*
 * Carries out the Help commands: text documents, the support snapshot, the features list, web
 * pages and the two About views. Registered commands call the public methods, which gather facts
 * from the workbench, the project files, the build and the readiness checks, and hand them to free
 * functions that word the text. Results go to a file, a window, a message box or the console. The
 * file-writing commands catch their own failures and report them in a box, while the web commands
 * test an error string instead.
 */
#include "support/help_commands.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"
#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/project_files.h"
#include "packages/interpreter_discovery.h"
#include "packaging/build_program.h"
#include "packaging/build_readiness.h"
#include "platform/failure.h"
#include "platform/native_path.h"
#include "support/about_support_window.h"
#include "support/help_documents.h"
#include "support/support_snapshot.h"
#include "support/text_document_window.h"
#include "ui/busy_indicator.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/theme_controller.h"

#include <QDir>
#include <QWidget>

namespace {

// A fixed name in the projects folder, so a new features list replaces the one before it.
const QString FEATURES_FILE_NAME = QStringLiteral("Brelvik_Tessellar_Features_and_Options.txt");

} // namespace

// The collaborators are kept as references, so they must outlive this object.
HelpCommands::HelpCommands(Workbench& workbench, QWidget& window, ConsoleView& console,
                           ThemeController& themes, ProjectFiles& files, BuildReadiness& readiness,
                           BuildProgram& build)
    : m_workbench(workbench), m_window(window), m_console(console), m_themes(themes), m_files(files),
      m_readiness(readiness), m_build(build) {}

// The handlers capture this, so the object must stay alive while the registry can still trigger
// these commands.
void HelpCommands::register_commands(CommandRegistry& commands) {
    commands.add(cmd::show_user_guide).text(QStringLiteral("User Guide")).on_triggered([this] {
        show_user_guide();
    });
    commands.add(cmd::show_release_notes)
        .text(QStringLiteral("Commercial Release Notes"))
        .on_triggered([this] { show_release_notes(); });
    commands.add(cmd::show_commercial_checklist)
        .text(QStringLiteral("Commercial Release Checklist"))
        .on_triggered([this] { show_commercial_checklist(); });
    commands.add(cmd::export_support_snapshot)
        .text(QStringLiteral("Export Support Snapshot"))
        .on_triggered([this] { export_support_snapshot(); });
    commands.add(cmd::open_features_file)
        .text(QStringLiteral("Features & Options List"))
        .on_triggered([this] { open_features_file(); });
    commands.add(cmd::contact_creator)
        .text(QStringLiteral("Contact Creator / Suggestions / Bug Reports"))
        .on_triggered([this] { contact_creator(); });
    commands.add(cmd::check_for_updates).text(QStringLiteral("Check for Updates")).on_triggered([this] {
        check_for_updates();
    });
    commands.add(cmd::about_support).text(QStringLiteral("About & Support")).on_triggered([this] {
        about_support();
    });
    commands.add(cmd::about).text(QStringLiteral("About")).on_triggered([this] { about(); });
}

// The leading :: is needed: inside the class the plain name finds this two-argument member and
// hides the free function that takes the parent window.
void HelpCommands::show_text_document(const QString& title, const QString& content) {
    ::show_text_document(&m_window, title, content);
}

// The wording follows os_family in the workbench's host data, a run-time value, not the platform
// the program was compiled for. The next two documents do the same.
void HelpCommands::show_user_guide() {
    show_text_document(QStringLiteral("User Guide"), user_guide_text(m_workbench.host.os_family));
}

void HelpCommands::show_release_notes() {
    show_text_document(QStringLiteral("Commercial Release Notes"),
                       release_notes_text(m_workbench.host.os_family));
}

void HelpCommands::show_commercial_checklist() {
    show_text_document(QStringLiteral("Commercial Release Checklist"),
                       commercial_checklist_text(m_workbench.host.os_family));
}

// Uses the host's clock function if one is set, otherwise the system's local time. Code here that
// needs the time should call this, so that a replaced clock affects the snapshot's text and its
// file name alike.
QDateTime HelpCommands::now() const {
    return m_workbench.host.now ? m_workbench.host.now() : QDateTime::currentDateTime();
}

// Collects the snapshot in two slow steps, the environment report and then the interpreter search,
// before it reads the quick facts. Exceptions are left to export_support_snapshot, which turns
// them into an error box.
QString HelpCommands::support_snapshot_text() {
    const EnvironmentReport report = m_readiness.collect_environment_report(QStringLiteral("general"));
    // The interpreter probe starts child processes too, so it also waits on a worker.
    const DiscoveryContext discovery = workbench_discovery_context(m_workbench);
    // The context is captured by copy, so the search does not depend on this function's locals. An
    // empty optional means there is no interpreter to report, and it is passed on as it is.
    const std::optional<QStringList> interpreter = run_behind_busy_indicator<std::optional<QStringList>>(
        &m_window, QStringLiteral("Support Snapshot"), QStringLiteral("Looking for Python..."),
        [discovery](const BusyOutput&) { return find_python_interpreter(discovery); }, std::nullopt);

    // Filled after both waits, so the time and project details are those at the end of the
    // collection, not at the moment of the click.
    SupportSnapshotFacts facts;
    facts.generated = now();
    facts.operating_system = operating_system_description();
    facts.python_runtime_version = m_workbench.python.version();
    facts.interpreter_command = interpreter;
    facts.project_name = m_files.display_name();
    facts.project_location = m_files.display_location();
    facts.checks = report.checks;
    facts.logs_dir = native_path(m_workbench.paths.logs_dir);
    facts.settings_dir = native_path(m_workbench.paths.settings_dir);
    facts.build_folder = native_path(m_build.current_build_folder());
    // The :: selects the free function that words the facts; the member of the same name takes no
    // arguments.
    return ::support_snapshot_text(facts);
}

void HelpCommands::export_support_snapshot() {
    try {
        // The text is made before the file name is asked for, so a failure in the checks is
        // reported before the user has picked a place. Cancelling the file dialog therefore comes
        // after the checks have already run.
        const QString text = support_snapshot_text();
        // now() is called again for the suggested name, so its time can be slightly later than the
        // one inside the text.
        const QString path =
            m_workbench.dialogs.ask_save_file_name(QStringLiteral("Export Support Snapshot"), QString(),
                                                   support_snapshot_file_name(now()), QStringLiteral(".txt"),
                                                   {{QStringLiteral("Text files"), QStringLiteral("*.txt")},
                                                    {QStringLiteral("All files"), QStringLiteral("*.*")}});
        // An empty path means the user cancelled: nothing is written and no message appears.
        if (path.isEmpty()) return;
        // The final newline is added before the conversion, so it gets the same line ending as the
        // rest of the text.
        atomic_write_text(path,
                          with_platform_line_ends(text + QLatin1Char('\n'), m_workbench.host.os_family));
        m_console.write(QStringLiteral("Support snapshot exported: %1\n").arg(native_path(path)));
        m_workbench.dialogs.show_information(
            QStringLiteral("Support Snapshot"),
            QStringLiteral("Support snapshot created:\n\n%1").arg(native_path(path)));
    } catch (const std::exception& failure) {
        // Logging has its own try block because an exception thrown from this handler would leave
        // the function and skip the error box.
        try {
            m_workbench.log.log_exception(QStringLiteral("Support snapshot export failed"), failure);
        } catch (const std::exception&) {
            // The box below still tells the user.
        }
        m_workbench.dialogs.show_error(QStringLiteral("Support Snapshot"),
                                       QStringLiteral("Could not create the support snapshot:\n\n%1")
                                           .arg(describe_failure(failure).message));
    }
}

// Writes the list first and then presents it: on Windows the file is opened through the shell,
// elsewhere a box tells where it was saved. The console line comes before that step, so it is
// there even if opening fails.
void HelpCommands::open_features_file() {
    try {
        const QString folder = m_workbench.paths.projects_dir;
        const QString path = QDir(folder).filePath(FEATURES_FILE_NAME);
        // Written anew every time, so the list always describes this version.
        const OsFamily os = m_workbench.host.os_family;
        atomic_write_text(
            path, with_platform_line_ends(features_text(APP_NAME, APP_VERSION, native_path(folder), os), os));
        m_console.write(QStringLiteral("Features list written to: %1\n").arg(native_path(path)));
        if (m_workbench.host.os_family == OsFamily::windows) {
            const QString error = m_workbench.shell.open_path(path);
            // The shell reports trouble as text, not as an exception. Throwing it here sends it to
            // the same error box as a failed write.
            if (!error.isEmpty()) throw OperationFailure(QStringLiteral("OSError"), error);
        } else {
            m_workbench.dialogs.show_information(
                QStringLiteral("Features & Options"),
                QStringLiteral("Features list saved to:\n%1").arg(native_path(path)));
        }
    } catch (const std::exception& failure) {
        m_workbench.dialogs.show_error(
            QStringLiteral("Features & Options"),
            QStringLiteral("Could not create features file:\n%1").arg(describe_failure(failure).message));
    }
}

// An empty string from open_url means success. The console line is written just in that case,
// after the early return for errors.
void HelpCommands::contact_creator() {
    const QString error = m_workbench.shell.open_url(CONTACT_URL);
    if (!error.isEmpty()) {
        m_workbench.dialogs.show_error(QStringLiteral("Contact Creator"),
                                       QStringLiteral("Could not open the contact page:\n\n%1").arg(error));
        return;
    }
    m_console.write(QStringLiteral("Opened contact page: %1\n").arg(CONTACT_URL));
}

// Also runs from the Visit button of the About & Support window, which receives it as visit_site.
void HelpCommands::check_for_updates() {
    const QString error = m_workbench.shell.open_url(UPDATE_URL);
    if (!error.isEmpty()) {
        m_workbench.dialogs.show_error(QStringLiteral("Check for Updates"),
                                       QStringLiteral("Could not open the update page:\n\n%1").arg(error));
        return;
    }
    m_console.write(QStringLiteral("Opened update page: %1\n").arg(UPDATE_URL));
}

// Builds the text as a list of lines joined with newlines, where an empty entry becomes a blank
// line between groups. The values are read at the moment of opening, so a window left open keeps
// showing the project and folders of that time.
void HelpCommands::about_support() {
    const QStringList lines{
        QStringLiteral("%1 v%2").arg(APP_NAME, APP_VERSION),
        RELEASE_CHANNEL,
        MAKER_DOMAIN,
        QString(),
        QStringLiteral("Python: ") + m_workbench.python.version(),
        QStringLiteral("Operating system: ") + operating_system_description(),
        QStringLiteral("Current project: ") + m_files.display_name(),
        QStringLiteral("Project location: ") + m_files.display_location(),
        QStringLiteral("Backup folder: ") + native_path(m_workbench.paths.projects_dir),
        QStringLiteral("Build folder: ") + native_path(m_build.current_build_folder()),
        QString(),
        QStringLiteral("Support options:"),
        QStringLiteral("- Contact the creator for suggestions, bug reports, and feedback."),
        worded(wording::about_support_build_line, m_workbench.host.os_family),
        QStringLiteral("- Build tools stop automatically if Python syntax errors are found."),
    };
    // The colours are looked up by key and passed as values, so this code does not recolour an
    // open window after a theme change.
    const Palette& colours = m_themes.palette();
    // The three callbacks are given in the order of the AboutSupportActions fields: contact,
    // visit, build folder. They capture this, so this object must outlive the window.
    open_about_support_window(&m_window, lines.join(QLatin1Char('\n')),
                              colours.value(QStringLiteral("frame_bg")),
                              colours.value(QStringLiteral("label_fg")),
                              {[this] { contact_creator(); }, [this] { check_for_updates(); },
                               [this] { m_build.open_build_folder(); }});
}

// The three-argument arg() fills the places in one pass, so a percent sign inside a value is not
// taken for another place. The summary is appended afterwards and is not searched for places at
// all.
void HelpCommands::about() {
    m_workbench.dialogs.show_information(
        QStringLiteral("About"),
        QStringLiteral("%1 v%2\n%3\n\n").arg(APP_NAME, APP_VERSION, MAKER_DOMAIN) +
            worded(wording::about_summary, m_workbench.host.os_family) +
            QStringLiteral("\n\nSee Help > Features & Options List for the full feature list."));
}
