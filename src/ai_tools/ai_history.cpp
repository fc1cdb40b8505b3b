/*
 * Keeps the record of AI-related actions as a JSON array and turns it into text for reading.
 * Appending works on a history passed by value and returns the new array, so writing it back is
 * left to the caller. The report fetches its fields through one helper, so a damaged record gives
 * empty fields and the rest still shows.
 */
#include "ai_tools/ai_history.h"

#include <QStringList>

namespace {

// A stored field as text; the file may hold anything, so a missing or non-text field reads as empty.
QString text_field(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    const auto found = record.find(key);
    if (found == record.end() || !found->is_string()) return {};
    return QString::fromStdString(found->get<std::string>());
}

// The first `count` characters, counted as Python counts them (a surrogate pair is one).
QString first_characters(const QString& text, int count) {
    qsizetype end = 0;
    // `end` counts UTF-16 units while `taken` counts characters: for an emoji followed by "ab" and
    // a count of 2, `end` goes 0, 2, 3, and the emoji and "a" are kept.
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end);
}

} // namespace

Json load_ai_history(const QString& path) {
    return load_json_array_file(path);
}

Json with_ai_history_record(Json history, const AiHistoryRecord& record) {
    if (!history.is_array()) history = Json::array();
    Json entry = Json::object();
    entry["time"] = record.time.toStdString();
    entry["project"] = record.project.toStdString();
    entry["ai_source"] = record.ai_source.toStdString();
    entry["action"] = record.action.toStdString();
    entry["details"] = first_characters(record.details, MAX_AI_HISTORY_DETAILS).toStdString();
    history.push_back(std::move(entry));
    // With 201 records, end() - 200 is the second one, so just the oldest goes; a longer file is
    // cut to 200 at once.
    if (history.size() > MAX_AI_HISTORY_RECORDS)
        history.erase(history.begin(), history.end() - MAX_AI_HISTORY_RECORDS);
    return history;
}

QString ai_history_report(const Json& history) {
    QStringList lines;
    for (auto record = history.rbegin(); record != history.rend(); ++record) {
        lines << QStringLiteral("%1 | %2").arg(text_field(*record, "time"), text_field(*record, "action"));
        lines << QStringLiteral("Project: ") + text_field(*record, "project");
        // Only a missing key reads "Not Set"; a stored value that is not text shows as empty.
        const bool has_source = record->is_object() && record->contains("ai_source");
        lines << QStringLiteral("AI Source: ") +
                     (has_source ? text_field(*record, "ai_source") : QStringLiteral("Not Set"));
        const QString details = text_field(*record, "details");
        if (!details.isEmpty()) lines << QStringLiteral("Details: ") + details;
        lines << QString(80, QLatin1Char('-'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
