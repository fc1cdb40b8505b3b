#pragma once

#include "ui/filled_menus.h"

#include <QObject>
#include <QString>

#include <functional>

class CommandRegistry;
class ConsoleView;
class EditorDocument;
class ProjectHeader;
class QMenu;
class StatusLine;
class Workbench;

// The project file behind the editor: New, Open, Save, Save As and Rename, the unsaved-changes flag,
// the header and window title, backup copies, the recent projects list with its two menus and the
// commands that open the project's folder.
class ProjectFiles final : public QObject {
    Q_OBJECT
  public:
    ProjectFiles(Workbench& workbench, FilledMenus menus, ConsoleView& console, StatusLine& status_line,
                 EditorDocument& document, ProjectHeader& header);

    // Joins the file commands to the window's controls and the editor's modified flag to editor_modified.
    void register_commands(CommandRegistry& commands);
    void wire();

    // Filled by the shell with the syntax check, which lives on a floor above this one.
    std::function<void()> check_syntax_only;

    QString display_name() const;           // the file's name, or "New Unsaved Script"
    QString display_location() const;       // its folder in native separators, or "Not yet saved"
    QString current_project_folder() const; // its folder, or the projects folder

    void set_project_dirty(bool value = true);
    void editor_modified();
    void update_header();
    // True when the editor's contents may be replaced (see ::confirm_discard_or_save).
    bool confirm_discard_or_save(const QString& action_text);

    void new_file();
    void open_file();
    // False when the open did not take place (the unsaved-changes question was cancelled, or the file
    // could not be read, which it reports itself).
    bool open_path(const QString& path);
    bool save_file();
    bool save_file_as();
    void backup_project(const QString& path);
    void rename_project();
    // Recovered work back in the editor, as unsaved changes of `project` (empty: a new script).
    void restore_unsaved_work(const QString& project, const QString& text, const QString& copied_at);

    void load_recent_files();
    void save_recent_files();
    void add_to_recent(const QString& path);
    void open_recent(const QString& path);
    void clear_recent_files();
    // Rebuilds the "Open" drop-down and File > Recent Files / Projects from the list.
    void update_recent_menu();

    void open_project_folder();
    void open_file_location();
    void open_folder_path(const QString& path);

  Q_SIGNALS:
    // A new, opened or restored project is about to take the editor, and has taken it.
    void text_about_to_be_replaced();
    void text_replaced();
    // The steps passed so far speak of a text that is no longer in the editor.
    void progress_outdated();
    // A new project may have made a build possible or impossible.
    void build_state_may_have_changed();
    // After any change of the project file or of whether it holds unsaved changes.
    void project_state_changed(const QString& project, bool unsaved);
    // After the project file was written by Save, Save As or Rename.
    void project_written(const QString& project);

  private:
    QString editor_text() const;
    void replace_editor_text(const QString& text);
    void show_loading_progress(int percent);
    void end_loading_status();
    void mark_saved();
    void write_project_file(const QString& path);
    bool save_to(const QString& path, const QString& console_line);
    void fill_recent_entries(QMenu* menu);

    Workbench& m_workbench;
    FilledMenus m_menus; // the recent projects' two menus
    ConsoleView& m_console;
    StatusLine& m_status_line;
    EditorDocument& m_document;
    ProjectHeader& m_header;
    bool m_replacing_text = false;
    // The file arriving in the editor, and the status line's text before and while it arrives.
    QString m_loading_name;
    QString m_status_before_loading;
    QString m_loading_status;
};
