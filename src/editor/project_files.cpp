/*
 * Moves a script's text between disk and the editor, and keeps the file name, the unsaved-changes
 * flag, the header and the recent list in step with it. State lives in the Workbench:
 * current_file, empty for a script without a file, project_dirty and recent_files. New, Open and
 * restore announce the change, load the new text into the document, then update that state and
 * announce completion. Save and Save As meet in save_to, which writes first and updates state
 * afterwards. Exceptions from the file helpers are caught in the methods and become dialogs or
 * console lines. wire() must run before edits can raise the unsaved flag.
 */
#include "editor/project_files.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/recent_projects.h"
#include "editor/unsaved_changes.h"
#include "platform/failure.h"
#include "platform/native_path.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"
#include "ui/project_header.h"
#include "ui/status_line.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

// How long new_file waits, in milliseconds, before it emits build_state_may_have_changed.
constexpr int BUILD_BUTTON_REFRESH_DELAY_MS = 100;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid for both file dialogs.
const QList<FileTypeFilter>& script_filters() {
    static const QList<FileTypeFilter> filters{{QStringLiteral("Python Files"), QStringLiteral("*.py")},
                                               {QStringLiteral("Text Files"), QStringLiteral("*.txt")},
                                               {QStringLiteral("All Files"), QStringLiteral("*.*")}};
    return filters;
}

QString absolute_folder_of(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Python's os.path.splitext on a file name: the last extension with its dot; leading dots belong to the name.
std::pair<QString, QString> split_extension(const QString& name) {
    qsizetype first_non_dot = 0;
    while (first_non_dot < name.size() && name.at(first_non_dot) == QLatin1Char('.'))
        ++first_non_dot;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < first_non_dot) return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// The range is half-open, so the last position shown is end - 1. Start 0 and end 2 read "bytes in
// position 0-1", while start 1 and end 2 name the single byte in hex.
QString utf8_failure_text(qsizetype start, qsizetype end, unsigned char first, const char* reason) {
    if (end == start + 1)
        return QStringLiteral("'utf-8' codec can't decode byte 0x%1 in position %2: %3")
            .arg(static_cast<uint>(first), 2, 16, QLatin1Char('0'))
            .arg(start)
            .arg(QLatin1String(reason));
    return QStringLiteral("'utf-8' codec can't decode bytes in position %1-%2: %3")
        .arg(start)
        .arg(end - 1)
        .arg(QLatin1String(reason));
}

// Where a strict UTF-8 decoder first fails, in the words users know from Python; empty when the bytes
// are valid. Surrogates, overlong forms and code points past U+10FFFF are refused.
QString utf8_failure(const QByteArray& bytes) {
    // Read as unsigned: where plain char is signed, bytes from 0x80 up would be negative and the
    // range tests below would fail.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        // These bounds apply to the second byte alone. Some lead bytes narrow them, which is how
        // overlong forms, surrogates and too large code points are refused without computing the
        // code point.
        unsigned char second_low = 0x80;
        unsigned char second_high = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which fits in
            // two bytes. After 0xED one above 0x9F would land in the surrogates, U+D800 to U+DFFF.
            second_low = lead == 0xE0 ? 0xA0 : 0x80;
            second_high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After 0xF0 a second byte below 0x90 would encode a value under U+10000, which fits
            // in three bytes. After 0xF4 one above 0x8F would pass U+10FFFF.
            second_low = lead == 0xF0 ? 0x90 : 0x80;
            second_high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Reached by a continuation byte with no lead (0x80 to 0xBF), by 0xC0 and 0xC1, and by
            // 0xF5 and above.
            return utf8_failure_text(at, at + 1, lead, "invalid start byte");
        }
        for (int offset = 1; offset < length; ++offset) {
            // Must come before the read of data[at + offset]. The bytes E2 82 alone stop here at
            // offset 2 and are reported as positions 0-1.
            if (at + offset >= size) return utf8_failure_text(at, size, lead, "unexpected end of data");
            const unsigned char next = data[at + offset];
            const bool valid =
                offset == 1 ? next >= second_low && next <= second_high : next >= 0x80 && next <= 0xBF;
            // The range ends before the offending byte. In 61 C3 28 the fault is found at offset 1
            // of the sequence at position 1, so the message names byte 0xc3 in position 1.
            if (!valid) return utf8_failure_text(at, at + offset, lead, "invalid continuation byte");
        }
        at += length;
    }
    return {};
}

// The file's text with CR LF and lone CR read as LF. Throws OperationFailure.
QString read_project_text(const QString& path) {
    if (QFileInfo(path).isDir()) throw os_failure(QStringLiteral("open the file"), path, EISDIR);
    QFile file(path);
    // Cleared so that a value left by an earlier call is not reported as the reason the open
    // failed.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw os_failure(QStringLiteral("open the file"), path, errno);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw os_failure(QStringLiteral("read the file"), path);

    // Stateless: a sequence cut short at the end is an error, not a remainder waiting for more bytes.
    // A leading BOM stays in the text, so that saving gives the file back as it was.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    const QString problem = utf8_failure(bytes);
    // Either check is enough to reject the file. The scan supplies the exact position; the general
    // wording serves when the decoder alone objects.
    if (decoder.hasError() || !problem.isEmpty())
        throw OperationFailure(QStringLiteral("UnicodeDecodeError"),
                               problem.isEmpty()
                                   ? QStringLiteral("'utf-8' codec can't decode the file: invalid UTF-8 data")
                                   : problem);
    // The pairs go first. If lone CRs were replaced before them, each CR LF would become two line
    // ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Creates missing parents as well and does nothing when the folder is there. A file in its place
// is reported as EEXIST. Where mkpath fails without setting errno, EACCES stands in as the reason.
void make_folder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) return;
    if (info.exists()) throw os_failure(QStringLiteral("create the folder"), native_path(folder), EEXIST);
    errno = 0;
    if (!QDir().mkpath(folder))
        throw os_failure(QStringLiteral("create the folder"), native_path(folder), errno ? errno : EACCES);
}

// shutil.copy2's promise: the copy replaces any older one and keeps the source's timestamps.
void copy_with_times(const QString& source, const QString& target) {
    const QFileInfo existing(target);
    errno = 0;
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too. The old
    // entry has to go first because QFile::copy does not overwrite.
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target))
        throw os_failure(QStringLiteral("replace the file"), native_path(target), errno ? errno : EACCES);
    QFile input(source);
    if (!input.copy(target))
        throw OperationFailure(QStringLiteral("OSError"),
                               QStringLiteral("%1: '%2'").arg(input.errorString(), native_path(target)));
    const QFileInfo original(source);
    QFile copy(target);
    // setFileTime needs an open file. ReadWrite keeps the contents, whereas WriteOnly alone would
    // truncate the new copy.
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
        copy.setFileTime(original.lastRead(), QFileDevice::FileAccessTime);
    }
}

void empty_menu(QMenu* menu) {
    // Deferred: the entry that asked for the rebuild may still be delivering its click.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        menu->removeAction(action);
        // Entries made by QMenu::addAction(text) belong to the menu and are deleted once control
        // is back in the event loop. An action owned elsewhere is just taken out of the menu.
        if (action->parent() == menu) action->deleteLater();
    }
}

QAction* add_entry(QMenu* menu, const QString& text, const QString& name) {
    // "&" would mark a keyboard mnemonic; a path shows it as written.
    QAction* action = menu->addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setObjectName(name);
    return action;
}

// A disabled entry serves as a caption: it shows its text but cannot be clicked. It gets an empty
// object name.
void add_heading(QMenu* menu, const QString& text) {
    add_entry(menu, text, QString())->setEnabled(false);
}

} // namespace

// Apart from the menus, the collaborators are held by reference, so they must outlive this object.
ProjectFiles::ProjectFiles(Workbench& workbench, FilledMenus menus, ConsoleView& console,
                           StatusLine& status_line, EditorDocument& document, ProjectHeader& header)
    : m_workbench(workbench), m_menus(menus), m_console(console), m_status_line(status_line),
      m_document(document), m_header(header) {}

// The callbacks capture this, so the commands must not be triggered after this object is gone.
// Results of save_file and save_file_as are dropped here, as both report their own failures.
void ProjectFiles::register_commands(CommandRegistry& commands) {
    commands.add(cmd::new_file)
        .text(QStringLiteral("New"))
        .shortcuts(QStringLiteral("Ctrl+N"))
        .on_triggered([this] { new_file(); });
    commands.add(cmd::open_file)
        .text(QStringLiteral("Open"))
        .shortcuts(QStringLiteral("Ctrl+O"))
        .on_triggered([this] { open_file(); });
    commands.add(cmd::save_file)
        .text(QStringLiteral("Save"))
        .shortcuts(QStringLiteral("Ctrl+S"))
        .on_triggered([this] { save_file(); });
    commands.add(cmd::save_file_as)
        .text(QStringLiteral("Save As"))
        .shortcuts(QStringLiteral("Ctrl+Shift+S"))
        .on_triggered([this] { save_file_as(); });
    commands.add(cmd::rename_project).text(QStringLiteral("Rename Project")).on_triggered([this] {
        rename_project();
    });
    commands.add(cmd::open_project_folder).text(QStringLiteral("Open Project Folder")).on_triggered([this] {
        open_project_folder();
    });
    commands.add(cmd::open_file_location).on_triggered([this] { open_file_location(); });
}

// Call it once: a second call would connect the signals again and run each handler twice per
// notice.
void ProjectFiles::wire() {
    // The flag only carries notices of edits; setting up the view may have raised it already, and a
    // raised flag would swallow the first real edit.
    m_document.set_modified(false);
    connect(&m_document, &EditorDocument::modification_changed, this, [this] { editor_modified(); });
    connect(&m_document, &EditorDocument::loading_progress, this, &ProjectFiles::show_loading_progress);
    connect(&m_document, &EditorDocument::loading_finished, this, &ProjectFiles::end_loading_status);
}

QString ProjectFiles::display_name() const {
    return m_workbench.current_file.isEmpty() ? QStringLiteral("New Unsaved Script")
                                              : QFileInfo(m_workbench.current_file).fileName();
}

QString ProjectFiles::display_location() const {
    return m_workbench.current_file.isEmpty() ? QStringLiteral("Not yet saved")
                                              : native_path(absolute_folder_of(m_workbench.current_file));
}

// Where the file dialogs start and what open_project_folder opens. A script without a file falls
// back to the projects folder.
QString ProjectFiles::current_project_folder() const {
    return m_workbench.current_file.isEmpty() ? m_workbench.paths.projects_dir
                                              : absolute_folder_of(m_workbench.current_file);
}

// The header is refreshed even if the value is unchanged, so project_state_changed goes out on
// each call.
void ProjectFiles::set_project_dirty(bool value) {
    m_workbench.project_dirty = value;
    update_header();
}

void ProjectFiles::editor_modified() {
    // Text put in by the program is not an edit. m_replacing_text covers the load call itself,
    // loading() the time while the text is still arriving.
    if (m_replacing_text || m_document.loading()) return;
    try {
        // Clearing the flag below can raise a notice of its own; that one finds the flag down and
        // ends here.
        if (!m_document.modified()) return;
        set_project_dirty(true);
        Q_EMIT progress_outdated();
        // Cleared at once, so that the next edit raises a new notice.
        m_document.set_modified(false);
    } catch (const std::exception&) {
    }
}

// Call after current_file or project_dirty changes: besides redrawing the header and title, it
// tells listeners about both through project_state_changed.
void ProjectFiles::update_header() {
    const QString mark = m_workbench.project_dirty ? QStringLiteral("* ") : QString();
    // The two values go in through a single arg call, so a "%2" inside a file name is not taken
    // for a placeholder.
    m_header.show_project(
        mark + QStringLiteral("Project: %1    |    Location: %2").arg(display_name(), display_location()));
    m_header.show_window_title(mark + APP_TITLE + QStringLiteral(" - ") + display_name());
    Q_EMIT project_state_changed(m_workbench.current_file, m_workbench.project_dirty);
}

// Passes save_file to the free function of the same name, hence the leading "::". That callback
// returns false when Save As is cancelled or the write fails, so the caller can tell that the text
// is still unsaved.
bool ProjectFiles::confirm_discard_or_save(const QString& action_text) {
    // Keys typed while a file arrives are changes like any other: they go in before the question.
    if (m_document.keys_typed_while_loading()) m_document.finish_loading();
    return ::confirm_discard_or_save(m_workbench, action_text, [this] { return save_file(); });
}

QString ProjectFiles::editor_text() const {
    return m_document.text();
}

void ProjectFiles::replace_editor_text(const QString& text) {
    m_replacing_text = true;
    // A fresh document: Undo after New or Open must not bring back the previous project.
    m_document.load(text);
    m_replacing_text = false;
}

void ProjectFiles::show_loading_progress(int percent) {
    // open_path is what sets the name, so an empty script or restored work loads without progress
    // messages.
    if (m_loading_name.isEmpty()) return;
    // An empty m_loading_status marks the first report of this load. Later reports must not
    // overwrite the remembered text with a "Loading" line.
    if (m_loading_status.isEmpty()) m_status_before_loading = m_status_line.text();
    m_loading_status = QStringLiteral("Loading %1\u2026 %2%").arg(m_loading_name).arg(percent);
    m_status_line.show(m_loading_status);
}

void ProjectFiles::end_loading_status() {
    // Whatever has been written there since (an operation's label) stays.
    if (!m_loading_status.isEmpty() && m_status_line.text() == m_loading_status)
        m_status_line.show(m_status_before_loading);
    m_loading_name.clear();
    m_loading_status.clear();
}

// Lowers the flag in the Workbench and the notice flag in the document together, so that the next
// edit is noticed again.
void ProjectFiles::mark_saved() {
    m_workbench.project_dirty = false;
    m_document.set_modified(false);
    update_header();
}

void ProjectFiles::new_file() {
    // Asked before anything changes, so a refusal leaves the project as it was. The question may
    // itself save and set current_file, which is why the name is cleared after it.
    if (!confirm_discard_or_save(QStringLiteral("start a new project"))) return;
    Q_EMIT text_about_to_be_replaced();
    m_workbench.current_file.clear();
    replace_editor_text(QString());
    // Loading a text raises no change notice, so the steps passed for the old one are cleared here.
    Q_EMIT progress_outdated();
    m_console.clear();
    m_console.write(QStringLiteral("New file started.\n"));
    mark_saved();
    // With this as context, the pending call is dropped if the object is destroyed before the
    // delay ends.
    QTimer::singleShot(BUILD_BUTTON_REFRESH_DELAY_MS, this,
                       [this] { Q_EMIT build_state_may_have_changed(); });
    Q_EMIT text_replaced();
}

void ProjectFiles::open_file() {
    const QString path = m_workbench.dialogs.ask_open_file_name(QStringLiteral("Open"),
                                                                current_project_folder(), script_filters());
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) open_path(path);
}

bool ProjectFiles::open_path(const QString& path) {
    if (!confirm_discard_or_save(QStringLiteral("open another project"))) return false;
    Q_EMIT text_about_to_be_replaced();
    QString text;
    try {
        // The whole file is read and checked before the editor is touched, so an unreadable file
        // leaves the present text and current_file in place.
        text = read_project_text(path);
    } catch (const std::exception& failure) {
        m_workbench.dialogs.show_error(QStringLiteral("Error"), QStringLiteral("Could not open file:\n") +
                                                                    describe_failure(failure).message);
        return false;
    }
    // Set before the load, since progress reports need the name and may begin during it.
    m_loading_name = QFileInfo(path).fileName();
    replace_editor_text(text);
    m_workbench.current_file = path;
    m_workbench.project_dirty = false;
    Q_EMIT progress_outdated();
    add_to_recent(path);
    m_console.write(QStringLiteral("Opened: %1\n").arg(path));
    update_header();
    Q_EMIT text_replaced();
    // check_syntax_only must have been assigned by now: calling an empty std::function throws
    // std::bad_function_call.
    if (m_workbench.settings.auto_syntax_check_on_load) check_syntax_only();
    return true;
}

// Asks no question about the text it replaces, so the caller must be sure that text may go.
void ProjectFiles::restore_unsaved_work(const QString& project, const QString& text,
                                        const QString& copied_at) {
    Q_EMIT text_about_to_be_replaced();
    replace_editor_text(text);
    m_workbench.current_file = project;
    Q_EMIT progress_outdated();
    // Comes after current_file is set, because it redraws the header and tells listeners the
    // project's name along with its unsaved state.
    set_project_dirty(true);
    m_console.write(QStringLiteral("Restored unsaved work from the copy taken %1.\n").arg(copied_at));
    Q_EMIT text_replaced();
}

// Lets exceptions through to save_to, which reports them.
void ProjectFiles::write_project_file(const QString& path) {
    atomic_write_text(path, without_trailing_white_space(editor_text()) + QLatin1Char('\n'));
}

// Returns true once the text is on disk, false if the name dialog was cancelled or the write
// failed. confirm_discard_or_save relies on this.
bool ProjectFiles::save_file() {
    if (m_workbench.current_file.isEmpty()) return save_file_as();
    return save_to(m_workbench.current_file, QStringLiteral("Saved: %1\n"));
}

bool ProjectFiles::save_file_as() {
    const QString initial_name =
        m_workbench.current_file.isEmpty() ? QStringLiteral("untitled.py") : display_name();
    const QString path =
        m_workbench.dialogs.ask_save_file_name(QStringLiteral("Save As"), current_project_folder(),
                                               initial_name, QStringLiteral(".py"), script_filters());
    if (path.isEmpty()) return false;
    return save_to(path, QStringLiteral("Saved as: %1\n"));
}

// A failed write returns before any state changes, so the old name and the unsaved mark remain.
// console_line holds a %1 for the path.
bool ProjectFiles::save_to(const QString& path, const QString& console_line) {
    try {
        write_project_file(path);
    } catch (const std::exception& failure) {
        m_workbench.dialogs.show_error(QStringLiteral("Error"), QStringLiteral("Could not save file:\n") +
                                                                    describe_failure(failure).message);
        return false;
    }
    m_workbench.current_file = path; // only once the file is written
    m_console.write(console_line.arg(path));
    add_to_recent(path);
    // Does not affect the result: backup_project reports its own failure in the console, and the
    // save still counts.
    backup_project(path);
    mark_saved();
    Q_EMIT project_written(path);
    return true;
}

// For demo.py it fills the folder "demo" under the projects folder, wherever the project itself
// lies. One copy is named demo_ plus the time, the other demo_latest.py. Stamped copies pile up,
// while the latest one is replaced on each backup. The stamp counts whole seconds, so two saves
// within one second leave a single stamped copy.
void ProjectFiles::backup_project(const QString& path) {
    try {
        const auto [stem, extension] = split_extension(QFileInfo(path).fileName());
        const QDir folder(QDir(m_workbench.paths.projects_dir).filePath(stem));
        make_folder(folder.path());
        const QString stamp = m_workbench.host.now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        const QString stamped = folder.filePath(stem + QLatin1Char('_') + stamp + extension);
        copy_with_times(path, stamped);
        copy_with_times(path, folder.filePath(stem + QStringLiteral("_latest") + extension));
        m_console.write(QStringLiteral("Backup copy saved: %1\n").arg(native_path(stamped)));
    } catch (const std::exception& failure) {
        m_console.write(QStringLiteral("[Backup failed] %1\n").arg(describe_failure(failure).message));
    }
}

void ProjectFiles::rename_project() {
    Dialogs& dialogs = m_workbench.dialogs;
    const QString title = QStringLiteral("Rename Project");
    if (m_workbench.current_file.isEmpty()) {
        dialogs.show_information(title,
                                 QStringLiteral("Save this script first, then rename the project file."));
        return;
    }
    const QString old_path = m_workbench.current_file;
    const std::optional<QString> answer = dialogs.ask_text(
        title, QStringLiteral("Enter the new project file name:"), QFileInfo(old_path).fileName());
    // No value means the dialog was cancelled; a blank answer is treated the same way below.
    if (!answer) return;
    QString new_name = answer->trimmed();
    if (new_name.isEmpty()) return;
    // "demo" becomes "demo.py" and "demo.txt" stays. ".demo" counts as having no extension and
    // becomes ".demo.py".
    if (split_extension(QFileInfo(new_name).fileName()).second.isEmpty()) new_name += QStringLiteral(".py");
    const QString new_path = QDir(absolute_folder_of(old_path)).filePath(new_name);
    // The same name ends the command quietly. Without this test the existence check below would
    // find the project's own file and report a clash.
    if (QDir::cleanPath(QFileInfo(new_path).absoluteFilePath()) ==
        QDir::cleanPath(QFileInfo(old_path).absoluteFilePath()))
        return;
    // On a file system that ignores case this also catches a name differing only in case.
    if (QFileInfo::exists(new_path)) {
        dialogs.show_error(title, QStringLiteral("A file with that name already exists:\n\n") + new_path);
        return;
    }
    try {
        // The file takes the editor's text before it moves, so the renamed project is what the user sees.
        atomic_write_text(
            old_path, with_platform_line_ends(without_trailing_white_space(editor_text()) + QLatin1Char('\n'),
                                              m_workbench.host.os_family));
        // If the move fails, the project keeps its old name, but the old file already holds the
        // editor's text.
        QFile file(old_path);
        if (!file.rename(new_path))
            throw OperationFailure(
                QStringLiteral("OSError"),
                QStringLiteral("%1: '%2' -> '%3'").arg(file.errorString(), old_path, new_path));
    } catch (const std::exception& failure) {
        dialogs.show_error(title, QStringLiteral("Could not rename project:\n\n") +
                                      describe_failure(failure).message);
        return;
    }
    m_workbench.current_file = new_path;
    add_to_recent(new_path);
    const QStringList without_old = remove_recent_project(m_workbench.recent_files, old_path);
    // add_to_recent has already stored the list and rebuilt the menus, so this is repeated only if
    // the old path was really in it.
    if (without_old != m_workbench.recent_files) {
        m_workbench.recent_files = without_old;
        save_recent_files();
        update_recent_menu();
    }
    update_header();
    m_console.write(QStringLiteral("Project renamed:\n%1\n-> %2\n").arg(old_path, new_path));
    Q_EMIT project_written(new_path);
}

// Fills the list but leaves the menus alone; update_recent_menu has to follow for the entries to
// appear.
void ProjectFiles::load_recent_files() {
    m_workbench.recent_files = load_recent_projects(m_workbench.paths.recent_file_store);
}

void ProjectFiles::save_recent_files() {
    save_recent_projects(m_workbench.paths.recent_file_store, m_workbench.recent_files,
                         m_workbench.host.os_family);
}

// The list, its stored copy and the menus change together here, as they do wherever this class
// edits the list.
void ProjectFiles::add_to_recent(const QString& path) {
    m_workbench.recent_files = add_recent_project(m_workbench.recent_files, path);
    save_recent_files();
    update_recent_menu();
}

void ProjectFiles::open_recent(const QString& path) {
    // A missing file is dropped from the list before the unsaved-changes question is reached, so
    // the current text is not put at stake for it.
    if (!QFileInfo::exists(path)) {
        m_workbench.dialogs.show_warning(QStringLiteral("Recent Project Missing"),
                                         QStringLiteral("This recent project could not be found:\n") + path);
        m_workbench.recent_files = remove_recent_project(m_workbench.recent_files, path);
        save_recent_files();
        update_recent_menu();
        return;
    }
    open_path(path);
}

void ProjectFiles::clear_recent_files() {
    if (!m_workbench.dialogs.ask_yes_no(QStringLiteral("Recent Projects"),
                                        QStringLiteral("Clear the recent projects list?")))
        return;
    m_workbench.recent_files.clear();
    save_recent_files();
    update_recent_menu();
    m_console.write(QStringLiteral("Recent projects list cleared.\n"));
}

// Appends to whatever the menu holds, so the caller empties it first. The clear entry is added
// even when the list is empty.
void ProjectFiles::fill_recent_entries(QMenu* menu) {
    add_heading(menu, QStringLiteral("Recent Files"));
    menu->addSeparator();
    add_heading(menu, QStringLiteral("Last Projects Opened"));
    if (m_workbench.recent_files.isEmpty()) add_heading(menu, QStringLiteral("No last projects opened yet"));
    int number = 0;
    for (const QString& path : m_workbench.recent_files) {
        QAction* entry = add_entry(menu, recent_project_label(++number, path), QStringLiteral("open_recent"));
        // The path is captured by value because opening a project replaces the list and rebuilds
        // this menu during the click. The deferred deletion in empty_menu keeps the action, and
        // with it this path, alive until the click is done.
        connect(entry, &QAction::triggered, this, [this, path] { open_recent(path); });
    }
    menu->addSeparator();
    QAction* clear =
        add_entry(menu, QStringLiteral("Clear Last Projects Opened"), QStringLiteral("clear_recent_files"));
    connect(clear, &QAction::triggered, this, [this] { clear_recent_files(); });
}

// Either menu pointer may be null and is then skipped. Both menus are rebuilt from scratch, so
// entry numbers follow the list's current order.
void ProjectFiles::update_recent_menu() {
    if (QMenu* open_menu = m_menus.open_dropdown) {
        empty_menu(open_menu);
        QAction* open = add_entry(open_menu, QStringLiteral("Open File..."), QStringLiteral("open_file"));
        connect(open, &QAction::triggered, this, [this] { open_file(); });
        open_menu->addSeparator();
        fill_recent_entries(open_menu);
    }
    if (QMenu* recent_menu = m_menus.recent_projects) {
        empty_menu(recent_menu);
        fill_recent_entries(recent_menu);
    }
}

void ProjectFiles::open_project_folder() {
    const QString folder = current_project_folder();
    QString problem;
    try {
        // Creates the folder if needed, so the command also works before the projects folder
        // exists.
        make_folder(folder);
        problem = m_workbench.shell.open_path(folder);
    } catch (const std::exception& failure) {
        problem = describe_failure(failure).message;
    }
    // An empty string from the shell counts as success; its messages and caught exceptions share
    // this one error path.
    if (!problem.isEmpty()) {
        m_workbench.dialogs.show_error(QStringLiteral("Open Project Folder"),
                                       QStringLiteral("Could not open project folder:\n\n") + problem);
        return;
    }
    m_console.write(QStringLiteral("Opened project folder: %1\n").arg(native_path(folder)));
}

void ProjectFiles::open_file_location() {
    const QString title = QStringLiteral("File Location");
    const QString folder = display_location();
    // Must precede the use of folder as a path, which for a script without a file holds the words
    // "Not yet saved".
    if (m_workbench.current_file.isEmpty()) {
        m_workbench.dialogs.show_information(
            title, QStringLiteral("This script hasn't been saved yet, so it doesn't have a file location.\n"
                                  "Save it first, then try again."));
        return;
    }
    // Unlike open_project_folder, a missing folder is reported here rather than created.
    if (!QFileInfo(folder).isDir()) {
        m_workbench.dialogs.show_warning(title, QStringLiteral("Folder not found:\n") + folder);
        return;
    }
    const QString problem = m_workbench.shell.open_path(folder);
    if (!problem.isEmpty()) {
        m_workbench.dialogs.show_error(title, QStringLiteral("Could not open folder:\n") + problem);
        return;
    }
    m_console.write(QStringLiteral("Opened file location: %1\n").arg(folder));
}

// For a folder chosen by the caller: created if missing, then opened. Success writes nothing to
// the console.
void ProjectFiles::open_folder_path(const QString& path) {
    QString problem;
    try {
        make_folder(path);
        problem = m_workbench.shell.open_path(path);
    } catch (const std::exception& failure) {
        problem = describe_failure(failure).message;
    }
    if (!problem.isEmpty()) m_workbench.dialogs.show_error(QStringLiteral("Open Folder"), problem);
}
