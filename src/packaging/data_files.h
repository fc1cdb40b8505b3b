#pragma once

#include "packaging/build_options.h"
#include "platform/python_runtime.h"

#include <QList>
#include <QString>
#include <QStringList>

// The files a script reads from beside itself, found before a build, and what the workbench offers
// for them: bundling as data, a helper that makes the script look beside itself, or an AI prompt.

struct DataFileFinding {
    QString path; // relative to the script's folder, "/" between folders
    int line = 0;
    bool folder = false;
    bool anchored = false; // the script builds the path from its own place, so it works once bundled
};

struct DataFileScan {
    QList<DataFileFinding> offered; // beside the script and not yet in the build's data
    QList<PathInScript> missing;    // names that look like files and are not beside the script
    int insert_line = 1;            // where the helper goes
};

DataFileScan scan_data_files(const ScriptPaths& found, const QString& script_folder,
                             const QList<BuildDataEntry>& bundled);

// Each file goes to its own folder inside the program; a folder keeps its path.
QList<BuildDataEntry> data_entries_for(const QList<DataFileFinding>& offered);

inline const QStringList DATA_FILE_CHOICES = {
    QStringLiteral("Bundle Files"), QStringLiteral("Bundle and Add Helper..."),
    QStringLiteral("Copy AI Prompt"), QStringLiteral("Build Without Them")};
enum class DataFileChoice { bundle, bundle_and_helper, ai_prompt, build_without };

QString data_files_question(const DataFileScan& scan);
// The names not found, as warnings for the console; empty when there are none.
QString missing_data_files_warning(const DataFileScan& scan);

// Put at the top of a script: it runs from the folder that holds its files, wherever it is started.
QString find_files_helper_code();
QString find_files_helper_question(const QString& helper, int line);
// The instruction of the AI prompt that asks for the same change, naming the files and their lines.
QString data_files_ai_instruction(const DataFileScan& scan);
