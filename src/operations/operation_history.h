#pragma once

#include "app/json_file_form.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>

// The per-project duration history and the build-time estimate drawn from it and from the script.
// The history may hold anything a hand-edited file can; rows of the wrong shape are passed over.

// "unsaved" without a project file, else the project's safe name.
QString history_project_key(const QString& current_file);

// The kind's row list of a project, made (or remade when of the wrong shape) as needed.
Json& history_rows(Json& history, const QString& project_key, const QString& kind);
// Drops the oldest rows beyond `kept`.
void keep_last_rows(Json& rows, std::size_t kept);

// Appends {"date", "seconds", "success"} to the kind's rows and keeps the last 20.
void append_operation_row(Json& history, const QString& project_key, const QString& kind, bool success,
                          double elapsed_seconds, const QDateTime& now);

// Whole seconds: the mean of the last 5 successful rows with a positive time, or 0 without any.
int previous_build_estimate(const Json& history, const QString& project_key, const QString& kind);

// The formula alone: base 60 s for "build_exe" (30 s otherwise) plus 35 s per point of
// lines / 250 + 0.6 per import + 3 per heavy import.
int calculated_build_seconds(const QString& code, const QStringList& imports, const QString& kind);

// Where this machine's durations of a kind's builds are recorded: "build_details" for "build_exe",
// whose own rows also time Zip It Up!; the kind's own rows for any other kind.
QString build_duration_kind(const QString& kind);

// The previous estimate over those records: the project's recent successful builds of the kind.
int recorded_build_seconds(const Json& history, const QString& project_key, const QString& kind);

// What this machine's builds of the project took once there is a record of them (`recorded` above
// 0), else the formula: a script's size and imports foretell a build far less well than its history.
int estimate_build_seconds(int calculated, int recorded);

// "MM:SS", or "HH:MM:SS" from one hour on; negative values count as 0.
QString format_elapsed(double seconds);

// The text of the Build History window.
QString build_history_report(const Json& history);

// "2026-12-16T09:05:00": local time to whole seconds, no zone.
QString history_date_text(const QDateTime& moment);
// Python's round(value, 2).
double round_to_hundredths(double value);
