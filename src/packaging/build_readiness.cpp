/*
 * Puts together what an environment report needs, runs the tool probes on a worker, and turns the
 * result into a saved text, a modal window or a yes-or-no gate. For a report,
 * environment_context() gathers the workbench state, prepared_context() adds the outcome of the
 * import scan, and the finished context goes into a closure that the worker runs. That order is
 * needed because the scan belongs to the calling thread. The toolchain lookups take only the
 * discovery part and skip the scan. build_readiness_passed() judges one report and, on a failure,
 * hands over to show_build_readiness(), which probes again.
 */
#include "packaging/build_readiness.h"

#include "app/workbench.h"
#include "editor/project_files.h"
#include "packages/missing_packages.h"
#include "packaging/toolchain.h"
#include "platform/failure.h"
#include "platform/os_family.h"
#include "platform/worker.h"
#include "ui/busy_indicator.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/theme_controller.h"
#include "ui/widget_factory.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace {

// Where "Open Inno Setup Website" leads: the compiler's information page on its publisher's site.
const QString INNO_SETUP_INFO_URL = INNO_SETUP_SITE + QStringLiteral("/isinfo.php");

constexpr int WINDOW_WIDTH = 820;
constexpr int WINDOW_HEIGHT = 600;
constexpr int BUTTON_GAP = 6;

const QString BUSY_TITLE = QStringLiteral("Checking build tools");
const QString BUSY_MESSAGE = QStringLiteral("Checking build tools...");

// Runs `work` on a worker thread behind the busy indicator, so the window keeps painting while the
// caller still gets the answer in line; `interrupted` when the wait ends early (the program quits).
template <typename Result>
Result wait_for_worker(QWidget* owner, std::function<Result()> work, Result interrupted) {
    // The wrapper drops the BusyOutput argument, so the work reports no progress; only its result
    // comes back.
    return run_behind_busy_indicator<Result>(
        owner, BUSY_TITLE, BUSY_MESSAGE, [work = std::move(work)](const BusyOutput&) { return work(); },
        std::move(interrupted));
}

// What a probe that never finished answers: it found nothing.
EnvironmentReport interrupted_report(const QString& kind) {
    EnvironmentReport report;
    report.kind = kind;
    // A report without entries would hold no failed check, so this entry keeps an interrupted
    // probe from reading as a ready machine.
    report.checks.append({QStringLiteral("Python 3"), QStringLiteral("fail"),
                          QStringLiteral("The check was interrupted."), QString()});
    return report;
}

// Appends to the end of the row, so the order of calls is the order on screen. The parent widget
// owns the button and deletes it; the returned pointer serves only to connect it.
QPushButton* add_button(QHBoxLayout* row, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false); // Return must not press a button the user did not choose
    row->addWidget(button);
    return button;
}

} // namespace

// Keeps references only, so all six objects must outlive this one.
BuildReadiness::BuildReadiness(Workbench& workbench, QWidget& window, ConsoleView& console,
                               ThemeController& themes, ProjectFiles& files, MissingPackages& packages)
    : m_workbench(workbench), m_window(window), m_console(console), m_themes(themes), m_files(files),
      m_packages(packages) {}

// The handlers capture this, so this object must stay alive for as long as the commands can be
// triggered.
void BuildReadiness::register_commands(CommandRegistry& commands) {
    commands.add(cmd::show_build_readiness_general)
        .text(QStringLiteral("Build Readiness Check"))
        .on_triggered([this] { show_build_readiness(QStringLiteral("general")); });
    commands.add(cmd::export_environment_report)
        .text(QStringLiteral("Export Environment Report"))
        .on_triggered([this] { export_environment_report(); });
}

// Reads the workbench anew on each call, so a file or folder changed since the last probe is taken
// into account. It leaves missing_packages alone; prepared_context() fills that in.
EnvironmentContext BuildReadiness::environment_context() const {
    EnvironmentContext context;
    context.discovery = workbench_discovery_context(m_workbench);
    context.current_file = m_workbench.current_file;
    context.project_folder = m_files.current_project_folder();
    context.home_dir = m_workbench.host.home_dir;
    // The host's clock is optional: when none is set, the system clock stands in.
    context.now = m_workbench.host.now ? m_workbench.host.now() : QDateTime::currentDateTime();
    return context;
}

// The scan runs only when a file is open and a scan function was given; otherwise missing_packages
// stays as environment_context() left it. The function stored in the context replays the finished
// outcome and never scans again, which is why a worker may call it.
EnvironmentContext
BuildReadiness::prepared_context(const std::function<QStringList()>& missing_packages) const {
    EnvironmentContext context = environment_context();
    if (!context.current_file.isEmpty() && missing_packages) {
        // The import scan uses the embedded Python, which belongs to this thread: run it here and
        // hand its answer, or its failure, to the package check.
        QStringList missing;
        // A failed scan is held back instead of thrown here, so the context still gets made and
        // the exception appears only when the package check asks for the list.
        std::exception_ptr failure;
        try {
            missing = missing_packages();
        } catch (...) {
            failure = std::current_exception();
        }
        // Captures by value because both locals are gone by the time the worker calls this. An
        // exception_ptr keeps its exception alive and can be rethrown on another thread.
        context.missing_packages = [missing, failure] {
            if (failure) std::rethrow_exception(failure);
            return missing;
        };
    }
    return context;
}

// Uses the scan of MissingPackages; the other overload exists so that requirements_probe() can
// pass in the scan its caller supplies.
EnvironmentContext BuildReadiness::prepared_context() const {
    return prepared_context([this] { return m_packages.missing_packages(); });
}

// The scan is done before the busy indicator appears; only the probes run behind it. The leading
// :: is needed, since the plain name would find this member instead of the free function.
EnvironmentReport BuildReadiness::collect_environment_report(const QString& kind) {
    const EnvironmentContext context = prepared_context();
    return wait_for_worker<EnvironmentReport>(
        &m_window, [context, kind] { return ::collect_environment_report(context, kind); },
        interrupted_report(kind));
}

// Returns without waiting for the probes, but the import scan still runs here first, on the
// caller's time.
void BuildReadiness::collect_environment_report_later(const QString& kind, QObject* context,
                                                      std::function<void(const EnvironmentReport&)> done) {
    const EnvironmentContext prepared = prepared_context();
    run_in_worker<EnvironmentReport>(
        context, [prepared, kind] { return ::collect_environment_report(prepared, kind); },
        [done = std::move(done)](EnvironmentReport report) { done(report); });
}

// Scans now and probes later. The answer therefore covers the script as it was when this was
// called, and an edit made afterwards needs a new probe function. The returned closure does not
// hold this.
std::function<bool()> BuildReadiness::requirements_probe(const QString& kind,
                                                         const std::function<QStringList()>& missing) const {
    const EnvironmentContext context = prepared_context(missing);
    return [context, kind] { return ::collect_environment_report(context, kind).buildable(); };
}

// Takes only the discovery settings, so no import scan runs. An interrupted wait gives nullopt,
// which a caller sees as no command.
std::optional<QStringList> BuildReadiness::find_pyinstaller_command() {
    const DiscoveryContext discovery = environment_context().discovery;
    return wait_for_worker<std::optional<QStringList>>(
        &m_window, [discovery] { return ::find_pyinstaller_command(discovery); }, std::nullopt);
}

PyInstallerStatus BuildReadiness::pyinstaller_available() {
    const DiscoveryContext discovery = environment_context().discovery;
    // An interrupted wait answers with a default-constructed status.
    return wait_for_worker<PyInstallerStatus>(
        &m_window, [discovery] { return ::pyinstaller_available(discovery); }, PyInstallerStatus{});
}

std::optional<QString> BuildReadiness::find_inno_compiler() const {
    return ::find_inno_compiler(m_workbench.host.environment, m_workbench.host.os_family);
}

// The report is collected before the file dialog opens, so the name is asked for only once there
// is something to save; cancelling then drops the report.
void BuildReadiness::export_environment_report(const std::optional<EnvironmentReport>& report) {
    const EnvironmentReport chosen = report ? *report : collect_environment_report(QStringLiteral("general"));
    const QDateTime now = m_workbench.host.now ? m_workbench.host.now() : QDateTime::currentDateTime();
    const QString path =
        m_workbench.dialogs.ask_save_file_name(QStringLiteral("Export Environment Report"), QString(),
                                               environment_report_file_name(now), QStringLiteral(".txt"),
                                               {{QStringLiteral("Text report"), QStringLiteral("*.txt")},
                                                {QStringLiteral("All files"), QStringLiteral("*.*")}});
    if (path.isEmpty()) return;

    // Line ends are set before encoding and the file is opened without QIODevice::Text. With that
    // flag Qt on Windows would expand each \n once more and turn \r\n into \r\r\n.
    const QByteArray bytes =
        with_platform_line_ends(environment_report_text(chosen), m_workbench.host.os_family).toUtf8();
    QFile file(path);
    // A short write counts as a failure too: write() returns the number of bytes taken, or -1 on
    // an error, and neither equals the full size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        // No box for this: the failure goes to the event log and the program carries on.
        m_workbench.log.log_exception(
            QStringLiteral("Export Environment Report failed"),
            OperationFailure(QStringLiteral("OSError"),
                             QStringLiteral("%1: '%2'").arg(file.errorString(), path)));
        return;
    }
    // Closing flushes Qt's buffer before the message tells the user that the report is saved.
    file.close();
    m_workbench.dialogs.show_information(
        QStringLiteral("Environment Report"),
        QStringLiteral("Report saved:\n\n%1").arg(QDir::toNativeSeparators(path)));
}

// Runs the dialog modally and reads the answer once exec() returns. Without a failed check the
// answer is yes unless Close is pressed. With one it is no unless Continue Anyway is pressed, and
// require_ready takes that button away, so the answer can then only be no.
ReadinessAnswer BuildReadiness::show_build_readiness(const QString& kind, bool require_ready) {
    // This one report feeds the verdict, the text, the export and the returned answer, so they
    // agree. Installing packages from the window does not refresh it.
    const EnvironmentReport report = collect_environment_report(kind);
    const bool failed = report.has_failed_check();
    // Closing through the title bar keeps this answer.
    bool answer = !failed;

    QDialog window(&m_window);
    window.setObjectName(QStringLiteral("build_readiness_window"));
    window.setWindowTitle(QStringLiteral("Build Readiness"));
    window.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    window.setModal(true);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("Build Readiness Check"), &window);
    heading->setFont(ui_font(17, true));
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 12, 0, 12);
    layout->addWidget(heading);

    auto* text_row = new QVBoxLayout;
    text_row->setContentsMargins(12, 8, 12, 8);
    auto* text = new QPlainTextEdit(&window);
    text->setObjectName(QStringLiteral("build_readiness_text"));
    text->setFont(code_font(10));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->setPlainText(environment_report_text(report));
    text->setReadOnly(true);
    text_row->addWidget(text);
    // The stretch factor gives extra height to the report text, while the heading and buttons keep
    // theirs.
    layout->addLayout(text_row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 10, 12, 10);
    buttons->setSpacing(0);
    QPushButton* export_button = add_button(buttons, QStringLiteral("Export Report"), &window);
    buttons->addSpacing(BUTTON_GAP);
    QPushButton* install_button = add_button(buttons, QStringLiteral("Install Missing Packages"), &window);
    buttons->addSpacing(BUTTON_GAP);
    // Inno Setup builds Windows installers only; elsewhere the button would lead nowhere useful.
    QPushButton* website_button = nullptr;
    if (m_workbench.host.os_family == OsFamily::windows)
        website_button = add_button(buttons, QStringLiteral("Open Inno Setup Website"), &window);
    buttons->addStretch(1);
    // Stays null when a check failed and require_ready is set, so the spacing and the connection
    // below test it first.
    QPushButton* continue_button = nullptr;
    if (!failed)
        continue_button = add_button(buttons, QStringLiteral("Continue"), &window);
    else if (!require_ready)
        continue_button = add_button(buttons, QStringLiteral("Continue Anyway"), &window);
    if (continue_button) buttons->addSpacing(BUTTON_GAP);
    QPushButton* close_button = add_button(buttons, QStringLiteral("Close"), &window);
    layout->addLayout(buttons);

    // Handing over the shown report stops the export from collecting a new one, so the file
    // matches the window.
    QObject::connect(export_button, &QPushButton::clicked, &window,
                     [this, report] { export_environment_report(report); });
    // PyInstaller is named as an extra package only when the report says it can be installed;
    // otherwise the list passed is empty.
    QObject::connect(install_button, &QPushButton::clicked, &window, [this, report] {
        m_packages.install_missing_dependencies(report.pyinstaller_installable()
                                                    ? QStringList{QLatin1String(PYINSTALLER_PACKAGE)}
                                                    : QStringList());
    });
    if (website_button)
        QObject::connect(website_button, &QPushButton::clicked, &window,
                         [this] { m_workbench.shell.open_url(INNO_SETUP_INFO_URL); });
    if (continue_button) {
        // Capturing the locals by reference works because exec() returns before either goes out of
        // scope.
        QObject::connect(continue_button, &QPushButton::clicked, &window, [&answer, &window] {
            answer = true;
            window.close();
        });
    }
    // The answer must be set here because it starts as yes when no check failed; closing alone
    // would let the operation go on.
    QObject::connect(close_button, &QPushButton::clicked, &window, [&answer, &window] {
        answer = false;
        window.close();
    });

    window.exec();
    return {answer, report};
}

// A pass returns at once and leaves the console and its state untouched. A failure goes to the
// console, the event log and the window.
bool BuildReadiness::build_readiness_passed(const QString& kind) {
    const EnvironmentReport report = collect_environment_report(kind);
    if (!report.has_failed_check()) return true;
    const QString text = environment_report_text(report);
    m_console.clear();
    m_console.write(text);
    m_themes.set_console_state(QStringLiteral("warning"));
    m_workbench.log.log_event(QStringLiteral("Build readiness failed"), text);
    // The window collects a fresh report of its own; whatever it answers, the operation stops here.
    show_build_readiness(kind, true);
    return false;
}
