/*
 * Builds and shows the real workbench from the fixture's fields, then lets a test drive it through
 * its buttons, menu entries and console text. start() must come before the accessors, since they
 * reach the window through `app`, which is null until then. Fields such as `run_mode` are read
 * once in start(), so a test sets them beforehand.
 */
#include "ui/window_fixture.h"

#include "packages/python_environment.h"
#include "shell/tessellar_application.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

QString source_assets_dir() {
    return QDir::cleanPath(fixtures_dir() + "/../../resources/icons");
}

RunningWorkbench& WindowFixture::start() {
    StartupOptions options;
    options.host = home.host();
    options.mode = run_mode;
    options.assets_dir = m_assets ? source_assets_dir() : home.path() + "/v3.1.4_Assets";
    options.dialogs = &dialogs;
    options.shell = &shell;
    // Null when the test's application object is of another type.
    options.application = qobject_cast<TessellarApplication*>(QCoreApplication::instance());
    options.first_run_wizard = first_run_wizard;
    options.prepare_python_environment = prepare_python_environment;
    app = std::make_unique<RunningWorkbench>(std::move(options));
    if (!maximise_as_stored) app->workbench().settings.auto_maximise = false;
    app->show();
    // Keyboard focus and window shortcuts need the window to be the active one, as on a desktop.
    QApplication::setActiveWindow(&app->window());
    // A timeout is recorded as a failure but does not stop the test, and start() still returns.
    if (!QTest::qWaitForWindowActive(&app->window()))
        ADD_FAILURE() << "the main window did not become active";
    return *app;
}

void WindowFixture::use_as_environment(const QString& interpreter) const {
    const QString made = environment_interpreter(
        python_environment_dir(AppPaths::from_home(home.path()).app_data_dir), home.host().os_family);
    // Opening a file for writing does not create its missing parent folders.
    QDir().mkpath(QFileInfo(made).absolutePath());
    QFile script(made);
    if (!script.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << made.toStdString();
    // For /usr/bin/python3 the second line is `exec "/usr/bin/python3" "$@"`: the interpreter
    // replaces the shell, and arguments with spaces stay whole.
    script.write("#!/bin/sh\nexec \"" + interpreter.toUtf8() + "\" \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString WindowFixture::console_text() const {
    return app->window().views().output_area->toPlainText();
}

QPushButton* WindowFixture::button(const QString& text) const {
    // The search covers nested and hidden buttons, and the label must match exactly.
    for (QPushButton* candidate : app->window().findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

QAction* WindowFixture::action(const QString& command) const {
    return app->window().commands().action(command);
}

void WindowFixture::run(const QString& command) const {
    QAction* entry = action(command);
    if (!entry) {
        ADD_FAILURE() << "no menu entry for " << command.toStdString();
        return;
    }
    entry->trigger();
}
