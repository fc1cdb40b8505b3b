#include "packages/workbench_python.h"

#include "app/workbench.h"
#include "platform/native_path.h"
#include "platform/worker.h"
#include "ui/busy_indicator.h"
#include "ui/console_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>

#include <future>

namespace {

QString being_made_marker(const QString& environment_dir) {
    return QDir(environment_dir).filePath(QLatin1String(ENVIRONMENT_BEING_MADE_MARKER));
}

// A folder that was once a finished environment and no longer starts.
bool broken_environment(const QString& environment_dir, OsFamily os) {
    return QFileInfo::exists(environment_dir) && !QFileInfo::exists(being_made_marker(environment_dir)) &&
           !environment_made(environment_dir, os);
}

// Runs `call` on the GUI thread with the next turn of the event loop; from any thread.
void on_gui_thread(std::function<void()> call) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application) QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

const QString WAIT_MESSAGE = QStringLiteral("Preparing Tessellar's Python environment\u2026");

} // namespace

struct WorkbenchPython::Made {
    Outcome outcome = Outcome::failed;
    QString cause;
    QString fix;
    std::optional<QSet<QString>> modules; // the new environment's listing
};

// The worker sets the promise once; every wait in line reads the same answer.
struct WorkbenchPython::Making {
    std::promise<Made> promise;
    std::shared_future<Made> done{promise.get_future().share()};
};

WorkbenchPython::WorkbenchPython(Workbench& workbench, QWidget& window, ConsoleView& console)
    : m_workbench(workbench), m_window(window), m_console(console) {}

QString WorkbenchPython::environment_dir() const {
    return python_environment_dir(m_workbench.paths.app_data_dir);
}

std::optional<QStringList> WorkbenchPython::made_interpreter() const {
    // A link whose Python was removed or upgraded away reads as missing, and the environment is made again.
    if (preparing() || !environment_made(environment_dir(), m_workbench.host.os_family)) return std::nullopt;
    return QStringList{environment_interpreter(environment_dir(), m_workbench.host.os_family)};
}

void WorkbenchPython::prepare_in_background() {
    if (preparing() || made_interpreter()) return;
    // A broken one is made again on its first use, when the user is there to read why.
    if (broken_environment(environment_dir(), m_workbench.host.os_family)) return;
    if (!any_base_candidate()) return;
    start_making(Announcement::in_background);
}

bool WorkbenchPython::when_ready(QObject* context,
                                 std::function<void(const std::optional<QStringList>&)> then) {
    if (!preparing()) {
        if (const std::optional<QStringList> made = made_interpreter()) {
            then(made);
            return false;
        }
        // Tried this session and not to be had, asking again would only cost the same seconds again;
        // without any Python 3 to ask (found without running anything), there is nothing to wait for.
        if ((m_last_making && *m_last_making != Outcome::ready) || !any_base_candidate()) {
            then(std::nullopt);
            return false;
        }
        start_making(Announcement::in_background);
    }
    m_waiters.push_back({QPointer<QObject>(context), std::move(then)});
    return true;
}

WorkbenchPython::Ensured WorkbenchPython::ensure_environment() {
    if (!preparing()) {
        if (const std::optional<QStringList> made = made_interpreter())
            return {Outcome::ready, *made, {}, {}};
        start_making(Announcement::in_line);
    }
    const Ensured ensured = wait_for_making();
    if (ensured.outcome == Outcome::failed)
        m_workbench.dialogs.show_error(QLatin1String(PYTHON_ENVIRONMENT_TITLE),
                                       ensured.cause + QStringLiteral("\n\n") + ensured.fix);
    return ensured;
}

WorkbenchPython::Ensured WorkbenchPython::recreate_environment() {
    if (preparing()) wait_for_making(); // one making at a time
    DiscoveryContext context = workbench_discovery_context(m_workbench);
    context.environment_interpreter.clear(); // the environment is made from a base interpreter
    const QString title = QLatin1String(PYTHON_ENVIRONMENT_TITLE);
    // Discovery gives each candidate seconds to answer: it runs behind the busy indicator too.
    const std::optional<QStringList> base = run_behind_busy_indicator<std::optional<QStringList>>(
        &m_window, title, QStringLiteral("Looking for a Python 3 installation..."),
        [context](const BusyOutput&) { return find_python_interpreter(context); }, std::nullopt);
    if (!base) return {Outcome::no_base_interpreter, {}, {}, {}};
    if (!m_workbench.dialogs.ask_yes_no(
            title,
            QStringLiteral("Make Tessellar's Python environment again?\n\n%1\n\nPackages installed into "
                           "it will need to be installed again.")
                .arg(native_path(environment_dir()))))
        return {Outcome::declined, {}, {}, {}};

    start_making(Announcement::again, base);
    const Ensured made = wait_for_making();
    if (made.outcome == Outcome::failed)
        m_workbench.dialogs.show_error(title, made.cause + QStringLiteral("\n\n") + made.fix);
    if (made.outcome == Outcome::ready)
        m_workbench.dialogs.show_information(title,
                                             QStringLiteral("Tessellar's Python environment is ready:\n%1")
                                                 .arg(native_path(environment_dir())));
    return made;
}

bool WorkbenchPython::any_base_candidate() const {
    DiscoveryContext context = workbench_discovery_context(m_workbench);
    context.environment_interpreter.clear();
    return any_interpreter_candidate(context);
}

void WorkbenchPython::start_making(Announcement announcement, std::optional<QStringList> base) {
    auto making = std::make_shared<Making>();
    m_making = making;
    DiscoveryContext context = workbench_discovery_context(m_workbench);
    context.environment_interpreter.clear(); // the environment is made from a base interpreter
    const QString dir = environment_dir();
    QString line = announcement == Announcement::again
                       ? QStringLiteral("Making Tessellar's Python environment again\u2026")
                   : announcement == Announcement::in_line
                       ? WAIT_MESSAGE
                       : QStringLiteral("Preparing Tessellar's Python environment in the background\u2026");
    if (announcement != Announcement::again && broken_environment(dir, context.os_family))
        line =
            QStringLiteral("Tessellar's Python environment no longer starts (the Python it was made from may "
                           "have been removed or upgraded), so it is being made again; packages installed "
                           "into it need to be installed again.");

    QPointer<WorkbenchPython> guard(this);
    run_in_worker<Made>(
        this,
        [guard, making, context, dir, base, line] {
            Made made;
            const std::optional<QStringList> from = base ? base : find_python_interpreter(context);
            if (!from) {
                made.outcome = Outcome::no_base_interpreter;
            } else {
                // Said once a Python 3 is known to be there: without one nothing is made, and nothing said.
                on_gui_thread([guard, making, line] {
                    if (guard && guard->m_making == making) guard->say(line);
                });
                const EnvironmentOutcome created = create_python_environment(*from, dir, context);
                made.outcome = created.created ? Outcome::ready : Outcome::failed;
                made.cause = created.cause;
                made.fix = created.fix;
                // The package check answers from the new environment as soon as it is ready.
                if (created.created)
                    made.modules = importable_module_names({environment_interpreter(dir, context.os_family)},
                                                           context.run);
            }
            making->promise.set_value(made);
            return made;
        },
        [this, making](Made made) { settle(making, made); });
}

WorkbenchPython::Ensured WorkbenchPython::wait_for_making() {
    const std::shared_ptr<Making> making = m_making;
    if (!making) return {Outcome::failed, {}, QStringLiteral("No Python environment is being made."), {}};
    ++m_waits_in_line;
    const std::optional<Made> made = run_behind_busy_indicator<std::optional<Made>>(
        &m_window, QLatin1String(PYTHON_ENVIRONMENT_TITLE), WAIT_MESSAGE,
        [done = making->done](const BusyOutput&) { return std::optional<Made>(done.get()); }, std::nullopt);
    --m_waits_in_line;
    if (!made)
        return {Outcome::failed,
                {},
                QStringLiteral("The wait for the Python environment ended before it was made."),
                QStringLiteral("Try again.")};
    settle(making, *made);
    return ensured_from(*made);
}

WorkbenchPython::Ensured WorkbenchPython::ensured_from(const Made& made) const {
    if (made.outcome != Outcome::ready) return {made.outcome, {}, made.cause, made.fix};
    return {Outcome::ready,
            QStringList{environment_interpreter(environment_dir(), m_workbench.host.os_family)},
            {},
            {}};
}

void WorkbenchPython::settle(const std::shared_ptr<Making>& making, const Made& made) {
    if (m_making != making) return; // a wait in line settled it already
    m_making.reset();
    m_last_making = made.outcome;
    if (made.outcome == Outcome::ready) {
        if (made.modules) m_modules = made.modules;
        say(QStringLiteral("Tessellar's Python environment is ready."));
    } else if (made.outcome == Outcome::failed) {
        m_workbench.log.log_event(QStringLiteral("Python environment not created"), made.cause);
        // The cause's first paragraph and the fix; what Python said in full is in the event log.
        say(QStringLiteral("Tessellar's Python environment could not be made: %1 %2")
                .arg(made.cause.section(QStringLiteral("\n\n"), 0, 0), made.fix)
                .simplified());
    }
    const std::optional<QStringList> command = made_interpreter();
    std::vector<Waiter> waiters;
    waiters.swap(m_waiters);
    for (Waiter& waiter : waiters)
        if (waiter.context) waiter.then(command);
}

void WorkbenchPython::say(const QString& line) {
    // Another operation's output owns the console's end; the news then goes to the event log alone.
    if (m_workbench.operation_running && m_waiters.empty() && m_waits_in_line == 0) {
        m_workbench.log.log_event(QStringLiteral("Python environment"), line);
        return;
    }
    m_console.write((m_console.ends_mid_line() ? QStringLiteral("\n") : QString()) + line +
                    QLatin1Char('\n'));
}

void WorkbenchPython::refresh_importable_modules() {
    const std::optional<QStringList> interpreter = made_interpreter();
    if (!interpreter) return;
    run_in_worker<std::optional<QSet<QString>>>(
        this, [command = *interpreter] { return importable_module_names(command, run_child_process); },
        [this](std::optional<QSet<QString>> names) {
            if (names) m_modules = std::move(names);
        });
}

void WorkbenchPython::list_importable_modules_now() {
    const std::optional<QStringList> interpreter = made_interpreter();
    if (!interpreter) return;
    std::optional<QSet<QString>> names = run_behind_busy_indicator<std::optional<QSet<QString>>>(
        &m_window, QLatin1String(PYTHON_ENVIRONMENT_TITLE),
        QStringLiteral("Reading what the Python environment holds..."),
        [command = *interpreter](const BusyOutput&) {
            return importable_module_names(command, run_child_process);
        },
        std::nullopt);
    if (names) m_modules = std::move(names);
}
