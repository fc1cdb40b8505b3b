#pragma once

#include "packaging/environment_report.h"
#include "packaging/toolchain.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CommandRegistry;
class ConsoleView;
class MissingPackages;
class QWidget;
class QObject;
class ProjectFiles;
class ThemeController;
class Workbench;

// The answer of the Build Readiness window: whether to go on, and the report it showed.
struct ReadinessAnswer {
    bool proceed = false;
    EnvironmentReport report;
};

// The environment report, its export, the Build Readiness window and the readiness gate that
// Build Program and the installer pass through.
class BuildReadiness final {
  public:
    BuildReadiness(Workbench& workbench, QWidget& window, ConsoleView& console, ThemeController& themes,
                   ProjectFiles& files, MissingPackages& packages);
    void register_commands(CommandRegistry& commands);

    // Probes the tools behind a modal busy indicator, so the window keeps painting, and returns
    // the fresh report.
    EnvironmentReport collect_environment_report(const QString& kind = QStringLiteral("general"));
    // The same on a worker with no busy box, for a window that shows its own "Checking": `done` gets the
    // report on this thread, unless `context` is gone by then.
    void collect_environment_report_later(const QString& kind, QObject* context,
                                          std::function<void(const EnvironmentReport&)> done);
    // The toolchain probes over the workbench's PATH, run the same way behind the busy box.
    std::optional<QStringList> find_pyinstaller_command();
    PyInstallerStatus pyinstaller_available();
    // Only looks at files: no child process, no busy box.
    std::optional<QString> find_inno_compiler() const;

    // Without a report, collects a "general" one first.
    void export_environment_report(const std::optional<EnvironmentReport>& report = std::nullopt);
    // Collects a report and shows it in the modal Build Readiness window until it is closed.
    ReadinessAnswer show_build_readiness(const QString& kind = QStringLiteral("general"),
                                         bool require_ready = false);
    // True when a fresh report of `kind` has no failed check. Otherwise writes the report into the
    // console, shows the window and returns false whichever way the window was closed.
    bool build_readiness_passed(const QString& kind);

    // The report's verdict as work for a worker thread: true when a report of `kind` has no failed
    // check, PyInstaller aside where the build can install it. Made here, because the package check reads the
    // editor through the embedded Python. `missing` gives the script's missing packages.
    std::function<bool()> requirements_probe(const QString& kind,
                                             const std::function<QStringList()>& missing) const;

  private:
    EnvironmentContext environment_context() const;
    EnvironmentContext prepared_context(const std::function<QStringList()>& missing) const;
    // With the packages the editor's script misses now.
    EnvironmentContext prepared_context() const;

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    ThemeController& m_themes;
    ProjectFiles& m_files;
    MissingPackages& m_packages;
};
