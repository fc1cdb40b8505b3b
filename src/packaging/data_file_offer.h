#pragma once

#include "packaging/build_options.h"

#include <QSet>
#include <QString>

#include <optional>

class ConsoleView;
class EditorDocument;
class ProjectFiles;
class Workbench;

// Before a build: the files the script reads from beside itself are offered for the program in one
// question, with a helper that makes the script find them wherever it is started, or an AI prompt
// asking for that change. Names that are nowhere are warned of, never stop the build.
class DataFileOffer final {
  public:
    DataFileOffer(Workbench& workbench, ConsoleView& console, EditorDocument& document, ProjectFiles& files);

    struct Answer {
        bool go_on = true;
        QString ai_instruction; // the prompt the user asked for; the build then stops
    };
    // May add data to `options` (made for a `windowed` program when none were stored), store them in
    // `build_folder`, and add the helper to the script and save it.
    Answer settle(std::optional<BuildOptions>& options, const QString& build_folder, bool windowed);

  private:
    bool add_helper(int line);
    bool store(std::optional<BuildOptions>& options, const BuildOptions& wanted, const QString& build_folder);

    Workbench& m_workbench;
    ConsoleView& m_console;
    EditorDocument& m_document;
    ProjectFiles& m_files;
    QSet<QString> m_declined; // script and files the user chose to build without, asked once a session
};
