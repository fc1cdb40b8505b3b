/*
 * Checks the stored history of operations and what is derived from it: elapsed times, project
 * keys, build estimates and the readable report. The JSON is nested by project, then by kind of
 * operation, with a list of rows at the bottom. Appending repairs values of the wrong type, while
 * the readers pass over them and return zero or the empty report. An estimate comes from the
 * recorded times when there are usable ones and otherwise from a formula over the source and its
 * imports.
 */
#include "app/project_names.h"
#include "operations/operation_history.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QDateTime noon(QDate(2026, 3, 4), QTime(12, 5, 9));

// The date is the same in all rows, so only their position tells old from new.
Json rows_of(std::initializer_list<std::pair<double, bool>> rows) {
    Json list = Json::array();
    for (const auto& [seconds, success] : rows)
        list.push_back(Json{{"date", "2026-01-01T00:00:00"}, {"seconds", seconds}, {"success", success}});
    return list;
}

} // namespace

// Fractions are cut, not rounded: 59.99 stays 00:59. Hours appear from 3600 s and do not wrap into
// days, so 90061 s, which is 25 hours, 1 minute and 1 second, gives 25:01:01. Negative and NaN
// input gives 00:00.
TEST(FormatElapsed, MinutesThenHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-5, "00:00"},       {0, "00:00"},
        {59.99, "00:59"},    {61.7, "01:01"},
        {3599.999, "59:59"}, {3600, "01:00:00"},
        {90061, "25:01:01"}, {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_elapsed(c.seconds), c.text) << c.seconds;
}

// Only the last extension is dropped. A run of unsafe characters becomes one underscore, then
// underscores, dots and spaces are trimmed from the ends: "Grüße & Co!" turns into "Gr_e _ Co_"
// and loses the last mark. If nothing remains, as with "@@@", the fixed name is used.
TEST(SafeProjectName, KeepsOnlyTheSafeCharacters) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"", "Tessellar_Project"},          {"/p/My Report.py", "My Report"},
        {"/p/report.v2.py", "report.v2"},   {"/p/Grüße & Co!.py", "Gr_e _ Co"},
        {"/p/__init__.py", "init"},         {"/p/ .hidden..py", "hidden"},
        {"/p/@@@.py", "Tessellar_Project"}, {"/p/noext", "noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safe_project_name(c.path), c.name) << c.path;
    // An empty path gets its own key here, unlike the fallback name above.
    EXPECT_EQ(history_project_key(""), "unsaved");
    EXPECT_EQ(history_project_key("/a/b/tool.py"), "tool");
}

TEST(OperationRows, AppendKeepsTheLastTwentyInFileOrder) {
    Json history = Json::object();
    // The extra 0.004 s disappears when rounding to two decimals. Row 21 is odd and therefore
    // failed.
    for (int i = 1; i <= 21; ++i)
        append_operation_row(history, "tool", "run_script", i % 2 == 0, i + 0.004, noon);
    const Json& rows = history["tool"]["run_script"];
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front()["seconds"], 2.0); // the first row was pushed out
    // Comparing the dump also fixes the key order and shows that whole seconds stay floating
    // point, 21.0 and not 21.
    EXPECT_EQ(rows.back().dump(), R"({"date":"2026-03-04T12:05:09","seconds":21.0,"success":false})");
}

// Rounding has to follow the exact binary value. Multiplying 2.675 by 100 gives exactly 267.5 in
// double arithmetic, which would round up to 2.68. The text under "tool", the number under
// "run_script" and the array at the top are each replaced by the type needed, so the row is still
// stored.
TEST(OperationRows, RoundsLikePythonAndRepairsWrongShapes) {
    Json history = Json{{"tool", "not an object"}, {"other", {{"run_script", 5}}}};
    append_operation_row(history, "tool", "build_exe", true, 2.675, noon); // 2.67499999... in binary
    append_operation_row(history, "other", "run_script", true, 1.005, noon);
    EXPECT_EQ(history["tool"]["build_exe"][0]["seconds"], 2.67);
    EXPECT_EQ(history["other"]["run_script"][0]["seconds"], 1.0);
    Json not_object = Json::array();
    append_operation_row(not_object, "tool", "run_script", true, 1, noon);
    EXPECT_TRUE(not_object.is_object());
}

// In the longest case the 1000 is the oldest of six successful rows and drops out, leaving (10 +
// 10 + 10 + 10 + 20) / 5 = 12. A mean of 10.5 is cut to 10. Seconds stored as text make a row
// unusable, even if it is marked successful.
TEST(PreviousEstimate, MeanOfTheLastFiveSuccessfulRows) {
    const struct {
        const char* name;
        Json rows;
        int expected;
    } cases[] = {
        {"none", Json::array(), 0},
        {"failed and zero rows never count", rows_of({{100, false}, {0, true}, {-3, true}}), 0},
        {"mean truncated", rows_of({{10, true}, {11, true}}), 10},
        {"only the last five",
         rows_of({{1000, true}, {10, true}, {10, true}, {10, true}, {10, false}, {10, true}, {20, true}}),
         12},
        {"malformed rows skipped",
         Json::array(
             {"x", Json{{"seconds", "9"}, {"success", true}}, Json{{"seconds", 8}, {"success", true}}}),
         8},
    };
    for (const auto& c : cases) {
        const Json history = Json{{"tool", {{"build_exe", c.rows}}}};
        EXPECT_EQ(previous_build_estimate(history, "tool", "build_exe"), c.expected) << c.name;
        // Rows of one kind or project must not leak into the estimate of another; zero means there
        // is no estimate.
        EXPECT_EQ(previous_build_estimate(history, "tool", "build_installer"), 0) << c.name;
        EXPECT_EQ(previous_build_estimate(history, "other", "build_exe"), 0) << c.name;
    }
    EXPECT_EQ(previous_build_estimate(Json("text"), "tool", "build_exe"), 0);
}

TEST(BuildEstimate, FormulaAndHistory) {
    // Joining leaves no final line break, so the count passed in is the real number of lines.
    const auto lines = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("x = %1").arg(i);
        return list.join('\n');
    };
    EXPECT_EQ(calculated_build_seconds("print(1)", {}, "build_exe"), 60);
    EXPECT_EQ(calculated_build_seconds("print(1)", {}, "build_installer"), 30);
    EXPECT_EQ(calculated_build_seconds("print(1)", {}, "anything"), 30);
    EXPECT_EQ(calculated_build_seconds("", {}, "build_exe"), 60); // at least one line
    EXPECT_EQ(calculated_build_seconds(lines(500), {"matplotlib", "numpy", "pandas"}, "build_exe"), 508);
    EXPECT_EQ(calculated_build_seconds(lines(20), {"numpy"}, "build_exe"), 188);
    // A final line break opens no further line; heavy names are matched exactly.
    EXPECT_EQ(calculated_build_seconds(lines(250) + "\n", {"Numpy"}, "build_exe"), 60 + 35 + 21);
}

// Once this machine has built the project, its builds say how long the next one takes; until then
// the formula does.
TEST(BuildEstimate, HistoryWhenThereIsOneElseTheFormula) {
    const struct {
        const char* name;
        int calculated;
        int recorded;
        int expected;
    } cases[] = {
        {"no history", 60, 0, 60},
        {"a quick build of a script the formula finds heavy", 188, 9, 9},
        {"a slow build of a small script", 60, 400, 400},
        {"history below the formula still wins", 500, 400, 400},
        {"no usable history", 508, -1, 508},
    };
    // Recorded values of 0 and -1 leave the calculated time in place. The 9 and the 400 replace
    // it, whether they are lower or higher than the formula.
    for (const auto& c : cases)
        EXPECT_EQ(estimate_build_seconds(c.calculated, c.recorded), c.expected) << c.name;
}

// A program build's time comes from its own records ("build_details"), not from the "build_exe" rows,
// which Zip It Up! shares; other kinds use their own rows.
TEST(BuildEstimate, RecordedBuildsOfTheProject) {
    // The two successful rows average (9.4 + 8.7) / 2 = 9.05, cut to 9; cutting each one first
    // would give 8. The second row shows that only seconds and success are needed, and the failed
    // 300 is ignored.
    const Json details =
        Json::array({Json{{"date", "2026-01-01T00:00:00"},
                          {"file", "tool.py"},
                          {"total_lines", 20},
                          {"code_lines", 18},
                          {"seconds", 9.4},
                          {"success", true},
                          {"validation", "Passed"},
                          {"exe_path", "/b/tool"}},
                     Json{{"seconds", 8.7}, {"success", true}}, Json{{"seconds", 300}, {"success", false}}});
    const struct {
        const char* name;
        Json project;
        const char* kind;
        int expected;
    } cases[] = {
        {"builds recorded", Json{{"build_details", details}, {"build_exe", rows_of({{1, true}, {1, true}})}},
         "build_exe", 9},
        {"only zips and failed builds under build_exe",
         Json{{"build_exe", rows_of({{2, true}, {500, false}})}}, "build_exe", 0},
        {"only failed builds", Json{{"build_details", rows_of({{50, false}})}}, "build_exe", 0},
        {"installer rows",
         Json{{"build_installer", rows_of({{20, true}, {40, true}})}, {"build_details", details}},
         "build_installer", 30},
        {"nothing recorded", Json::object(), "build_exe", 0},
        {"a project of the wrong shape", Json("text"), "build_exe", 0},
    };
    for (const auto& c : cases) {
        // The other project has a successful 70 s build, which must not be used when "tool" has
        // none.
        const Json history = Json{{"tool", c.project}, {"other", {{"build_details", rows_of({{70, true}})}}}};
        EXPECT_EQ(recorded_build_seconds(history, "tool", c.kind), c.expected) << c.name;
    }
    EXPECT_EQ(build_duration_kind("build_exe"), "build_details");
    EXPECT_EQ(build_duration_kind("build_installer"), "build_installer");
}

// Also fixes what the report does with unusual data: an empty history and one of the wrong type
// give the same sentence, and an entry that is not a list, such as "notes", is left out.
TEST(BuildHistoryReport, ProjectsSortedKindsInStoredOrder) {
    EXPECT_EQ(build_history_report(Json::object()), "No build history has been recorded yet.");
    EXPECT_EQ(build_history_report(Json("broken")), "No build history has been recorded yet.");
    Json history = Json::object();
    // Stored before "alpha" on purpose, to show that the report sorts the projects by name.
    history["zeta"]["run_script"] = rows_of({{61, true}, {3, false}});
    // The heading counts all six rows but only the last five are listed. Their mean is (10 + 20 +
    // 30 + 40 + 3700) / 5 = 760 s, shown as 12:40.
    history["alpha"]["build_exe"] =
        rows_of({{1, false}, {10, true}, {20, true}, {30, true}, {40, true}, {3700, true}});
    // With no successful row the average reads 00:00, while the failed row itself is still listed.
    history["alpha"]["run_script"] = rows_of({{5, false}});
    history["alpha"]["notes"] = "skipped";
    EXPECT_EQ(build_history_report(history).toStdString(),
              "alpha\n"
              "=====\n"
              "build_exe: 6 operation(s), average successful time 12:40\n"
              "  2026-01-01T00:00:00 - 00:10 - Success\n"
              "  2026-01-01T00:00:00 - 00:20 - Success\n"
              "  2026-01-01T00:00:00 - 00:30 - Success\n"
              "  2026-01-01T00:00:00 - 00:40 - Success\n"
              "  2026-01-01T00:00:00 - 01:01:40 - Success\n"
              "run_script: 1 operation(s), average successful time 00:00\n"
              "  2026-01-01T00:00:00 - 00:05 - Failed\n"
              "\n"
              "zeta\n"
              "====\n"
              "run_script: 2 operation(s), average successful time 01:01\n"
              "  2026-01-01T00:00:00 - 01:01 - Success\n"
              "  2026-01-01T00:00:00 - 00:03 - Failed\n"
              "\n");
}
