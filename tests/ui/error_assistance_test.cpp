/*
 * Drives the running main window to check what happens after a script fails: a syntax check, a
 * test run or a build failure leaves an error record, and the panel, the clipboard package, the
 * history file and the editor's line mark are then compared with it. AssistFixture starts the
 * program and gives the tests short ways to set the code, trigger a command and read those results
 * back. A test sets the code first, then triggers the failure, since the package is built from the
 * recorded code and not from later edits. The last group of tests follows the line mark alone
 * through edits, a passing check and a replaced document.
 */
#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "ai_tools/ai_history.h"
#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Expected for errors found before the script starts, including a test run that is blocked by its
// syntax. runtime_title below is for a script that started and then failed.
const QString default_title = QStringLiteral("Tessellar could not run this script");
const QString runtime_title = QStringLiteral("Tessellar detected a runtime error");
const QString unmarked_advice =
    QStringLiteral("Copy this error report to the AI assistant that created or last modified this project.");

// A syntax error on line 3, indented so that the recorded faulty line shows the trimming.
const QString line_three_error = QStringLiteral("x = 1\nif x:\n    y = = 3\n");

// One arg() call is enough for both places: it replaces each occurrence of the lowest numbered
// marker, so "Claude" lands after "with" and after "back to".
QString marked_advice(const QString& source) {
    return QStringLiteral(
               "This project is marked as being developed with %1. Copy the project and error report "
               "back to %1 for the best continuity.")
        .arg(source);
}

// The clipboard belongs to the whole application and outlives a fixture, so a test that must prove
// a fresh copy puts other text there first.
QString copied_text() {
    return QGuiApplication::clipboard()->text();
}

// Panel buttons double '&' so that it shows as written.
QString shown(const QPushButton* button) {
    // text() returns a copy, so the replacement leaves the button itself alone. "Copy Project &&
    // Error Report" comes back as "Copy Project & Error Report", which is how the tests spell it.
    return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// A started program with helpers around it. Starting in the constructor means that the helpers can
// use app straight away. Most table tests build one fixture per row, so that a panel, record or
// mark from one row can't satisfy the next.
struct AssistFixture : WindowFixture {
    AssistFixture() { start(); }

    ErrorAssistance& errors() { return app->controller().errors; }
    CodeEditor* editor() { return views().text_area; }
    // As the program replaces the script: one edit of the whole document.
    void set_code(const QString& code) { app->controller().editor.replace_whole_text(code); }
    // Triggers the window's own action instead of calling the checker, so the link from the action
    // to the command is covered as well.
    void check_syntax() { action("check_syntax_only")->trigger(); }

    // Starts Test Program from its card and waits for the run to end.
    void run_and_wait() {
        // The card comes back once the workflow has looked at the project after the last run.
        EXPECT_TRUE(QTest::qWaitFor([this] { return views().test_program_button->isEnabled(); }, 60000));
        // A click on a disabled button does nothing, which is why the wait above has to come
        // first.
        QTest::mouseClick(views().test_program_button, Qt::LeftButton);
        // qWaitFor tests its condition before it waits. The run flag must therefore be set by the
        // time the click returns, or this would end at once. For a script that is blocked before a
        // process starts, ending at once is fine.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 60000));
    }

    // Returns a reference into the workbench's optional, so a later failure can change what an
    // earlier result refers to; call it again after each new run. With nothing recorded it fails
    // the test but hands out an empty static record, so the caller's field checks still have an
    // object to read.
    const ErrorContext& record() {
        static const ErrorContext none;
        EXPECT_TRUE(workbench().last_error_context.has_value());
        return workbench().last_error_context ? *workbench().last_error_context : none;
    }

    // The panels a user could see; closed ones wait hidden for their deletion.
    QList<QWidget*> visible_panels() const {
        // A panel is a top-level window, so it is looked for among the application's windows by
        // object name. The isVisible() test drops a panel that is closed but not yet deleted,
        // which would otherwise be counted beside its successor.
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("ai_error_panel") && widget->isVisible())
                found << widget;
        return found;
    }
    // Gives null for two open panels as well as for none, so a test that needs the panel also
    // fails when a second one was opened by mistake.
    QWidget* panel() const {
        const QList<QWidget*> panels = visible_panels();
        return panels.size() == 1 ? panels.front() : nullptr;
    }
    // The placeholder text turns a missing panel or label into a readable mismatch in EXPECT_EQ,
    // where a null pointer would end the whole test program.
    QString panel_label(const char* name) const {
        const QLabel* label = panel() ? panel()->findChild<QLabel*>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<no label>");
    }
    // Keeps the order in which findChildren walks the children.
    // PanelAdviceAndOpenButtonFollowTheMark compares the list as a whole, so moving a button in
    // the panel changes the result.
    QStringList panel_buttons() const {
        QStringList texts;
        if (panel())
            for (const QPushButton* button : panel()->findChildren<QPushButton*>())
                texts << shown(button);
        return texts;
    }
    // The ASSERT leaves this helper and not the calling test, which goes on with its own checks
    // after the failure has been noted.
    void click_panel_button(const QString& text) {
        QWidget* open = panel();
        ASSERT_NE(open, nullptr) << "no panel for " << text.toStdString();
        for (QPushButton* button : open->findChildren<QPushButton*>()) {
            if (shown(button) == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                // Stop right after the click: "Close Message" can take the panel and its buttons
                // down, and the rest of the list would then point at deleted widgets.
                return;
            }
        }
        ADD_FAILURE() << "no panel button " << text.toStdString();
    }

    // Read from the file on each call, so the tests see what the program really saved and not a
    // copy in memory.
    Json history() { return load_ai_history(workbench().paths.ai_history_file); }
    // An entry becomes a pair of action and details. An index past the end gives an empty list,
    // which compares unequal to an expected pair and so fails without reading outside the array.
    QStringList history_entry(std::size_t index) {
        const Json h = history();
        if (index >= h.size()) return {};
        return {QString::fromStdString(h[index]["action"].get<std::string>()),
                QString::fromStdString(h[index]["details"].get<std::string>())};
    }
    // The test for zero is needed because size is unsigned: size - 1 on an empty history would
    // wrap round to a huge index.
    QStringList last_history_entry() {
        const std::size_t size = history().size();
        return size == 0 ? QStringList() : history_entry(size - 1);
    }
};

} // namespace

TEST(ErrorAssistance, CheckSyntaxRecordsTheErrorAndOpensThePanel) {
    const struct {
        const char* name;
        const char* current_file; // relative to the home; empty: unsaved
    } cases[] = {{"unsaved", ""}, {"saved", "projects/dash.py"}};
    for (const auto& c : cases) {
        AssistFixture f;
        const QString file =
            QString(c.current_file).isEmpty() ? QString() : f.home.path() + "/" + c.current_file;
        // Only the path is set and no file is written there. The record takes its file name from
        // this path, or falls back to "editor_code.py" when it is empty.
        f.workbench().current_file = file;
        // Trailing white space is what the editor shows; the check and the record get it normalised.
        f.set_code("# AI Source: Claude\n" + line_three_error.chopped(1) + "   \n\n");
        f.check_syntax();

        const ErrorContext& r = f.record();
        EXPECT_EQ(r.kind, "Syntax Error") << c.name;
        EXPECT_EQ(r.file, file.isEmpty() ? QStringLiteral("editor_code.py") : file) << c.name;
        EXPECT_EQ(r.line, 4) << c.name;
        // Columns count from 1 and include the indent. In "    y = = 3" the letter is at 5, the
        // first equals sign at 7 and the second, which Python rejects, at 9.
        EXPECT_EQ(r.column, 9) << c.name;
        EXPECT_EQ(r.message, "invalid syntax") << c.name;
        EXPECT_EQ(r.faulty_line, "y = = 3") << c.name;
        // chopped(1) took off the last newline and three spaces with two newlines were put in its
        // place. Equality with the plain text shows that the record ends in exactly one newline
        // again.
        EXPECT_EQ(r.code, "# AI Source: Claude\n" + line_three_error) << c.name;
        // Also shows that opening the panel writes nothing more to the console after the record
        // was made.
        EXPECT_EQ(r.console, f.console_text()) << c.name;
        EXPECT_TRUE(r.console.startsWith("--- Syntax Error ---\n")) << c.name;
        EXPECT_EQ(r.ai_source, "Claude") << c.name;

        ASSERT_EQ(f.visible_panels().size(), 1) << c.name;
        EXPECT_EQ(f.panel(), f.errors().ai_error_panel()) << c.name;
        EXPECT_EQ(f.panel()->windowTitle(), "Code Error Assistance");
        expect_window_in_view(f.panel());
        EXPECT_EQ(f.panel()->size(), QSize(820, 500));
        EXPECT_EQ(f.panel_label("ai_error_heading"), default_title) << c.name;
        EXPECT_EQ(f.panel_label("ai_error_summary"),
                  "File: " + r.file + "\nLine: 4    Column: 9\nProblem: invalid syntax")
            << c.name;
        // The details of the history entry are the bare problem text, without the file or the
        // line.
        EXPECT_EQ(f.last_history_entry(), QStringList({"Displayed AI error assistance", "invalid syntax"}))
            << c.name;
        EXPECT_EQ(f.editor()->error_line(), 4) << c.name;
        EXPECT_TRUE(f.dialogs.boxes.isEmpty()) << c.name;
    }
}

// The marks differ in how they are written as well as in the name. "#ai source :  My Bot  " has no
// space after the hash, small letters, a space before the colon and spaces round the name, yet the
// advice must hold "My Bot" trimmed.
TEST(ErrorAssistance, PanelAdviceAndOpenButtonFollowTheMark) {
    const QStringList common{"Copy Project & Error Report", "Copy Error Only", "Copy Selected Code & Error",
                             "Go to Error Line"};
    const struct {
        const char* name;
        const char* mark; // the script's first line
        QString advice;
        const char* open_button; // null: none
        const char* continuity;  // the console's line after a copy; null: none
    } cases[] = {
        {"unmarked", "# no mark here", unmarked_advice, nullptr, nullptr},
        {"known provider", "# AI Source: Claude", marked_advice("Claude"), "Open Claude",
         "For best continuity, paste it back into Claude.\n"},
        // Typed by hand: no page to open, but the advice and the copy still name it.
        {"unknown name", "#ai source :  My Bot  ", marked_advice("My Bot"), nullptr,
         "For best continuity, paste it back into My Bot.\n"},
    };
    for (const auto& c : cases) {
        AssistFixture f;
        // The inner bracket pair is closed and the outer one is not, so this line is a syntax
        // error whatever the mark above it says.
        f.set_code(QString(c.mark) + "\nprint((1)\n");
        f.check_syntax();
        ASSERT_NE(f.panel(), nullptr) << c.name;
        EXPECT_EQ(f.panel_label("ai_error_advice"), c.advice) << c.name;
        // The Open button belongs between "Go to Error Line" and "Close Message", hence the list
        // is put together in that order.
        QStringList buttons = common;
        if (c.open_button) buttons << c.open_button;
        buttons << "Close Message";
        EXPECT_EQ(f.panel_buttons(), buttons) << c.name;

        f.click_panel_button("Copy Error Only");
        const QString copied = "Error report copied to the clipboard.\n";
        // For an unmarked script the expected end is the copied line alone, so a continuity line
        // after it would fail the check too.
        EXPECT_TRUE(f.console_text().endsWith(copied + (c.continuity ? c.continuity : "")))
            << c.name << "\n"
            << f.console_text().toStdString();
        EXPECT_NE(f.panel(), nullptr) << c.name << ": a copy leaves the panel open";

        if (c.open_button) {
            f.click_panel_button(c.open_button);
            // The fixture's shell lists the addresses the program asked to open. Comparing the
            // whole list also catches a page that is opened twice.
            EXPECT_EQ(f.shell.opened_urls, QStringList{"https://claude.ai/"}) << c.name;
        }
        EXPECT_TRUE(f.dialogs.boxes.isEmpty()) << c.name;
    }
}

// The rows share one fixture and one recorded error, so they also show that a copy changes neither
// the record nor the panel for the next one. In the complete file section the blank line before
// the closing fence comes from the code's own final newline followed by the template's.
TEST(ErrorAssistance, PanelCopyButtonsFillTheClipboardAndTheHistory) {
    const struct {
        const char* button;
        bool include_code;
        bool selected_only;
        const char* label;
        const char* code_section; // null: no code in the package
    } cases[] = {
        {"Copy Project & Error Report", true, false, "Project and error report",
         "\nCOMPLETE CURRENT FILE:\n```python\nx = 1\nif x:\n    y = = 3\n\n```\n"},
        {"Copy Selected Code & Error", true, true, "Selected code and error report",
         "\nSELECTED CODE:\n```python\nif x:\n    y\n```\n"},
        {"Copy Error Only", false, false, "Error report", nullptr},
    };
    AssistFixture f;
    f.set_code(line_three_error);
    f.check_syntax();
    ASSERT_NE(f.panel(), nullptr);
    // The recorded code goes out, not what the editor holds since.
    f.set_code(line_three_error + "# edited after the check\n");
    // Block 1 is "if x:", which starts at position 6. Eleven characters on are its 5, the line
    // break and "    y", so the selection ends in the middle of the faulty line. Qt joins selected
    // lines with U+2029, and the package must show a plain newline there.
    QTextCursor selection(f.editor()->document()->findBlockByNumber(1));
    selection.setPosition(selection.position() + 11, QTextCursor::KeepAnchor);
    f.editor()->setTextCursor(selection);
    const std::size_t before = f.history().size();

    for (const auto& c : cases) {
        // Without this a button that copies nothing could pass on text left by the row before.
        QGuiApplication::clipboard()->setText("stale");
        const QString console_before = f.console_text();
        f.click_panel_button(c.button);
        const QString copied = copied_text();
        // Compares the button with the function behind it, which shows that it passes the right
        // two flags. The wording of the package is checked separately below, since an error in the
        // builder would appear on both sides here.
        EXPECT_EQ(copied, f.errors().build_ai_repair_package(c.include_code, c.selected_only)) << c.button;
        EXPECT_TRUE(copied.contains("\nType: Syntax Error\nLine: 3\nColumn: 9\nProblem: invalid syntax\n"
                                    "Faulty code: y = = 3\n"))
            << c.button << "\n"
            << copied.toStdString();
        if (c.code_section) {
            EXPECT_TRUE(copied.contains(c.code_section)) << c.button << "\n" << copied.toStdString();
        } else {
            EXPECT_FALSE(copied.contains("```")) << c.button;
        }
        // The script has no mark, so the label line must be the whole of what the copy adds to the
        // console.
        EXPECT_EQ(f.console_text(), console_before + c.label + " copied to the clipboard.\n") << c.button;
        EXPECT_EQ(f.last_history_entry(), QStringList({"Copied AI repair package", c.label})) << c.button;
        EXPECT_NE(f.panel(), nullptr) << c.button;
    }
    // One history entry for each of the three copies, and none for the edit or for the selection
    // made before them.
    EXPECT_EQ(f.history().size(), before + std::size(cases));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// Two checks and a direct call ask for the panel three times, and one may be visible at the end of
// each. The fixture counts windows, while ai_error_panel() gives the program's own pointer, and
// both must agree.
TEST(ErrorAssistance, OnlyOnePanelAndBothWaysOfClosingIt) {
    AssistFixture f;
    f.set_code(line_three_error);
    f.check_syntax();
    f.check_syntax();
    EXPECT_EQ(f.visible_panels().size(), 1);
    f.errors().show_ai_error_panel();
    EXPECT_EQ(f.visible_panels().size(), 1);
    ASSERT_NE(f.errors().ai_error_panel(), nullptr);
    EXPECT_EQ(f.panel(), f.errors().ai_error_panel());

    f.click_panel_button("Close Message");
    // The program's own button clears the pointer before the click returns, so no wait is used
    // here. Closing through the window further down gets one.
    EXPECT_EQ(f.errors().ai_error_panel(), nullptr);
    EXPECT_TRUE(f.visible_panels().isEmpty());

    f.errors().show_ai_error_panel();
    ASSERT_NE(f.panel(), nullptr);
    f.panel()->close(); // the window manager's close button
    EXPECT_TRUE(f.visible_panels().isEmpty());
    // After close() the panel is hidden at once, but the pointer may go only when the event loop
    // has run, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.errors().ai_error_panel() == nullptr; }, 5000));
    // Closed either way, it opens again.
    f.check_syntax();
    EXPECT_EQ(f.visible_panels().size(), 1);
}

TEST(ErrorAssistance, GoToErrorLineSelectsTheLineAndFocusesTheEditor) {
    AssistFixture f;
    f.set_code(line_three_error);
    f.check_syntax();
    QTextCursor start(f.editor()->document());
    f.editor()->setTextCursor(start);
    // Focus is moved away first, and the ASSERT confirms it, so that the later check proves the
    // button brought it back to the editor.
    f.views().output_area->setFocus();
    ASSERT_NE(f.window().focusWidget(), f.editor());
    f.click_panel_button("Go to Error Line");

    const QTextBlock line = f.editor()->document()->findBlockByNumber(2);
    EXPECT_EQ(f.editor()->textCursor().selectedText(), line.text());
    // The cursor's position is the start of the line, so the selection runs backwards. The line
    // starts at 12 and has 11 characters: the anchor is at 23 and the position at 12. Selecting
    // forwards would give the same text but fail here.
    EXPECT_EQ(f.editor()->textCursor().position(), line.position());
    EXPECT_EQ(f.window().focusWidget(), f.editor());
    // focusWidget() is the window's remembered choice and works while it is inactive. hasFocus()
    // needs an active window, so the window is activated before the wait.
    QApplication::setActiveWindow(&f.window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.editor()->hasFocus(); }, 5000));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(ErrorAssistance, NothingRecordedGivesAManualReviewPackage) {
    AssistFixture f;
    ASSERT_FALSE(f.workbench().last_error_context.has_value());
    f.set_code("print('fine')\n");
    f.errors().copy_ai_repair_package(false);

    const ErrorContext& r = f.record();
    EXPECT_EQ(r.kind, "Manual review");
    EXPECT_EQ(r.message, "No specific error is currently recorded.");
    const QStringList lines = copied_text().split('\n');
    // The checks below read up to index 15 (seven lines from 9), so a shorter package must stop
    // the test here.
    ASSERT_GT(lines.size(), 16);
    EXPECT_EQ(lines[3], "PROJECT FILE: editor_code.py");
    EXPECT_EQ(lines[4], "AI SOURCE: Not Set");
    EXPECT_EQ(lines[6], "PYTHON: " + f.workbench().python.version());
    EXPECT_FALSE(f.workbench().python.version().isEmpty());
    EXPECT_TRUE(lines[7].startsWith("SYSTEM: "));
    // The system's description differs between machines, so the test asks only that something
    // follows the label.
    EXPECT_GT(lines[7].size(), QString("SYSTEM: ").size());
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines.mid(9, 7),
              QStringList({"ERROR REPORT:", "Type: Manual review", "Line: 0", "Column: 0",
                           "Problem: No specific error is currently recorded.", "Faulty code: ", ""}));
    EXPECT_FALSE(copied_text().contains("```"));
    EXPECT_TRUE(f.console_text().endsWith("Error report copied to the clipboard.\n"));

    // The record stays for the next copy and for Go to Error Line.
    f.errors().copy_ai_repair_package();
    // A second copy, this time with the default arguments, must find the record of the first and
    // not replace it with another kind.
    EXPECT_EQ(f.record().kind, "Manual review");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    f.errors().go_to_error_line();
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Go to Error Line");
    EXPECT_EQ(f.dialogs.boxes[0].text, "No numbered error line is currently recorded.");
    EXPECT_EQ(f.visible_panels().size(), 0);
}

// Position 11 is the end of "b = 2": 6 characters for the first line with its break, then 5. Equal
// positions select nothing, and the package says so in words where an empty code block could be
// mistaken for a failed copy.
TEST(ErrorAssistance, SelectedOnlyPackageTakesTheSelection) {
    const struct {
        const char* name;
        int from, to; // character positions; equal: no selection
        const char* block;
    } cases[] = {
        {"no selection", 3, 3, "[No code selected]"},
        {"two lines", 0, 11, "a = 1\nb = 2"},
    };
    for (const auto& c : cases) {
        AssistFixture f;
        f.set_code("a = 1\nb = 2\nc = 3\n");
        QTextCursor cursor(f.editor()->document());
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        f.editor()->setTextCursor(cursor);
        // No check has run in this fixture, so this also covers building a package without an
        // earlier error.
        const QString package = f.errors().build_ai_repair_package(true, true);
        EXPECT_TRUE(package.contains(QStringLiteral("\n\nSELECTED CODE:\n```python\n%1\n```\n").arg(c.block)))
            << c.name << "\n"
            << package.toStdString();
        EXPECT_FALSE(package.contains("COMPLETE CURRENT FILE")) << c.name;
    }
}

// Four kinds of outcome in one running program: blocked by syntax, an exception, a bare exit code
// and a success. Panels stay open from one failure to the next on purpose, which lets the counts
// show that a new failure doesn't add a second panel.
TEST(ErrorAssistance, TestProgramFailuresAreRecordedAndMarked) {
    AssistFixture f;
    // Blocked before any process: the panel has the default title.
    f.set_code("x = 1\ny = 2\nprint('a'\n");
    f.run_and_wait();
    EXPECT_EQ(f.record().kind, "Syntax Error Before Running");
    EXPECT_EQ(f.record().line, 3);
    EXPECT_EQ(f.editor()->error_line(), 3);
    EXPECT_EQ(f.panel_label("ai_error_heading"), default_title);

    // A traceback through the run script records and marks the line it names; the panel's problem is
    // the exception, the whole traceback stays in the console record.
    const QString failing = "print('before')\ny = 2\nraise ValueError('boom')\n";
    f.set_code(failing);
    f.run_and_wait();
    const ErrorContext& r = f.record();
    EXPECT_EQ(r.kind, "Runtime Error");
    EXPECT_EQ(r.message, "ValueError: boom");
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.column, 0); // Python marks nothing under a line that fails as a whole
    EXPECT_EQ(r.faulty_line, "raise ValueError('boom')");
    EXPECT_EQ(r.code, failing);
    // The script's own output "before" ends in a newline, and one more newline stands between it
    // and the error output. The exit code case below shows the same joint as "out" followed by two
    // newlines.
    EXPECT_TRUE(r.console.startsWith("before\n\nTraceback (most recent call last):\n"))
        << r.console.toStdString();
    EXPECT_TRUE(r.console.endsWith("\nValueError: boom\n")) << r.console.toStdString();
    EXPECT_EQ(f.editor()->error_line(), 3);
    EXPECT_EQ(f.visible_panels().size(), 1);
    EXPECT_EQ(f.panel_label("ai_error_heading"), runtime_title);
    EXPECT_EQ(f.panel_label("ai_error_summary"),
              "File: editor_code.py\nLine: 3    Column: 0\nProblem: ValueError: boom");

    // An exit code with nothing on stderr: a message of its own and no line to mark.
    f.set_code("import sys\nprint('out')\nsys.exit(3)\n");
    f.run_and_wait();
    EXPECT_EQ(f.record().message, "Script returned a non-zero exit code");
    EXPECT_EQ(f.record().console, "out\n\n");
    // Zero means that no line is marked. Lines of a file start at 1, so it can't be confused with
    // a real one.
    EXPECT_EQ(f.editor()->error_line(), 0);
    EXPECT_EQ(f.panel_label("ai_error_heading"), runtime_title);

    // A run that passes with the script unchanged clears the mark the failing one left.
    const QString flag = f.home.write_file("fail_flag", "x");
    f.set_code("import os\nflag = r'" + flag + "'\nassert not os.path.exists(flag)\n");
    f.run_and_wait();
    // The mark must be there before the file is removed, or the zero after the next run would
    // prove nothing.
    ASSERT_EQ(f.editor()->error_line(), 3);
    f.click_panel_button("Close Message");
    // Removing the file makes the same text pass. Changing the script instead would be an edit of
    // the marked line, which clears the mark by itself and would hide what the run does.
    QFile::remove(flag);
    f.run_and_wait();
    EXPECT_EQ(f.editor()->error_line(), 0);
    EXPECT_TRUE(f.visible_panels().isEmpty());
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// A build failure has its own panel with its own copy button. The error record is shared with the
// other failures, so the copied package has the same form, but the assistance panel must stay
// closed before and after the copy.
TEST(ErrorAssistance, BuildFailureIsRecordedWithoutThePanel) {
    AssistFixture f;
    f.set_code("# AI Source: Claude\nprint('build me')\n");
    f.app->controller().build.show_build_failure_panel("Build validation could not confirm: EXE file", 1);

    const ErrorContext& r = f.record();
    EXPECT_EQ(r.kind, "Build failure");
    EXPECT_EQ(r.message, "Build validation could not confirm: EXE file");
    EXPECT_EQ(r.code, "# AI Source: Claude\nprint('build me')\n");
    EXPECT_EQ(r.console, f.console_text());
    EXPECT_EQ(f.errors().ai_error_panel(), nullptr);
    EXPECT_TRUE(f.visible_panels().isEmpty());

    QWidget* failure_panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("build_failure_panel") && widget->isVisible())
            failure_panel = widget;
    // The loop above leaves the pointer null when no visible window has the name, so the test
    // stops here before it looks for buttons in it.
    ASSERT_NE(failure_panel, nullptr);
    QPushButton* copy = nullptr;
    for (QPushButton* button : failure_panel->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Copy Build Error for AI")) copy = button;
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);

    // The button must send the complete file and not the selection, which the two flags say.
    EXPECT_EQ(copied_text(), f.errors().build_ai_repair_package(true, false));
    EXPECT_TRUE(copied_text().contains("\nType: Build failure\n"));
    EXPECT_TRUE(copied_text().contains("COMPLETE CURRENT FILE:\n```python\n# AI Source: Claude\n"));
    EXPECT_TRUE(f.console_text().endsWith("Project and error report copied to the clipboard.\n"
                                          "For best continuity, paste it back into Claude.\n"));
    // Unlike the copy buttons in the assistance panel, this one also confirms with a message box,
    // and with one only.
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Copied for AI");
    EXPECT_EQ(f.dialogs.boxes[0].text,
              "The project and complete build error have been copied to the clipboard.");
    EXPECT_TRUE(f.visible_panels().isEmpty());
}

// The mark belongs to the marked text and not to a line number. A line break before it moves it
// from 3 to 4, even when typed at offset 0 of the marked line, since the text then moves down
// whole. A change inside that text, such as the "z" at offset 4 or a break at offset 5, removes
// the mark.
TEST(ErrorLineMark, FollowsEditsElsewhereAndGoesWithItsLine) {
    const struct {
        const char* name;
        int block;  // the line edited, from 0
        int offset; // where in it
        const char* text;
        int expected; // the mark afterwards
    } cases[] = {
        {"text on line 1", 0, 5, "0", 3},
        {"new line ending line 1", 0, 5, "\n", 4},
        {"new line at the start of the marked line", 2, 0, "\n", 4},
        {"text on the marked line", 2, 4, "z", 0},
        {"new line inside the marked line", 2, 5, "\n", 0},
    };
    for (const auto& c : cases) {
        AssistFixture f;
        f.set_code(line_three_error);
        f.check_syntax();
        ASSERT_EQ(f.editor()->error_line(), 3) << c.name;
        QTextCursor cursor(f.editor()->document()->findBlockByNumber(c.block));
        cursor.setPosition(cursor.position() + c.offset);
        cursor.insertText(c.text);
        EXPECT_EQ(f.editor()->error_line(), c.expected) << c.name << "\n"
                                                        << f.editor()->toPlainText().toStdString();
    }
}

TEST(ErrorLineMark, PassingCheckClearsIt) {
    AssistFixture f;
    // Reported on line 3, fixed by removing line 2: the mark follows its text, then the check clears it.
    f.set_code("x = 0\nif x:\ny = 2\n");
    f.check_syntax();
    ASSERT_EQ(f.editor()->error_line(), 3);
    QTextCursor cursor(f.editor()->document()->findBlockByNumber(1));
    cursor.setPosition(f.editor()->document()->findBlockByNumber(2).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(f.editor()->error_line(), 2);
    f.check_syntax();
    EXPECT_EQ(f.editor()->error_line(), 0);
    // startsWith shows that the second check replaced the console text, since the report of the
    // first one would otherwise come before it.
    EXPECT_TRUE(f.console_text().startsWith("Syntax check passed."));
}

TEST(ErrorLineMark, SetPlainTextOverAMarkedLineClearsIt) {
    AssistFixture f;
    f.set_code(line_three_error);
    f.check_syntax();
    ASSERT_EQ(f.editor()->error_line(), 3);
    // Goes through Qt's own call and not through replace_whole_text, so the mark has to react to
    // the document's change and can't depend on which function made it.
    f.editor()->setPlainText("print('replaced')\n");
    EXPECT_EQ(f.editor()->error_line(), 0);
}
