#pragma once

#include "shell/startup_sequence.h"
#include "support/scripted_dialogs.h"
#include "support/test_home.h"
#include "ui/main_window_views.h"

#include <QAction>
#include <QPushButton>

#include <memory>

// The real main window, started the way the program starts it, with a private home, scripted
// dialogs and a recording desktop shell.
struct WindowFixture {
    TestHome home;
    ScriptedDialogs dialogs;
    RecordingDesktopShell shell;
    std::unique_ptr<RunningWorkbench> app;
    // How the program runs scripts: by default the real binary as its packaged self.
    RunMode run_mode{true, tessellar_binary(), {}, {}};
    // Off unless a test asks for it: the welcome window would stop every other test at 1900 ms.
    bool first_run_wizard = false;
    // Off unless a test asks for it: start-up would make every Python on a test's PATH into an
    // environment, seconds of work that changes what the other tests find.
    bool prepare_python_environment = false;
    // Off unless a test asks for it: the tests measure the window at the computed size or at sizes
    // they set, never at the size of whatever screen the platform offers.
    bool maximise_as_stored = false;

    // An empty PATH by default, so that no interpreter on this machine leaks into a test.
    explicit WindowFixture(bool with_assets = true) : m_assets(with_assets) { home.set_search_path({}); }

    RunningWorkbench& start();
    // Stands `interpreter` in as the workbench's Python environment, as if it had been made already.
    void use_as_environment(const QString& interpreter) const;

    Workbench& workbench() { return app->workbench(); }
    MainWindow& window() { return app->window(); }
    MainWindowViews& views() { return app->window().views(); }
    QString console_text() const;
    QPushButton* button(const QString& text) const; // the first button with that label
    QAction* action(const QString& command) const;
    // Through the menu entry, so that the command's wiring is tested too.
    void run(const QString& command) const;

  private:
    bool m_assets = true;
};

QString source_assets_dir();
