#pragma once

#include <QString>
#include <QStringList>

// The folder of the window icon and the task images. For each candidate base folder in order: its
// "v3.1.4_Assets" folder, else its "Assets" folder; with neither anywhere, "v3.1.4_Assets" in the
// first candidate (or the current folder), whether it exists or not.
QString application_assets_dir(const QStringList& candidate_base_dirs);

// This binary's candidates: the folder that holds the executable, then the installed data folder.
QStringList assets_base_candidates(const QString& executable_dir);
