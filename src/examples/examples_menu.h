#pragma once

#include <QString>

#include <functional>

class DependencyTools;
class ConsoleView;
class EditorDocument;
class MainWindow;
class ProjectFiles;
class SyntaxCheck;
class Workbench;

// The built-in examples written to disk and opened as projects, their repair, and the Examples menu
// with every example file found on disk and the examples used last.
class ExamplesMenu final {
  public:
    ExamplesMenu(Workbench& workbench, MainWindow& window, ConsoleView& console, EditorDocument& document,
                 ProjectFiles& files, SyntaxCheck& syntax, DependencyTools& dependencies);

    // Fills the menu each time it is about to open, and once now.
    void wire();

    QString example_file_path(const QString& example_name);
    QString built_in_example_for_path(const QString& path) const;
    void load_example_project(const QString& example_name);
    void repair_current_example();
    void write_examples_to_folder();
    void open_local_example(const QString& path);
    void open_examples_folder();
    void refresh_examples_menu();

    // Hooks for the online examples.
    std::function<void()> get_more_examples;
    std::function<void()> open_online_examples_page;

  private:
    QString validation_error(const QString& code, const QString& filename);
    void write_example(const QString& path, const QString& example_name);

    Workbench& m_workbench;
    MainWindow& m_window;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ProjectFiles& m_files;
    SyntaxCheck& m_syntax;
    DependencyTools& m_dependencies;
};
