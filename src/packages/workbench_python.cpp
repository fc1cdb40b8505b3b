#include "packages/workbench_python.h"

#include "app/workbench.h"
#include "platform/worker.h"
#include "ui/busy_indicator.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

WorkbenchPython::WorkbenchPython(Workbench& workbench, QWidget* window)
    : m_workbench(workbench), m_window(window) {}

QString WorkbenchPython::environment_dir() const {
    return python_environment_dir(m_workbench.paths.app_data_dir);
}

std::optional<QStringList> WorkbenchPython::made_interpreter() const {
    // A link whose Python was removed or upgraded away reads as missing, and the environment is made again.
    const QString interpreter = environment_interpreter(environment_dir(), m_workbench.host.os_family);
    if (!QFileInfo(interpreter).isFile()) return std::nullopt;
    return QStringList{interpreter};
}

WorkbenchPython::Ensured WorkbenchPython::ensure_environment() {
    if (const std::optional<QStringList> made = made_interpreter()) return {Outcome::ready, *made};
    const QString announcement =
        QFileInfo::exists(environment_dir())
            ? QStringLiteral("Tessellar's Python environment no longer starts (the Python it was made from "
                             "may have been removed or upgraded):\n%1\n\nIt will now be made again. Packages "
                             "installed into it need to be installed again.")
                  .arg(native(environment_dir()))
            : QStringLiteral("Tessellar keeps a Python environment of its own, so that your scripts are "
                             "tested, their packages installed and their programs built with one and the "
                             "same Python.\n\nIt will now be created in:\n%1\n\nThis takes a few seconds and "
                             "is done once.")
                  .arg(native(environment_dir()));
    return make_environment(announcement, false);
}

WorkbenchPython::Ensured WorkbenchPython::recreate_environment() {
    const Ensured made = make_environment(
        QStringLiteral("Make Tessellar's Python environment again?\n\n%1\n\nPackages installed into it will "
                       "need to be installed again.")
            .arg(native(environment_dir())),
        true);
    if (made.outcome == Outcome::ready)
        m_workbench.dialogs.show_information(
            QLatin1String(PYTHON_ENVIRONMENT_TITLE),
            QStringLiteral("Tessellar's Python environment is ready:\n%1").arg(native(environment_dir())));
    return made;
}

WorkbenchPython::Ensured WorkbenchPython::make_environment(const QString& announcement, bool ask) {
    DiscoveryContext context = workbench_discovery_context(m_workbench);
    context.environment_interpreter.clear(); // the environment is made from a base interpreter
    const QString dir = environment_dir();
    const QString title = QLatin1String(PYTHON_ENVIRONMENT_TITLE);
    // Discovery gives each candidate seconds to answer, and creating takes longer: both run behind the
    // busy indicator.
    const std::optional<QStringList> base = run_behind_busy_indicator<std::optional<QStringList>>(
        m_window, title, QStringLiteral("Looking for a Python 3 installation..."),
        [context](const BusyOutput&) { return find_python_interpreter(context); }, std::nullopt);
    if (!base) return {Outcome::no_base_interpreter, {}};

    if (!ask)
        m_workbench.dialogs.show_information(title, announcement);
    else if (!m_workbench.dialogs.ask_yes_no(title, announcement))
        return {Outcome::declined, {}};
    const EnvironmentOutcome created = run_behind_busy_indicator<EnvironmentOutcome>(
        m_window, title, QStringLiteral("Creating Tessellar's Python environment..."),
        [context, dir, base = *base](const BusyOutput&) {
            return create_python_environment(base, dir, context);
        },
        EnvironmentOutcome{false,
                           QStringLiteral("The wait for the Python environment ended before it was made."),
                           QStringLiteral("Try again.")});
    if (!created.created) {
        m_workbench.log.log_event(QStringLiteral("Python environment not created"), created.cause);
        m_workbench.dialogs.show_error(title, created.cause + QStringLiteral("\n\n") + created.fix);
        return {Outcome::failed, {}};
    }
    list_importable_modules_now();
    return {Outcome::ready, QStringList{environment_interpreter(dir, context.os_family)}};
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
        m_window, QLatin1String(PYTHON_ENVIRONMENT_TITLE),
        QStringLiteral("Reading what the Python environment holds..."),
        [command = *interpreter](const BusyOutput&) {
            return importable_module_names(command, run_child_process);
        },
        std::nullopt);
    if (names) m_modules = std::move(names);
}
