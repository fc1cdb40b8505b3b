#pragma once

#include <QDateTime>
#include <QString>

class BuildProgram;
class BuildReadiness;
class CommandRegistry;
class ConsoleView;
class QWidget;
class ProjectFiles;
class ThemeController;
class Workbench;

// The Help menu: documents, the features list, the support snapshot, web links and the about boxes.
class HelpCommands final {
  public:
    HelpCommands(Workbench& workbench, QWidget& window, ConsoleView& console, ThemeController& themes,
                 ProjectFiles& files, BuildReadiness& readiness, BuildProgram& build);
    void register_commands(CommandRegistry& commands);

    void show_text_document(const QString& title, const QString& content);
    void show_user_guide();
    void show_release_notes();
    void show_commercial_checklist();
    // Collects a general environment report and probes for an interpreter, each on a worker behind
    // the busy box, so the window keeps painting.
    QString support_snapshot_text();
    void export_support_snapshot();
    void open_features_file();
    void contact_creator();
    void check_for_updates();
    void about_support();
    void about();

  private:
    QDateTime now() const;

    Workbench& m_workbench;
    QWidget& m_window;
    ConsoleView& m_console;
    ThemeController& m_themes;
    ProjectFiles& m_files;
    BuildReadiness& m_readiness;
    BuildProgram& m_build;
};
