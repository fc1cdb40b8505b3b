#pragma once

#include "app/json_file_form.h"

#include <QString>

inline constexpr int MAX_AI_HISTORY_RECORDS = 200;
inline constexpr int MAX_AI_HISTORY_DETAILS = 1000;

struct AiHistoryRecord {
    QString time; // "yyyy-MM-dd HH:mm:ss", local time
    QString project;
    QString ai_source;
    QString action;
    QString details;
};

// The stored records, oldest first; an empty array when the file is missing, unreadable, not JSON or
// not an array.
Json load_ai_history(const QString& path);

// The history with the record appended (details cut to 1000 characters), keeping the newest 200.
Json with_ai_history_record(Json history, const AiHistoryRecord& record);

// The history window's text, newest record first; empty when there are no records.
QString ai_history_report(const Json& history);
