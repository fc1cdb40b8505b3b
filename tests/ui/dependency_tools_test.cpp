#include "ui/window_fixture.h"

#include "app/settings.h"
#include "app/workbench.h"
#include "packages/dependency_tools.h"
#include "packages/python_environment.h"
#include "shell/workbench_controller.h"
#include "ui/busy_indicator.h"
#include "ui/code_editor.h"
#include "ui/main_window.h"
#include "ui/main_window_views.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// The real window with the dependency tools on it and, when asked, the pip stand-in on PATH.
struct DependencyFixture : WindowFixture {
    // Members of the derived fixture are destroyed before those of its base, so the tools go
    // before the window and workbench they were built from.
    std::unique_ptr<DependencyTools> tools;
    // Counts install_ended. The tests expect 1 once pip has run, even with a failing exit code,
    // and 0 when it was declined, not found or could not be started.
    int refreshes = 0;
    // Empty until put_stand_in_as_environment() runs, so stand_in_file() and pip_arguments() are
    // only meaningful after it.
    QString bin; // the stand-in's folder; it leaves its records there

    // A fresh copy of the stand-in as the interpreter of the workbench's environment, already made.
    void put_stand_in_as_environment() {
        bin = python_environment_dir(AppPaths::from_home(home.path()).app_data_dir) + "/bin";
        // QFile::copy creates no folders, so the path has to exist first.
        QDir().mkpath(bin);
        // A failed ASSERT here leaves only this helper; the calling test carries on, with the
        // failure recorded.
        ASSERT_TRUE(QFile::copy(fixtures_dir() + "/pip_recorder/python3", bin + "/python"));
    }

    void begin() {
        // Must come first: the constructor below takes the window, its console and document, and
        // the controller's members.
        start();
        tools =
            std::make_unique<DependencyTools>(workbench(), window(), window().console(), window().document(),
                                              app->controller().themes, app->controller().python);
        // The connection ends with the tools, which are a member of this fixture, so the captured
        // pointer stays valid for as long as the signal can arrive.
        QObject::connect(tools.get(), &DependencyTools::install_ended, [this] { ++refreshes; });
    }

    void set_code(const QString& code) { views().text_area->setPlainText(code); }
    // Changes the settings in memory, so it needs a started workbench and belongs after begin().
    void set_source(const char* url) { workbench().settings.package_index_url = QString::fromUtf8(url); }
    void stand_in_file(const QString& name, const QByteArray& content = {}) const {
        QFile file(bin + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // What the stand-in was started with after "python", or empty when pip never ran.
    QStringList pip_arguments() const {
        const QString text = QString::fromUtf8(TestHome::read_file(bin + "/pip_arguments.txt"));
        // The record holds one argument per line with a final line end. Dropping that last
        // character avoids an empty extra element: "-m\npip\n" becomes "-m\npip" and splits into
        // two entries, not three.
        return text.isEmpty() ? QStringList() : text.chopped(1).split('\n');
    }
    QString console_colour() { return views().output_area->palette().color(QPalette::Base).name(); }
    QString state_colour(const char* state) {
        // A state without a stored colour gives a null string. It can't equal the "#rrggbb" name
        // from console_colour(), so a missing setting fails the comparison instead of passing it.
        return workbench()
            .settings.console_colours.value(QString::fromLatin1(state) + "_bg")
            .value_or(QString());
    }
    // Null when no indicator is open, which is how the tests check that it is gone after a run.
    QDialog* busy_dialog() { return window().findChild<QDialog*>("busy_indicator"); }
};

const QString check_header = QStringLiteral("--- Required Python Package Check ---\n");
const QString check_preamble = QStringLiteral(
    "Looking for Python import statements in the current editor script.\n"
    "This checks whether required Python packages are already installed for this Python environment.\n"
    "\nImports found:\n");

// Lists the packages in the order given, so callers pass them as the tools should show them:
// sorted and without duplicates.
QString question(const QStringList& packages, const QString& source) {
    QString text = "Tessellar found components required by this project:\n\n";
    for (const QString& package : packages)
        text += QString::fromUtf8("\u2022 ") + package + "\n";
    return text + "\nSource:\n" + source + "\n\nPress Yes and Tessellar will install them for you.";
}

// What a look at the busy indicator found while the stand-in was held.
struct BusyObservation {
    // The defaults are failing values: if the poll never reaches the indicator, the checks on
    // these fields fail.
    bool seen = false;
    bool application_modal = false;
    bool stayed_open = false; // after a close request and Escape
    QString message;
    QString output;
    QString console_colour;
};

// Polls (a blocking wait would stall the indicator's own loop) until the pip run's indicator shows
// the stand-in's first lines, looks at it, then lets the stand-in end.
void observe_held_install(DependencyFixture& f, BusyObservation& seen) {
    // The timer fires inside the event loop that runs during the install call, so it must be
    // started before that call. Its lambda holds references, so the fixture and the observation
    // must outlive the polling.
    auto* poll = new QTimer(&f.window());
    QObject::connect(poll, &QTimer::timeout, [&f, &seen, poll] {
        QDialog* dialog = f.busy_dialog();
        auto* output = dialog ? dialog->findChild<QPlainTextEdit*>("busy_output") : nullptr;
        if (!output || !output->toPlainText().contains("Installing collected packages")) return;
        // Stopped before the close request and key press below, so that no later tick can repeat
        // the inspection. The timer is inside its own signal here, hence deleteLater() and not a
        // direct delete.
        poll->stop();
        poll->deleteLater();
        seen.seen = dialog->isVisible();
        seen.application_modal = dialog->windowModality() == Qt::ApplicationModal;
        seen.output = output->toPlainText();
        seen.console_colour = f.console_colour();
        if (auto* label = dialog->findChild<QLabel*>("busy_message")) seen.message = label->text();
        // Both ways of dismissing a dialog are tried while the child is still held, so a dialog
        // that vanished would have been dismissed and not closed by the end of the run.
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        seen.stayed_open = dialog->isVisible();
        f.stand_in_file("release");
    });
    poll->start(20);
}

} // namespace

TEST(DependencyTools, AnalysisRewritesTheConsoleWithTheReport) {
    // Imports are reported sorted and by top-level name, so "import os.path" appears as "os". The
    // missing list holds pip names, so "sklearn" yields "scikit-learn". A syntax error stops the
    // analysis, giving an empty list even though yfinance is imported, and an import inside a
    // string literal doesn't count.
    const struct {
        const char* name;
        const char* code;
        QString console;
        QStringList missing;
    } cases[] = {
        {"standard only",
         "import os, json\nfrom pathlib import Path\n",
         check_header + check_preamble +
             "  json               standard library\n"
             "  os                 standard library\n"
             "  pathlib            standard library\n"
             "\nAll detected third-party packages appear to be installed.\n",
         {}},
        {"missing packages",
         "import yfinance\nfrom sklearn import tree\nimport json\nimport os.path\n",
         check_header + check_preamble +
             "  json               standard library\n"
             "  os                 standard library\n"
             "  sklearn            missing - pip package likely: scikit-learn\n"
             "  yfinance           missing - pip package likely: yfinance\n"
             "\nMissing Python packages detected from the import statements above:\n"
             "  pip install scikit-learn yfinance\n",
         {"scikit-learn", "yfinance"}},
        {"syntax error",
         "import yfinance\nprint(\n",
         check_header + "Syntax error: fix code before dependency analysis.\n",
         {}},
        {"no imports", "print('import yfinance')\n", check_header + "No import statements found.\n", {}},
    };
    DependencyFixture f;
    f.begin();
    for (const auto& c : cases) {
        f.set_code(c.code);
        // One window serves all cases, so the console is reset to a known text each time; the
        // quiet call is checked first, before the analysis replaces it.
        f.views().output_area->setPlainText("earlier output\n");
        // The quiet variant finds the same and leaves the console alone.
        EXPECT_EQ(f.tools->missing_packages(), c.missing) << c.name;
        EXPECT_EQ(f.console_text(), "earlier output\n") << c.name;
        EXPECT_EQ(f.tools->analyze_dependencies(), c.missing) << c.name;
        EXPECT_EQ(f.console_text(), c.console) << c.name;
    }
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(DependencyTools, NothingToInstallAsksNothing) {
    DependencyFixture f;
    f.begin();
    f.set_code("import os\n");
    // True means nothing is left to install, not that an install ran: the refresh count stays at
    // 0.
    EXPECT_TRUE(f.tools->install_missing_dependencies());
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Required Components");
    EXPECT_EQ(f.dialogs.boxes[0].text, "All detected Python components are already installed.");
    EXPECT_TRUE(f.console_text().endsWith("All detected third-party packages appear to be installed.\n"));
    EXPECT_EQ(f.refreshes, 0);
}

TEST(DependencyTools, DeclinedQuestionRunsNothing) {
    DependencyFixture f;
    // With an interpreter in place, the missing argument record below comes from the refusal and
    // not from a failed lookup.
    f.put_stand_in_as_environment();
    f.begin();
    f.views().output_area->setPlainText("earlier output\n");
    f.dialogs.queue(false);
    // Passed in reverse order to show that the question lists the packages alphabetically.
    EXPECT_FALSE(f.tools->install_packages_with_permission({"yfinance", "beautifulsoup4"}));
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "yes_no");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Install Required Components");
    // The default source is the public index.
    EXPECT_EQ(f.dialogs.boxes[0].text, question({"beautifulsoup4", "yfinance"}, "https://pypi.org/simple"));
    EXPECT_FALSE(QFileInfo::exists(f.bin + "/pip_arguments.txt"));
    EXPECT_EQ(f.console_text(), "earlier output\n");
    EXPECT_EQ(f.refreshes, 0);
}

TEST(DependencyTools, NoInterpreterOnPathIsReported) {
    DependencyFixture f; // PATH holds an empty folder
    f.begin();
    f.views().output_area->setPlainText("earlier output\n");
    // The question is asked before the interpreter is looked up, so a yes is needed to reach the
    // error, which is the second box.
    f.dialogs.queue(true);
    EXPECT_FALSE(f.tools->install_packages_with_permission({"yfinance"}));
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Python not found");
    EXPECT_EQ(f.dialogs.boxes[1].text, "A separate Python 3 installation could not be found.");
    // Unlike an install that fails to start, this one ends before the console gets its
    // installation heading.
    EXPECT_EQ(f.console_text(), "earlier output\n");
    EXPECT_EQ(f.refreshes, 0);
    EXPECT_EQ(f.busy_dialog(), nullptr);
}

TEST(DependencyTools, PipRunsBehindALiveBusyIndicator) {
    // The first source has blanks and a line end around it, which must be gone from both the
    // question and the arguments. An empty source drops --index-url altogether. In the failing
    // case, error output follows standard output under its own heading.
    const struct {
        const char* name;
        const char* source_setting;
        const char* exit_code;
        QString source_shown;
        QStringList source_arguments;
        QString output;
        QString box_kind;
        QString box_text;
        const char* final_state;
    } cases[] = {
        {"with a source, succeeding",
         "  https://mirror.example/simple \n",
         "0",
         "https://mirror.example/simple",
         {"--index-url", "https://mirror.example/simple"},
         "Collecting stand-in packages\nInstalling collected packages\nSuccessfully installed stand-in "
         "packages\n",
         "information",
         "The required Python components were installed successfully.",
         "success"},
        {"default source, failing",
         "",
         "1",
         "Python default package source",
         {},
         "Collecting stand-in packages\nInstalling collected packages\n"
         "\n--- Installer messages ---\nERROR: stand-in install failed\n",
         "error",
         "The component installation returned an error. See Output / Console.",
         "error"},
    };
    for (const auto& c : cases) {
        DependencyFixture f;
        f.put_stand_in_as_environment();
        f.begin();
        f.set_source(c.source_setting);
        f.stand_in_file("exit_code", c.exit_code);
        f.stand_in_file("hold");
        f.views().output_area->setPlainText("report\n");
        f.dialogs.queue(true);
        BusyObservation seen;
        observe_held_install(f, seen);

        // Three names with one repeated: yfinance must reach pip once, after beautifulsoup4.
        const bool installed =
            f.tools->install_packages_with_permission({"yfinance", "beautifulsoup4", "yfinance"});

        EXPECT_EQ(installed, QString(c.exit_code) == "0") << c.name;
        const QStringList expected_arguments = QStringList{"-m", "pip", "install"} + c.source_arguments +
                                               QStringList{"beautifulsoup4", "yfinance"};
        EXPECT_EQ(f.pip_arguments(), expected_arguments) << c.name;
        EXPECT_EQ(f.console_text(), "report\n\n--- Installing Required Components ---\n" + f.bin +
                                        "/python " + expected_arguments.join(' ') + "\n\n" + c.output)
            << c.name;
        // Fatal, because the lines below index both boxes; it ends the whole test, including the
        // remaining case.
        ASSERT_EQ(f.dialogs.boxes.size(), 2) << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].text, question({"beautifulsoup4", "yfinance"}, c.source_shown))
            << c.name;
        EXPECT_EQ(f.dialogs.boxes[1].kind, c.box_kind) << c.name;
        EXPECT_EQ(f.dialogs.boxes[1].title, "Required Components") << c.name;
        EXPECT_EQ(f.dialogs.boxes[1].text, c.box_text) << c.name;
        EXPECT_EQ(f.console_colour(), f.state_colour(c.final_state)) << c.name;
        // A failing pip run is announced just like a successful one.
        EXPECT_EQ(f.refreshes, 1) << c.name;

        // While pip ran, the indicator stood in front with its output, and would not be dismissed.
        EXPECT_TRUE(seen.seen) << c.name;
        EXPECT_TRUE(seen.application_modal) << c.name;
        EXPECT_TRUE(seen.stayed_open) << c.name;
        EXPECT_FALSE(seen.message.isEmpty()) << c.name;
        EXPECT_EQ(seen.output, "Collecting stand-in packages\nInstalling collected packages\n") << c.name;
        EXPECT_EQ(seen.console_colour, f.state_colour("running")) << c.name;
        EXPECT_EQ(f.busy_dialog(), nullptr) << c.name;
    }
}

TEST(DependencyTools, InstallThatCannotStartIsReported) {
    DependencyFixture f;
    f.put_stand_in_as_environment();
    // Done after the copy, on the copy only. The file still exists, so the lookup succeeds and the
    // failure comes at the start of the process.
    QFile::setPermissions(f.bin + "/python", QFile::ReadOwner | QFile::WriteOwner); // cannot be started
    f.begin();
    f.views().output_area->setPlainText("report\n");
    f.dialogs.queue(true);
    EXPECT_FALSE(f.tools->install_packages_with_permission({"yfinance"}));
    ASSERT_EQ(f.dialogs.boxes.size(), 2);
    EXPECT_EQ(f.dialogs.boxes[1].kind, "error");
    EXPECT_EQ(f.dialogs.boxes[1].title, "Required Components");
    // The full wording comes from the system, so it is taken from the box and must reappear
    // unchanged in the console text.
    const QString error = f.dialogs.boxes[1].text;
    EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
    EXPECT_EQ(f.console_text(), "report\n\n--- Installing Required Components ---\n" + f.bin +
                                    "/python -m pip install --index-url https://pypi.org/simple yfinance\n\n"
                                    "\n[Component installation failed] " +
                                    error + "\n");
    EXPECT_EQ(f.console_colour(), f.state_colour("error"));
    EXPECT_EQ(f.refreshes, 0);
}

TEST(DependencyTools, InstallMissingAnalysesFirst) {
    DependencyFixture f;
    f.put_stand_in_as_environment();
    f.begin();
    // An empty source keeps --index-url out of the expected arguments.
    f.set_source("");
    f.set_code("import json\nimport yfinance\n");
    f.dialogs.queue(true);
    EXPECT_TRUE(f.tools->install_missing_dependencies());
    EXPECT_EQ(f.pip_arguments(), (QStringList{"-m", "pip", "install", "yfinance"}));
    EXPECT_TRUE(f.console_text().startsWith(check_header + check_preamble + "  json "));
    // The installation heading follows directly on the last report line, so the install appends to
    // the report and does not clear it.
    EXPECT_TRUE(
        f.console_text().contains("  pip install yfinance\n\n--- Installing Required Components ---\n"));
    EXPECT_EQ(f.dialogs.boxes[0].text, question({"yfinance"}, "Python default package source"));
}

TEST(BusyIndicator, ChildOutputStreamsWhileTheResultStaysWhole) {
    // CRLF line ends arrive as plain "\n". Text on the error stream is handed on but stays out of
    // standard_output. The sleeper asks for 30000 ms against a limit of 3000, so it is cut off,
    // and what it printed before that is kept.
    const struct {
        const char* name;
        QStringList arguments;
        int timeout_ms;
        ChildOutcome outcome;
        QString output;   // what the result holds
        QString streamed; // all the pieces handed on, joined
    } cases[] = {
        {"line ends", {"crlf"}, 60000, ChildOutcome::ok, "a\nb\nc\n", "a\nb\nc\n"},
        {"both streams", {"stderr", "to stderr"}, 60000, ChildOutcome::ok, "", "to stderr\n"},
        {"time-out", {"sleep", "30000"}, 3000, ChildOutcome::timeout, "sleeping\n", "sleeping\n"},
    };
    DependencyFixture f;
    f.begin();
    for (const auto& c : cases) {
        // Shared ownership keeps the text and its lock alive for as long as any copy of the
        // callback exists. The lock lets the callback append from a thread other than the test's.
        auto streamed = std::make_shared<QString>();
        auto lock = std::make_shared<QMutex>();
        ChildProcessRequest request;
        request.program = QFileInfo(test_child_program()).absoluteFilePath();
        request.arguments = c.arguments;
        request.timeout_ms = c.timeout_ms;
        request.on_output = [streamed, lock](const QString& text) {
            QMutexLocker locked(lock.get());
            *streamed += text;
        };
        const ChildProcessResult result =
            run_behind_busy_indicator(&f.window(), "Busy", "Working...", request);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.standard_output, c.output) << c.name;
        // Read without the lock, so this relies on the last piece having been delivered when the
        // call returns.
        EXPECT_EQ(*streamed, c.streamed) << c.name;
        EXPECT_EQ(f.busy_dialog(), nullptr) << c.name;
    }
    // A flood on both streams arrives whole in the result and in the pieces.
    auto streamed_size = std::make_shared<std::atomic<qsizetype>>(0);
    // 300000 characters per stream is more than a pipe usually buffers, so the child could not
    // finish unless both streams were drained while it runs.
    ChildProcessRequest flood;
    flood.program = QFileInfo(test_child_program()).absoluteFilePath();
    flood.arguments = {"flood", "300000"};
    flood.timeout_ms = 60000;
    flood.on_output = [streamed_size](const QString& text) { *streamed_size += text.size(); };
    const ChildProcessResult result = run_behind_busy_indicator(&f.window(), "Busy", "Working...", flood);
    EXPECT_EQ(result.standard_output.size(), 300000);
    EXPECT_EQ(result.standard_error.size(), 300000);
    // Both streams feed the same callback: 300000 + 300000 = 600000. Only the total is checked,
    // since the pieces of the two may interleave.
    EXPECT_EQ(streamed_size->load(), 600000);
}
