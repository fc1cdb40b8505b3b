/*
 * Fills the Examples menu and carries out its entries: loading, repairing, restoring and opening
 * example scripts. A built-in script is read from the program's resources and has to pass the
 * Python syntax check before write_example puts it on disk; ProjectFiles then opens it where the
 * action calls for that. The menu is rebuilt from the examples folder and the recent files each
 * time it is about to show, so its entries carry their own copies of names and paths. Exceptions
 * raised while files are written are logged and shown in an error box.
 */
#include "examples/examples_menu.h"

#include "app/atomic_write.h"
#include "app/workbench.h"
#include "editor/project_files.h"
#include "examples/example_catalogue.h"
#include "examples/get_more_examples.h"
#include "operations/syntax_check.h"
#include "operations/syntax_diagnosis.h"
#include "packages/dependency_tools.h"
#include "packages/import_scan.h"
#include "platform/failure.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// "Web / Simple Page Scanner" has its separator at 3, so the title starts at 6: "Simple Page
// Scanner". A name without a separator is shown whole.
QString example_title(const QString& name) {
    const qsizetype separator = name.indexOf(QStringLiteral(" / "));
    return separator < 0 ? name : name.mid(separator + 3);
}

QString error_message(const std::exception& failure) {
    return describe_failure(failure).message;
}

} // namespace

ExamplesMenu::ExamplesMenu(Workbench& workbench, QMenu* menu, ConsoleView& console, EditorDocument& document,
                           ProjectFiles& files, SyntaxCheck& syntax, DependencyTools& dependencies,
                           GetMoreExamples& online_examples)
    : m_workbench(workbench), m_menu(menu), m_console(console), m_document(document), m_files(files),
      m_syntax(syntax), m_dependencies(dependencies), m_online_examples(online_examples) {
    // The sender is also the context object, so the connection lasts as long as online_examples
    // does, and this object has to stay alive until then.
    QObject::connect(&online_examples, &GetMoreExamples::example_downloaded, &online_examples,
                     [this] { refresh_examples_menu(); });
}

void ExamplesMenu::wire() {
    // Filling again at each showing picks up files that were added or removed outside the program.
    if (m_menu) QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [this] { refresh_examples_menu(); });
    refresh_examples_menu();
}

QString ExamplesMenu::example_file_path(const QString& example_name) {
    const QString folder = QDir(m_workbench.paths.examples_dir).filePath(QStringLiteral("Built-in"));
    // The folder is made even when the caller wants the path only as a name for the syntax check,
    // as repair_current_example does.
    QDir().mkpath(folder);
    return QDir(folder).filePath(example_file_name(example_name));
}

QString ExamplesMenu::built_in_example_for_path(const QString& path) const {
    // The leading "::" selects the free function; without it the name would find this one-argument
    // member and the call would not compile.
    return ::built_in_example_for_path(path, m_workbench.host.os_family);
}

// Python's own description of the syntax error; empty when the text compiles.
QString ExamplesMenu::validation_error(const QString& code, const QString& filename) {
    const SourceValidation validation = m_syntax.validate_python_source(code, filename);
    // The error is dereferenced only for an invalid result, which relies on the check supplying
    // one in that case.
    return validation.valid ? QString() : python_error_text(*validation.error);
}

void ExamplesMenu::write_example(const QString& path, const QString& example_name) {
    // Catches nothing itself: each caller runs it inside a try block, where a failed write ends in
    // that action's own message.
    atomic_write_text(path, example_text_for_disk(example_source(example_name), m_workbench.host.os_family));
}

void ExamplesMenu::load_example_project(const QString& example_name) {
    Dialogs& dialogs = m_workbench.dialogs;
    const QString code = example_source(example_name);
    // Tested before the question below, so that nobody is asked to give up the editor's text for
    // an example that cannot be loaded.
    if (code.isEmpty()) {
        dialogs.show_error(QStringLiteral("Examples"), QStringLiteral("Example not found:\n") + example_name);
        return;
    }
    // Text of nothing but white space counts as an empty editor and is replaced without asking.
    if (!m_document.text().trimmed().isEmpty() &&
        !dialogs.ask_yes_no(QStringLiteral("Load Example"),
                            QStringLiteral("Replace the current editor contents with this example?\n\n"
                                           "Save your current script first if needed.")))
        return;
    try {
        const QString path = example_file_path(example_name);
        // Checking before writing means that a rejected script leaves an earlier file at this path
        // as it was.
        const QString error = validation_error(code, path);
        if (!error.isEmpty()) {
            // The check returns its error as a value, so it is wrapped in an exception object for
            // the log.
            m_workbench.log.log_exception(QStringLiteral("Built-in example validation failed"),
                                          OperationFailure(QStringLiteral("SyntaxError"), error));
            dialogs.show_error(
                QStringLiteral("Examples"),
                QStringLiteral("This built-in example was not written because it failed Python "
                               "validation:\n\n") +
                    error);
            return;
        }
        // Replaces an earlier file at this path along with any edits in it, so a loaded example
        // starts from the built-in text.
        write_example(path, example_name);
        // When the file was not opened the console keeps its contents, since its message would
        // speak of a loaded example.
        if (!m_files.open_path(path)) return;
        const QString loaded =
            QStringLiteral("Loaded verified built-in example:\n%1\n\nSaved project file:\n%2\n"
                           "Syntax verification passed. The example can be run or built "
                           "directly.\n")
                .arg(example_name, path);
        // The package report rewrites the console; the example's lines stay above it.
        m_dependencies.analyze_dependencies();
        // Takes what the console holds once the analysis has returned, so the report has to be
        // read before the clear.
        const QString report = m_console.text();
        m_console.clear();
        m_console.write(loaded + report);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Load built-in example failed"), failure);
        dialogs.show_error(QStringLiteral("Examples"),
                           QStringLiteral("Could not prepare the example project:\n\n") +
                               error_message(failure));
    }
}

void ExamplesMenu::repair_current_example() {
    Dialogs& dialogs = m_workbench.dialogs;
    const QString path = m_workbench.current_file;
    // Only the file name is compared, so a "web_simple_page_scanner.py" in any folder counts as
    // the Page Scanner example.
    const QString name = built_in_example_for_path(path);
    if (name.isEmpty()) {
        dialogs.show_information(QStringLiteral("Repair Example"),
                                 QStringLiteral("The current file does not match a known built-in example."));
        return;
    }
    // The path here only names the source for the check. The repair itself writes to the current
    // file, wherever that is.
    const QString error = validation_error(example_source(name), example_file_path(name));
    if (!error.isEmpty()) {
        dialogs.show_error(QStringLiteral("Repair Example"),
                           QStringLiteral("The built-in source itself failed validation:\n\n") + error);
        return;
    }
    if (!dialogs.ask_yes_no(QStringLiteral("Repair Example"),
                            QStringLiteral("Restore this file from the verified built-in copy?\n\n") + name))
        return;
    try {
        // Written before the dirty flag is cleared: if the write throws, the editor's text still
        // counts as unsaved.
        write_example(path, name);
        // The question above stands for the unsaved-changes one: the damaged text is never saved back.
        m_files.set_project_dirty(false);
        if (!m_files.open_path(path)) return;
        m_console.clear();
        m_console.write(QStringLiteral("Example repaired successfully.\nRestored: %1\nFile: %2\n"
                                       "Syntax verification passed. The example is ready to run or "
                                       "build.\n")
                            .arg(name, path));
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Repair current example failed"), failure);
        dialogs.show_error(QStringLiteral("Repair Example"),
                           QStringLiteral("Could not repair the example:\n\n") + error_message(failure));
    }
}

void ExamplesMenu::write_examples_to_folder() {
    try {
        QStringList restored;
        QStringList rejected;
        // Each script is judged by itself, so a rejected one is listed and the rest are still
        // written. An exception ends the loop instead: files written up to then stay, and the
        // error box replaces the summary.
        for (const ExampleProject& example : EXAMPLE_PROJECTS) {
            const QString path = example_file_path(example.name);
            const QString error = validation_error(example_source(example.name), path);
            if (!error.isEmpty()) {
                rejected << QStringLiteral("%1: %2").arg(example.name, error);
                continue;
            }
            write_example(path, example.name);
            restored << path;
        }
        QString text = QStringLiteral("Verified built-in examples restored to:\n%1\n\n")
                           .arg(QDir::toNativeSeparators(m_workbench.paths.examples_dir));
        for (const QString& path : restored)
            text += QStringLiteral("RESTORED: %1\n").arg(QDir::toNativeSeparators(path));
        text += rejected.isEmpty()
                    ? QStringLiteral("\nAll built-in examples passed Python syntax verification.\n")
                    : QStringLiteral("\nRejected examples were not written:\n") +
                          rejected.join(QLatin1Char('\n')) + QLatin1Char('\n');
        m_console.clear();
        m_console.write(text);
        // The restored files lie inside the examples folder, so they also belong in the menu's
        // local section.
        refresh_examples_menu();
        if (m_workbench.dialogs.ask_yes_no(
                QStringLiteral("Examples"),
                QStringLiteral("Verified examples were restored. Open the examples "
                               "folder now?")))
            m_files.open_folder_path(m_workbench.paths.examples_dir);
    } catch (const std::exception& failure) {
        m_workbench.log.log_exception(QStringLiteral("Restore built-in examples failed"), failure);
        m_workbench.dialogs.show_error(QStringLiteral("Examples"),
                                       QStringLiteral("Could not write examples:\n\n") +
                                           error_message(failure));
    }
}

void ExamplesMenu::open_local_example(const QString& path) {
    // The entry may be older than the folder's present state. Refreshing after the warning drops
    // the entry of a file that is gone.
    if (!QFileInfo(path).isFile()) {
        m_workbench.dialogs.show_warning(QStringLiteral("Examples"),
                                         QStringLiteral("This example file can no longer be found:\n\n") +
                                             path);
        refresh_examples_menu();
        return;
    }
    m_files.open_path(path);
}

void ExamplesMenu::open_first_runnable_example() {
    // The fallback when no example qualifies. front() needs a list that is not empty, which the
    // fixed table provides.
    QString chosen = EXAMPLE_PROJECTS.front().name;
    for (const ExampleProject& example : EXAMPLE_PROJECTS) {
        const ImportScan scan = extract_imports_from_code(m_workbench.python, example_source(example.name));
        // An example qualifies when its imports could be read and none of their packages is
        // missing. If the first lacks a package and the second does not, the second is chosen and
        // the third is not scanned.
        if (scan.error.isEmpty() && m_dependencies.missing_packages_among(scan.modules).isEmpty()) {
            chosen = example.name;
            break;
        }
    }
    // Takes the same path as a menu choice, including the question about replacing the editor's
    // text.
    load_example_project(chosen);
}

void ExamplesMenu::open_examples_folder() {
    m_files.open_folder_path(m_workbench.paths.examples_dir);
}

void ExamplesMenu::refresh_examples_menu() {
    QMenu* menu = m_menu;
    if (!menu) return;
    // An entry of this menu may be the caller: its action goes once the event loop is back.
    for (QAction* action : menu->actions()) {
        // actions() returns a list of its own, so removing entries does not disturb the loop.
        // Headings and separators are actions too and go the same way.
        menu->removeAction(action);
        action->deleteLater();
    }
    // A heading is a disabled action, so it shows as text but cannot be chosen.
    const auto heading = [menu](const QString& text) { menu->addAction(text)->setEnabled(false); };
    // "&" would mark a keyboard mnemonic; the entries show it as written.
    const auto entry = [menu](const QString& text, const std::function<void()>& action) {
        // "Gold & Silver" is passed on as "Gold && Silver", which Qt draws with a single "&". The
        // temporary copy is needed because replace() changes the string it is called on.
        QAction* item = menu->addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        QObject::connect(item, &QAction::triggered, menu, action);
        return item;
    };
    heading(QStringLiteral("Built-in Examples"));
    // The name is copied into each action, so a later click does not depend on the loop variable.
    for (const ExampleProject& example : EXAMPLE_PROJECTS)
        entry(example_title(example.name), [this, name = example.name] { load_example_project(name); });

    const QString examples_dir = m_workbench.paths.examples_dir;
    const QStringList local = discover_local_examples(examples_dir);
    if (!local.isEmpty()) {
        menu->addSeparator();
        heading(QStringLiteral("Downloaded / Local Examples"));
        // Paths are shown relative to the examples folder, which keeps the sub-folder visible: a
        // restored built-in script appears under "Built-in", apart from a file of the same name
        // elsewhere.
        for (const QString& path : local)
            entry(QDir::toNativeSeparators(QDir(examples_dir).relativeFilePath(path)),
                  [this, path] { open_local_example(path); });
    }
    // Drawn from the recent files, so a script can appear both here and in the local section. With
    // no match, the heading and its separator are left out as well.
    const QStringList used = last_used_examples(m_workbench.recent_files, examples_dir);
    if (!used.isEmpty()) {
        menu->addSeparator();
        heading(QStringLiteral("Last Used Examples"));
        for (const QString& path : used)
            entry(QFileInfo(path).fileName(), [this, path] { open_local_example(path); });
    }
    menu->addSeparator();
    // This entry removes itself while its own signal is being handled, which works because
    // refresh_examples_menu defers the deletion.
    entry(QStringLiteral("Refresh Examples Menu"), [this] { refresh_examples_menu(); });
    entry(QStringLiteral("Repair Current Example"), [this] { repair_current_example(); });
    entry(QStringLiteral("Write / Restore Built-in Examples"), [this] { write_examples_to_folder(); });
    entry(QStringLiteral("Open Examples Folder"), [this] { open_examples_folder(); });
    menu->addSeparator();
    // A finished download comes back through the example_downloaded signal connected in the
    // constructor, which rebuilds this menu.
    entry(QStringLiteral("Get More Examples"), [this] { m_online_examples.get_more_examples(); });
    entry(QStringLiteral("Open Online Examples Page"),
          [this] { m_online_examples.open_online_examples_page(); });
}
