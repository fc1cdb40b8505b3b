#pragma once

#include <QString>

#include <functional>

class DependencyTools;
class ConsoleView;
class EditorDocument;
class GetMoreExamples;
class QMenu;
class ProjectFiles;
class SyntaxCheck;
class Workbench;

// The built-in examples written to disk and opened as projects, their repair, and the Examples menu
// with every example file found on disk and the examples used last.
class ExamplesMenu final {
  public:
    ExamplesMenu(Workbench& workbench, QMenu* menu, ConsoleView& console, EditorDocument& document,
                 ProjectFiles& files, SyntaxCheck& syntax, DependencyTools& dependencies,
                 GetMoreExamples& online_examples);

    // Fills the menu each time it is about to open, and once now.
    void wire();

    QString example_file_path(const QString& example_name);
    QString built_in_example_for_path(const QString& path) const;
    void load_example_project(const QString& example_name);
    // The first built-in example whose imports are all installed, else the first one: an example that
    // needs packages first would greet a beginner with an error.
    void open_first_runnable_example();
    void repair_current_example();
    void write_examples_to_folder();
    void open_local_example(const QString& path);
    void open_examples_folder();
    void refresh_examples_menu();

  private:
    QString validation_error(const QString& code, const QString& filename);
    void write_example(const QString& path, const QString& example_name);

    Workbench& m_workbench;
    QMenu* m_menu; // the Examples menu, filled anew each time it opens
    ConsoleView& m_console;
    EditorDocument& m_document;
    ProjectFiles& m_files;
    SyntaxCheck& m_syntax;
    DependencyTools& m_dependencies;
    GetMoreExamples& m_online_examples;
};
