#include "ui/window_fixture.h"

#include "ui/in_view_checks.h"

#include "app/workbench.h"
#include "shell/workbench_controller.h"
#include "support/local_package_index.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// The real window running scripts through this program's own runner, unless a test gives it a
// Python to make its environment from.
struct RunErrorFixture : WindowFixture {
    explicit RunErrorFixture(OsFamily os = host_os_family(), const QString& search_path = {}) {
        home.set_os_family(os);
        home.set_search_path(search_path);
        start();
    }

    void set_code(const QString& code) { app->controller().editor.replace_whole_text(code); }
    void run_and_wait() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return views().test_program_button->isEnabled(); }, 60000));
        QTest::mouseClick(views().test_program_button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workbench().operation_running; }, 120000));
    }
    const ErrorContext& record() {
        static const ErrorContext none;
        EXPECT_TRUE(workbench().last_error_context.has_value());
        return workbench().last_error_context ? *workbench().last_error_context : none;
    }

    QWidget* panel() const { return app->controller().errors.ai_error_panel(); }
    template <typename Widget> Widget* in_panel(const char* name) const {
        return panel() ? panel()->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }
    QString panel_text(const char* name) const {
        const QLabel* label = in_panel<QLabel>(name);
        return label ? label->text() : QStringLiteral("<no label>");
    }
    // The fix's button as the user sees it: shown, with its label; empty when there is none.
    QString fix_button() const {
        const QPushButton* button = in_panel<QPushButton>("ai_error_fix_button");
        return button && button->isVisible() ? button->text() : QString();
    }
    bool fix_shown(const QString& button) {
        return QTest::qWaitFor([&] { return fix_button() == button; }, 30000);
    }
    void click_fix() {
        QPushButton* button = in_panel<QPushButton>("ai_error_fix_button");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void click_panel_button(const QString& text) {
        ASSERT_NE(panel(), nullptr);
        for (QPushButton* button : panel()->findChildren<QPushButton*>())
            if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << "no panel button " << text.toStdString();
    }
};

// A package source on 127.0.0.1 that offers the fixture package greetkit.
struct GreetkitSource {
    QTemporaryDir wheels;
    bool made = !make_fixture_wheel(fixtures_dir() + "/packages/greetkit", "greetkit", "1.0", wheels.path())
                     .isEmpty();
    LocalPackageIndex index{QStringList{wheels.path()}};
};

} // namespace

// The panel names the line the traceback names in the script (the innermost one, inside a function
// the failing line calls), and Go to Error Line selects it in the editor.
TEST(RuntimeErrorLine, ShownInThePanelAndReachedByGoToErrorLine) {
    const struct {
        const char* name;
        const char* code;
        const char* saved_as; // relative to the home; empty: unsaved
        int line;
        int column;
        const char* faulty_line;
        const char* problem;
    } cases[] = {
        {"error on line 3", "x = 1\ny = 0\nprint(x / y)\n", "", 3, 7, "print(x / y)",
         "ZeroDivisionError: division by zero"},
        {"inside a function called from line 5",
         "def ratio(a, b):\n    return a / b\n\nx = 1\nprint(ratio(x, 0))\n", "projects/ratio.py", 2, 12,
         "return a / b", "ZeroDivisionError: division by zero"},
        {"inside a library called from line 3", "import json\n\njson.loads('{')\n", "", 3, 0,
         "json.loads('{')",
         "json.decoder.JSONDecodeError: Expecting property name enclosed in double quotes: line 1 column 2 "
         "(char 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunErrorFixture f;
        const QString file =
            QString(c.saved_as).isEmpty() ? QString() : f.home.write_file(c.saved_as, c.code);
        f.workbench().current_file = file;
        f.set_code(c.code);
        f.run_and_wait();

        const ErrorContext& r = f.record();
        EXPECT_EQ(r.file, file.isEmpty() ? QStringLiteral("editor_code.py") : file);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.faulty_line, c.faulty_line);
        EXPECT_EQ(r.message, c.problem);
        EXPECT_EQ(f.panel_text("ai_error_summary"),
                  QStringLiteral("File: %1\nLine: %2    Column: %3\nProblem: %4")
                      .arg(r.file)
                      .arg(c.line)
                      .arg(c.column)
                      .arg(c.problem));
        EXPECT_EQ(f.views().text_area->error_line(), c.line);
        EXPECT_TRUE(f.fix_button().isEmpty());

        f.click_panel_button("Go to Error Line");
        const QTextCursor selected = f.views().text_area->textCursor();
        EXPECT_EQ(selected.block().blockNumber() + 1, c.line);
        EXPECT_EQ(selected.selectedText().trimmed(), c.faulty_line);
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    }
}

// A module the package check maps to its package offers that package at once, in the panel (first,
// before the copy buttons) and in the console.
TEST(MissingPackage, MappedModuleOffersItsPackage) {
    RunErrorFixture f;
    f.set_code("import sklearn.linear_model\n");
    f.run_and_wait();
    ASSERT_TRUE(f.fix_shown("Install scikit-learn"));
    EXPECT_EQ(
        f.panel_text("ai_error_fix_text"),
        "The module 'sklearn' comes from the package scikit-learn, which is not installed in Tessellar's "
        "Python environment.");
    EXPECT_EQ(f.record().message, "ModuleNotFoundError: No module named 'sklearn'");
    EXPECT_EQ(f.record().line, 1);
    EXPECT_TRUE(f.console_text().endsWith(">>> Finished running (exit code 1).\nMissing package: "
                                          "scikit-learn. Use \"Install scikit-learn\" in the "
                                          "error panel to install it and run again.\n"))
        << f.console_text().toStdString();
    expect_window_in_view(f.panel());
    // The fix stands above the copy buttons.
    const QPushButton* fix = f.in_panel<QPushButton>("ai_error_fix_button");
    const QList<QPushButton*> buttons = f.panel()->findChildren<QPushButton*>();
    for (const QPushButton* button : buttons) {
        if (button != fix && button->isVisible()) {
            EXPECT_LT(fix->mapTo(f.panel(), QPoint()).y(), button->mapTo(f.panel(), QPoint()).y())
                << button->text().toStdString();
        }
    }
}

// The whole way: the run fails on a package nobody has, the panel offers it once the package source
// confirms it, one click (and the yes to pip) installs it into the workbench's environment, and the
// script runs again and passes.
TEST(MissingPackage, InstalledFromThePanelThenTheRunPasses) {
    const GreetkitSource source;
    ASSERT_TRUE(source.made);
    RunErrorFixture f(host_os_family(), "/usr/bin");
    f.workbench().settings.package_index_url = source.index.url();
    f.set_code("import greetkit\n\nprint(greetkit.greet('Ada'))\n");
    f.run_and_wait();
    EXPECT_EQ(f.record().message, "ModuleNotFoundError: No module named 'greetkit'");
    ASSERT_TRUE(f.fix_shown("Install greetkit")) << f.panel_text("ai_error_fix_text").toStdString();
    EXPECT_TRUE(f.console_text().endsWith("Missing package: greetkit. Use \"Install greetkit\" in the error "
                                          "panel to install it and run again.\n"))
        << f.console_text().toStdString();
    EXPECT_FALSE(f.workbench().workflow_test_passed);

    f.dialogs.boxes.clear();
    f.dialogs.queue(true); // "Install Required Components"
    f.click_fix();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.workbench().operation_running; }, 120000));
    EXPECT_EQ(f.dialogs.box_titles(), QStringList{"Install Required Components"});
    EXPECT_TRUE(f.dialogs.boxes[0].text.contains("\n\u2022 greetkit\n"));
    EXPECT_TRUE(f.console_text().contains(">>> Running script...\nHello, Ada, from greetkit\n"))
        << f.console_text().toStdString();
    EXPECT_TRUE(f.workbench().workflow_test_passed);
    EXPECT_EQ(f.panel(), nullptr);
}

// An install that fails reports as installs do and does not run the script again.
TEST(MissingPackage, FailedInstallDoesNotRunAgain) {
    const GreetkitSource source;
    ASSERT_TRUE(source.made);
    RunErrorFixture f(host_os_family(), "/usr/bin");
    f.workbench().settings.package_index_url = source.index.url();
    f.set_code("import greetkit\n");
    f.run_and_wait();
    ASSERT_TRUE(f.fix_shown("Install greetkit"));
    // The package source goes away between the offer and the click.
    QDir(source.wheels.path()).removeRecursively();
    f.dialogs.boxes.clear();
    f.dialogs.queue(true);
    f.click_fix();
    EXPECT_EQ(f.dialogs.box_titles(), (QStringList{"Install Required Components", "Required Components"}));
    EXPECT_EQ(f.dialogs.boxes.last().text,
              "The component installation returned an error. See Output / Console.");
    EXPECT_FALSE(f.workbench().operation_running);
    EXPECT_EQ(f.console_text().count(">>> Running script..."), 1);
    EXPECT_EQ(f.workbench().build_history["unsaved"]["run_script"].size(), 1u);
    EXPECT_NE(f.panel(), nullptr);
}

// No package on the source: the panel says so and its button opens the search there; a module of the
// script's own folder is not a package at all.
TEST(MissingPackage, UnknownModuleAndModuleOfTheScriptsFolder) {
    const LocalPackageIndex index({});
    const struct {
        const char* name;
        const char* code;
        const char* fix_text;
        const char* button;
        const char* console_end;
    } cases[] = {
        {"no package on the source", "import nosuchthing_here\n",
         "No package is known for the module 'nosuchthing_here'. Search the package source for it or, if it "
         "is "
         "a file of your own, put nosuchthing_here.py in the script's folder.",
         "Search Package Source",
         "No package is known for the module 'nosuchthing_here'. Use \"Search Package Source\" in the error "
         "panel "
         "to look for it.\n"},
        {"a missing file of the script's folder", "import helpers.missing\n",
         "'helpers.missing' is not a package: it belongs to the script's own folder ({folder}), where "
         "helpers/missing.py is missing.",
         "", "helpers/missing.py is missing.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunErrorFixture f;
        f.workbench().settings.package_index_url = index.url();
        const QString folder = f.workbench().paths.projects_dir;
        f.home.write_file(QDir(f.home.path()).relativeFilePath(folder) + "/helpers/__init__.py", "");
        f.set_code(c.code);
        f.run_and_wait();
        const QString fix_text = QString(c.fix_text).replace("{folder}", folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.panel_text("ai_error_fix_text") == fix_text; }, 30000))
            << f.panel_text("ai_error_fix_text").toStdString() << "\n"
            << f.console_text().toStdString();
        EXPECT_EQ(f.fix_button(), c.button);
        EXPECT_TRUE(f.console_text().endsWith(c.console_end)) << f.console_text().toStdString();
        if (!f.fix_button().isEmpty()) {
            f.click_fix();
            EXPECT_EQ(f.shell.opened_urls, QStringList{index.url()});
        }
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    }
}

// After a run the console ends with the trailer: one short line on Linux that names the folder only
// when files were written, the original two blocks on Windows.
TEST(RunTrailer, LinuxAndWindowsWording) {
    const struct {
        const char* name;
        const char* code;
        bool writes; // into "out" of the projects folder
        const char* linux_end;
        const char* windows_end; // {folder}: the projects folder, or its "out"
    } cases[] = {
        {"prints only", "print('done')\n", false, "done\n>>> Finished running.\n",
         "done\n\nCreated/updated files folder:\n{folder}\n\n>>> Finished running.\n"},
        {"writes a file",
         "import os\nos.makedirs('out', exist_ok=True)\nopen('out/a.txt', 'w').write('x')\n"
         "print('saved', end='')\n",
         true, "saved\n>>> Finished running. Created/updated files: {folder}\n",
         "saved\nCreated/updated files folder:\n{folder}\n\n>>> Finished running.\n"},
        {"fails", "print('before')\nraise SystemExit(4)\n", false,
         "before\n>>> Finished running (exit code 4).\n",
         "before\n\nCreated/updated files folder:\n{folder}\n\n>>> Finished running.\n"},
    };
    for (const OsFamily os : {OsFamily::linux_other, OsFamily::windows}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (os == OsFamily::windows ? " on Windows" : " on Linux"));
            RunErrorFixture f(os);
            f.set_code(c.code);
            f.run_and_wait();
            const QString projects = QDir::cleanPath(f.workbench().paths.projects_dir);
            const QString folder = c.writes ? projects + "/out" : projects;
            const QString end = QString(os == OsFamily::windows ? c.windows_end : c.linux_end)
                                    .replace("{folder}", QDir::toNativeSeparators(folder));
            EXPECT_TRUE(f.console_text().endsWith(end)) << f.console_text().toStdString();
            EXPECT_EQ(f.workbench().last_created_files_folder, folder);
        }
    }
}

// The script's last line and the trailer are in view when the run ends, however much came before and
// however long that last line is (the console wraps it).
TEST(RunTrailer, LastOutputLineInViewOnLinux) {
    const struct {
        const char* name;
        const char* last_line; // printed after 300 short ones
    } cases[] = {{"a short last line", "the end"}, {"a last line that wraps", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunErrorFixture f(OsFamily::linux_other);
        const QString last = c.last_line ? QString(c.last_line) : "the end " + QString(400, 'x') + " of it";
        f.set_code("for i in range(300):\n    print('line', i)\nprint('" + last + "')\n");
        f.run_and_wait();
        QApplication::processEvents();
        QPlainTextEdit* console = f.views().output_area;
        const QScrollBar* bar = console->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum());
        const QTextBlock trailer =
            console->document()->findBlockByNumber(console->document()->blockCount() - 2);
        const QTextBlock last_output = trailer.previous();
        ASSERT_EQ(trailer.text(), ">>> Finished running.");
        ASSERT_EQ(last_output.text(), last);
        // The last output line's end and the trailer's start.
        QTextCursor end_of_output(last_output);
        end_of_output.movePosition(QTextCursor::EndOfBlock);
        for (const QTextCursor& at : {end_of_output, QTextCursor(trailer)}) {
            const QRect line = console->cursorRect(at);
            EXPECT_GE(line.top(), 0) << at.block().text().toStdString();
            EXPECT_LE(line.bottom(), console->viewport()->height()) << at.block().text().toStdString();
        }
    }
}
