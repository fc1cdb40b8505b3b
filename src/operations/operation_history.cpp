/*
 * Keeps build durations in a JSON tree of project, kind and rows, and turns them into estimates
 * and a readable report. Writing goes through history_rows, which creates or replaces levels of
 * the wrong shape; estimates read through kind_rows, which changes nothing and gives null instead.
 * Rows are appended at the end, so the last ones are the newest, and both the trimming and the
 * estimate depend on that order. The row_ helpers give a harmless default for a missing or
 * mistyped field.
 */
#include "operations/operation_history.h"

#include "app/project_names.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

constexpr std::size_t operation_rows_kept = 20;
constexpr int rows_in_estimate = 5;
constexpr int rows_in_report = 5;

// Built at the first call and shared afterwards. Names must match whole and in case: \"torch\" is
// found, \"torch.nn\" is not.
const QSet<QString>& heavy_imports() {
    static const QSet<QString> names{
        QStringLiteral("PIL"),        QStringLiteral("cv2"),       QStringLiteral("PyQt5"),
        QStringLiteral("numpy"),      QStringLiteral("scipy"),     QStringLiteral("torch"),
        QStringLiteral("pandas"),     QStringLiteral("PySide6"),   QStringLiteral("sklearn"),
        QStringLiteral("matplotlib"), QStringLiteral("tensorflow")};
    return names;
}

// The kind's rows of one project, or null when absent or not a list.
const Json* kind_rows(const Json& history, const QString& project_key, const QString& kind) {
    // Each level is checked before it is entered, and find is used because a const JSON object
    // cannot create a missing key. The returned pointer leads into history and is good only while
    // that stays unchanged.
    if (!history.is_object()) return nullptr;
    const auto project = history.find(project_key.toStdString());
    if (project == history.end() || !project->is_object()) return nullptr;
    const auto rows = project->find(kind.toStdString());
    if (rows == project->end() || !rows->is_array()) return nullptr;
    return &*rows;
}

// Only a JSON true counts as success; a 1 or the text \"true\" counts as failed.
bool row_succeeded(const Json& row) {
    if (!row.is_object()) return false;
    const auto success = row.find("success");
    return success != row.end() && success->is_boolean() && success->get<bool>();
}

double row_seconds(const Json& row) {
    if (!row.is_object()) return 0;
    const auto seconds = row.find("seconds");
    return seconds != row.end() && seconds->is_number() ? seconds->get<double>() : 0;
}

QString row_date(const Json& row) {
    if (!row.is_object()) return {};
    const auto date = row.find("date");
    return date != row.end() && date->is_string() ? QString::fromStdString(date->get<std::string>())
                                                  : QString();
}

// Pads to two digits but cuts nothing: 5 gives 05, 123 gives 123.
QString two_digits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString history_project_key(const QString& current_file) {
    return current_file.isEmpty() ? QStringLiteral("unsaved") : safe_project_name(current_file);
}

// A level of the wrong type, null included, is replaced and its content lost. The result refers
// into history, so use it before changing history in other ways.
Json& history_rows(Json& history, const QString& project_key, const QString& kind) {
    if (!history.is_object()) history = Json::object();
    Json& project = history[project_key.toStdString()];
    if (!project.is_object()) project = Json::object();
    Json& rows = project[kind.toStdString()];
    if (!rows.is_array()) rows = Json::array();
    return rows;
}

void keep_last_rows(Json& rows, std::size_t kept) {
    // The check also keeps the unsigned subtraction from wrapping round. With 23 rows and 20 to
    // keep, the first 3 go.
    if (rows.size() > kept)
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rows.size() - kept));
}

void append_operation_row(Json& history, const QString& project_key, const QString& kind, bool success,
                          double elapsed_seconds, const QDateTime& now) {
    Json& rows = history_rows(history, project_key, kind);
    rows.push_back(Json{{"date", history_date_text(now).toStdString()},
                        {"seconds", round_to_hundredths(elapsed_seconds)},
                        {"success", success}});
    // Failed rows take up places among the 20 as well, so a run of failures can push out the
    // successes that the estimate needs.
    keep_last_rows(rows, operation_rows_kept);
}

// Filters first and then takes the last five, so failed rows in between do not shorten the sample.
// Successes of 10, 20, 30, 40, 50 and 60 seconds give the mean of the last five, 40.
int previous_build_estimate(const Json& history, const QString& project_key, const QString& kind) {
    const Json* rows = kind_rows(history, project_key, kind);
    if (!rows) return 0;
    std::vector<double> kept;
    for (const Json& row : *rows) {
        const double seconds = row_seconds(row);
        if (row_succeeded(row) && seconds > 0) kept.push_back(seconds);
    }
    if (kept.empty()) return 0;
    const std::size_t count = std::min<std::size_t>(kept.size(), rows_in_estimate);
    double sum = 0;
    for (std::size_t i = kept.size() - count; i < kept.size(); ++i)
        sum += kept[i];
    // The cap keeps the value within int, since converting a larger double would be undefined; the
    // fraction is cut off.
    return static_cast<int>(std::min(sum / static_cast<double>(count), 1e9));
}

int calculated_build_seconds(const QString& code, const QStringList& imports, const QString& kind) {
    // Lines as splitlines() counts them: a final line break opens no further line.
    qsizetype lines = code.count(QLatin1Char('\n'));
    if (!code.isEmpty() && !code.endsWith(QLatin1Char('\n'))) ++lines;
    lines = std::max<qsizetype>(lines, 1);
    // A heavy import also counts in imports.size(), so it adds 3.6 points in all. For
    // \"build_exe\" with 500 lines and 5 imports, one of them heavy, the score is 2 + 3 + 3 = 8
    // and the result 60 + 280 = 340 seconds.
    const auto heavy = std::count_if(imports.begin(), imports.end(),
                                     [](const QString& name) { return heavy_imports().contains(name); });
    const double score = static_cast<double>(lines) / 250.0 + 0.6 * static_cast<double>(imports.size()) +
                         3.0 * static_cast<double>(heavy);
    const double base = kind == QLatin1String("build_exe") ? 60 : 30;
    return static_cast<int>(std::min(base + score * 35.0, 1e9));
}

// Durations must be appended under the kind returned here, or recorded_build_seconds will not find
// them.
QString build_duration_kind(const QString& kind) {
    return kind == QLatin1String("build_exe") ? QStringLiteral("build_details") : kind;
}

int recorded_build_seconds(const Json& history, const QString& project_key, const QString& kind) {
    return previous_build_estimate(history, project_key, build_duration_kind(kind));
}

int estimate_build_seconds(int calculated, int recorded) {
    return recorded > 0 ? recorded : calculated;
}

// Fractions are cut, not rounded: 3725.9 gives 01:02:05. NaN and infinity count as 0, and the cap
// keeps the conversion within qint64.
QString format_elapsed(double seconds) {
    const qint64 total =
        std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::min(seconds, 9e15)) : 0;
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 secs = total % 60;
    if (hours > 0)
        return two_digits(hours) + QLatin1Char(':') + two_digits(minutes) + QLatin1Char(':') +
               two_digits(secs);
    return two_digits(minutes) + QLatin1Char(':') + two_digits(secs);
}

QString build_history_report(const Json& history) {
    if (!history.is_object() || history.empty())
        return QStringLiteral("No build history has been recorded yet.");
    // Project keys in code point order, which is the byte order of their UTF-8 form.
    std::map<std::string, const Json*> projects;
    // The map sorts the keys and holds pointers to the projects, so nothing is copied; history
    // must stay unchanged while the report is built.
    for (auto member = history.begin(); member != history.end(); ++member)
        projects.emplace(member.key(), &member.value());
    QString report;
    for (const auto& [key, project] : projects) {
        const QString name = QString::fromStdString(key);
        report += name + QLatin1Char('\n') + QString(name.size(), QLatin1Char('=')) + QLatin1Char('\n');
        if (project->is_object()) {
            for (auto kind = project->begin(); kind != project->end(); ++kind) {
                if (!kind.value().is_array()) continue;
                const Json& rows = kind.value();
                // The average covers every successful row of the kind, not just the five listed
                // below it. Unlike the estimate, it includes successes whose time is 0 or missing.
                double successful_sum = 0;
                int successful = 0;
                for (const Json& row : rows) {
                    if (!row_succeeded(row)) continue;
                    successful_sum += row_seconds(row);
                    ++successful;
                }
                const double average = successful > 0 ? successful_sum / successful : 0;
                report += QStringLiteral("%1: %2 operation(s), average successful time %3\n")
                              .arg(QString::fromStdString(kind.key()))
                              .arg(rows.size())
                              .arg(format_elapsed(average));
                // Compared before subtracting because sizes are unsigned: 3 rows start at 0, 20
                // rows at 15.
                const std::size_t first = rows.size() > rows_in_report ? rows.size() - rows_in_report : 0;
                for (std::size_t i = first; i < rows.size(); ++i)
                    report += QStringLiteral("  %1 - %2 - %3\n")
                                  .arg(row_date(rows[i]), format_elapsed(row_seconds(rows[i])),
                                       row_succeeded(rows[i]) ? QStringLiteral("Success")
                                                              : QStringLiteral("Failed"));
            }
        }
        report += QLatin1Char('\n');
    }
    return report;
}

QString history_date_text(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

double round_to_hundredths(double value) {
    // JSON has no number for NaN or infinity, so 0 stands in for them.
    if (!std::isfinite(value)) return 0;
    // The decimal text is rounded from the exact binary value, as Python's round() is.
    return QString::number(value, 'f', 2).toDouble();
}
