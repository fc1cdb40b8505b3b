/*
 * Compares the wording of the real window on Windows and on Linux, and checks that the Linux
 * window is free of Windows terms and fully covered by its User Guide. One table pairs each place
 * with a function that reads it and the text expected on either system. Two further tests walk the
 * menus and buttons, one looking for forbidden words and one looking up each command in the guide.
 * Some texts appear only after the workflow has refreshed the cards or the Examples menu has been
 * filled, so those steps come before the reads that need them.
 */
#include "ui/window_fixture.h"

#include "packaging/portable_zip.h"
#include "packaging/project_workflow.h"
#include "shell/workbench_controller.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"
#include "ui/tooltips.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Searches the application's top-level widgets, not the children of the main window, and skips
// hidden ones. Returns null when no such window is showing, which the poll below takes as "not
// yet".
QWidget* shown_top_level(const QString& object_name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == object_name && widget->isVisible()) return widget;
    return nullptr;
}

// Calls `act` once with the window of that name as soon as it shows; for windows whose opening call
// returns only when they close.
class WhenShown final {
  public:
    WhenShown(QString object_name, std::function<void(QWidget*)> act)
        : m_name(std::move(object_name)), m_act(std::move(act)) {
        // Create the object before the call that opens the window. The timer ticks inside that
        // call's own event loop, which is how the action gets to run while the caller is still
        // blocked.
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* window = shown_top_level(m_name);
            if (!window) return;
            // Stopped before acting, because the action may run events itself and another tick
            // would call it a second time.
            m_poll.stop();
            m_act(window);
        });
        m_poll.start();
    }

  private:
    QString m_name;
    std::function<void(QWidget*)> m_act;
    // Declared last and so destroyed first, which ends the ticks before the name and the action
    // they use are gone.
    QTimer m_poll;
};

// The real window as Windows or Linux words it.
struct WordingWindow : WindowFixture {
    // The system has to be chosen before start(), as the window takes its words from it while it
    // is being built.
    explicit WordingWindow(OsFamily os) {
        home.set_os_family(os);
        start();
    }

    // The name must be that of a push button in the main window; the helpers below use the result
    // directly.
    QPushButton* control(const char* object_name) { return window().findChild<QPushButton*>(object_name); }
    QString tooltip(const char* object_name) { return Tooltips::tooltip_of(control(object_name))->text(); }
    QString hover_status(const char* object_name) {
        return Tooltips::hover_status_of(control(object_name))->text();
    }
    QString expanded_help(const char* object_name) {
        return control(object_name)->property(EXPANDED_TOOLTIP_PROPERTY).toString();
    }
    // The console's line after the first that begins with `before`.
    QString console_line_after(const QString& before) {
        const QStringList lines = console_text().split(QLatin1Char('\n'));
        // The bound leaves room for a following line, so a match on the last line gives an empty
        // string, the same as no match.
        for (qsizetype at = 0; at + 1 < lines.size(); ++at)
            if (lines[at].startsWith(before)) return lines[at + 1];
        return {};
    }
    // The console's first line that names `folder`, the folder written as <folder>.
    QString console_line_naming(const QString& folder) {
        // Iterates over copies because the match is edited. The home folder's path is particular
        // to the run, so it is replaced with a fixed mark that the table can compare against.
        for (QString line : console_text().split(QLatin1Char('\n')))
            if (line.contains(QDir::toNativeSeparators(folder)))
                return line.replace(QDir::toNativeSeparators(folder), QStringLiteral("<folder>"));
        return {};
    }

    void wait_for_cards() {
        bool refreshed = false;
        // Connected before the refresh is requested, so that a signal sent during the request
        // itself is not missed.
        const auto connection = QObject::connect(
            &app->controller().workflow, &ProjectWorkflow::cards_refreshed, [&] { refreshed = true; });
        app->controller().workflow.refresh_build_button_states();
        EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed; }, 30000));
        // The slot writes to a local variable by reference, so it must be disconnected before this
        // method returns.
        QObject::disconnect(connection);
    }

    // The lines of a document from the one after `heading` up to the next empty line.
    static QString paragraph_after(const QString& document, const QString& heading) {
        const QStringList lines = document.split(QLatin1Char('\n'));
        QStringList paragraph;
        // A missing heading gives index -1, so the loop starts at 0 and the "at > 0" test ends it
        // with an empty result. A heading at index 4 starts the paragraph at 5.
        for (qsizetype at = lines.indexOf(heading) + 1; at > 0 && at < lines.size() && !lines[at].isEmpty();
             ++at)
            paragraph << lines[at];
        return paragraph.join(QLatin1Char('\n'));
    }

    QString build_notice_heading() {
        app->controller().operations.show_build_notice(QStringLiteral("build_exe"), 600);
        QWidget* notice = app->controller().operations.notices().notice();
        // The heading is copied before the notice closes. Without a notice the result is empty,
        // and the table's comparison reports it.
        const QString heading =
            notice ? notice->findChild<QLabel*>(QStringLiteral("build_notice_heading"))->text() : QString();
        app->controller().operations.close_build_notice();
        return heading;
    }

    QString component_manager_tabs() {
        QStringList tabs;
        const WhenShown watch(QStringLiteral("component_manager_window"), [&](QWidget* manager) {
            auto* notebook = manager->findChild<QTabWidget*>(QStringLiteral("component_manager_tabs"));
            for (int index = 0; notebook && index < notebook->count(); ++index)
                tabs << notebook->tabText(index);
            // Closes the window even when no tabs were found; otherwise run() below would not
            // return.
            manager->close();
        });
        run(QStringLiteral("component_manager_dialog"));
        return tabs.join(QStringLiteral(" | "));
    }

    QString features_scheduling() {
        run(QStringLiteral("open_features_file"));
        const QString path = workbench().paths.projects_dir + "/Brelvik_Tessellar_Features_and_Options.txt";
        // Carriage returns are removed because the heading and the empty line that ends the
        // paragraph are compared with whole lines; "SCHEDULING\r" would not match.
        const QString features = QString::fromUtf8(TestHome::read_file(path)).remove(QLatin1Char('\r'));
        return paragraph_after(features, QStringLiteral("SCHEDULING"));
    }

    QString user_guide() {
        run(QStringLiteral("show_user_guide"));
        // Unlike the Component Manager, the guide stays open after run() returns, so it can be
        // looked up afterwards without a watcher.
        QWidget* guide = shown_top_level(QStringLiteral("text_document_window"));
        if (!guide) return {};
        // The text is taken out before the window is closed, as closing may destroy the editor
        // that holds it.
        const QString text = guide->findChild<QPlainTextEdit*>()->toPlainText();
        guide->close();
        return text;
    }
};

struct Place {
    const char* where;
    std::function<QString(WordingWindow&)> shown;
    QString windows;
    // GNU modes of C++ predefine "linux" as a macro, so a field with that bare name would not
    // compile there.
    QString linux_text;
};

// Every place the two systems are worded apart, read from the real window.
const Place PLACES[] = {
    {"Build Program card", [](WordingWindow& w) { return w.views().build_exe_button->text(); },
     "\u2461 Build Program\nCreate your Windows executable.",
     "\u2461 Build Program\nCreate your Linux program."},
    {"editor watermark", [](WordingWindow& w) { return w.views().editor_watermark->text(); },
     "Welcome to Brelvik Tessellar\n\nPaste your working Python code here and create a packaged Windows "
     "application in minutes.",
     "Welcome to Brelvik Tessellar\n\nPaste your working Python code here and create a packaged Linux "
     "program "
     "in minutes."},
    {"Build menu, Build Program", [](WordingWindow& w) { return w.action("build_exe")->text(); },
     "Build EXE (Creates the Windows program)", "Build Program (Creates the Linux program)"},
    {"Build menu, the installer",
     [](WordingWindow& w) { return w.action("build_installer")->isVisible() ? "shown" : "hidden"; }, "shown",
     "hidden"},
    {"Build menu, the Debian package",
     [](WordingWindow& w) { return w.action("build_linux_package")->isVisible() ? "shown" : "hidden"; },
     "hidden", "shown"},
    {"Tools menu, the schedules",
     [](WordingWindow& w) { return w.action("open_windows_task_scheduler")->text(); },
     "Open Windows Task Scheduler", "Scheduled Jobs..."},
    {"Test Program card, expanded help",
     [](WordingWindow& w) { return w.expanded_help("test_program_button"); },
     "Test Program\nRuns the current Python project for testing.\n\nTessellar checks the script before "
     "execution and displays its output in the console. This does not create a Windows EXE or ZIP "
     "package.\n\nShortcut: F5",
     "Test Program\nRuns the current Python project for testing.\n\nTessellar checks the script before "
     "execution and displays its output in the console as it runs. This does not build the program or a ZIP "
     "package.\n\nShortcut: F5"},
    {"Build Program card, status bar", [](WordingWindow& w) { return w.hover_status("build_exe_button"); },
     "Create the Windows program (.exe) from the current tested project.",
     "Create the Linux program from the current tested project."},
    {"Zip It Up! card, tooltip", [](WordingWindow& w) { return w.tooltip("zip_package_button"); },
     "Package the completed EXE and all required support files into one portable ZIP. Build the EXE first.",
     "Package the completed program and all required support files into one portable ZIP. Build the program "
     "first."},
    {"Schedule Job, tooltip", [](WordingWindow& w) { return w.tooltip("schedule_job_button"); },
     "Schedule the current saved project to run automatically in Windows.",
     "Schedule the current saved project to run automatically (systemd user timer or cron)."},
    {"Schedule Job, status bar", [](WordingWindow& w) { return w.hover_status("schedule_job_button"); },
     "Create a Windows scheduled task for the current project.",
     "Create a systemd user timer or cron job for the current project."},
    {"build notice", [](WordingWindow& w) { return w.build_notice_heading(); }, "Large EXE Build in Progress",
     "Large Program Build in Progress"},
    {"greeting, third line", [](WordingWindow& w) { return w.console_line_after("Phase 4A"); },
     "Run Script uses a hidden subprocess on Windows, so no extra terminal should open.",
     "Test Program runs your script in its own process and shows its output here as it runs; no terminal "
     "window opens."},
    {"greeting, the build folder",
     [](WordingWindow& w) { return w.console_line_naming(w.workbench().paths.build_root); },
     "EXE and installer builds are written to: <folder>",
     "Program builds, ZIPs and Linux packages are written to: <folder>"},
    {"Component Manager tabs", [](WordingWindow& w) { return w.component_manager_tabs(); },
     "Python Components | Windows Installer Builder | Product Updates | Examples",
     "Python Components | Product Updates | Examples"},
    {"ZIP read-me, third step",
     [](WordingWindow& w) {
         // Sections count from 0, so 5 picks the sixth line of the read-me, where its third step
         // stands.
         return QString::fromUtf8(portable_readme_text("Sales Report", w.workbench().host.os_family))
             .section(QLatin1Char('\n'), 5, 5);
     },
     "3. Double-click Sales Report.exe to run the program.",
     "3. Double-click Sales Report there, or run \"./Sales Report\" in a terminal in that folder, to start "
     "the "
     "program."},
    {"features list, scheduling", [](WordingWindow& w) { return w.features_scheduling(); },
     "- Schedule Job creates a real Windows Task Scheduler entry, so a script\n"
     "  can run Daily, Hourly or At Logon whether or not Brelvik Tessellar is\n"
     "  open. Its window explains each option before the task is created.",
     "- Schedule Job creates a systemd user timer (or a crontab line where\n"
     "  systemd is not available), so a script can run Daily, Hourly, At login\n"
     "  or At startup whether or not Brelvik Tessellar is open. Its window\n"
     "  explains each option before the job is created. Tools > Scheduled\n"
     "  Jobs... lists these jobs and removes them."},
    {"User Guide, getting started",
     [](WordingWindow& w) { return WordingWindow::paragraph_after(w.user_guide(), "GETTING STARTED"); },
     "1. Open or create a Python file.\n2. Save the file before building an EXE or installer.\n3. Use Check "
     "Syntax before Run Script.\n4. Use Build Readiness Check before packaging a project.",
     "1. Write or paste a Python script into the editor, open one with File > Open (Ctrl+O), or load a "
     "ready-to-run example from the Examples menu. File > New (Ctrl+N) starts a blank script.\n"
     "2. Press the \"Test Program\" card (F5) to run it. Its output appears in the console under the editor "
     "while it runs.\n"
     "3. When the test works, press \"Build Program\" to make a Linux program from it, then \"Zip It Up!\" "
     "to "
     "pack the program into a ZIP to share.\n"
     "4. The three cards above the editor are the steps, left to right. A step unlocks when the one before "
     "it "
     "has succeeded; changing the script locks the later steps again, so you always build what you tested. "
     "The line under the cards says which step is next.\n"
     "5. Save with File > Save (Ctrl+S). Build Program builds the saved file and offers to save it first."},
    // Last: the workflow's refresh rewrites the cards' hover texts.
    {"Build Program card, help of the workflow",
     [](WordingWindow& w) {
         // The workflow writes this help during its refresh; read earlier, the button would still
         // carry the text it had at start. Sections 0 to 1 keep the first two lines.
         w.wait_for_cards();
         return w.expanded_help("build_exe_button").section(QLatin1Char('\n'), 0, 1);
     },
     "Step 2 \u2014 Build Program\nCreates the Windows program (.exe) and required support files.",
     "Step 2 \u2014 Build Program\nCreates the Linux program and required support files."},
};

} // namespace

// Windows keeps its words; Linux says what happens there. One window per system reads every place.
TEST(LinuxWording, EachPlaceSideBySide) {
    for (const OsFamily os : {OsFamily::windows, OsFamily::linux_other}) {
        WordingWindow w(os);
        // The places share one window and are read in table order, so an entry that changes the
        // window affects those after it. EXPECT lets a single run report all the differences.
        for (const Place& place : PLACES) {
            SCOPED_TRACE(std::string(place.where) + (os == OsFamily::windows ? " on Windows" : " on Linux"));
            EXPECT_EQ(place.shown(w), os == OsFamily::windows ? place.windows : place.linux_text);
        }
    }
}

namespace {

// Matched as case-sensitive parts of a text. "window" and "executable" therefore pass, while
// "Windows" and "Report.exe" do not.
const char* const WINDOWS_WORDS[] = {"Windows", "EXE", ".exe", "Task Scheduler", "Inno"};

void expect_no_windows_word(const QString& where, const QString& text) {
    for (const char* word : WINDOWS_WORDS)
        EXPECT_FALSE(text.contains(QLatin1String(word))) << where.toStdString() << ": " << text.toStdString();
}

void sweep_menu(const QMenu* menu, const QString& path) {
    for (QAction* entry : menu->actions()) {
        // Hidden entries are skipped because the user cannot see them: the installer command is
        // hidden on Linux and may keep its Windows wording.
        if (!entry->isVisible() || entry->isSeparator()) continue;
        const QString where = path + QStringLiteral(" > ") + entry->text();
        expect_no_windows_word(where, entry->text());
        expect_no_windows_word(where + QStringLiteral(" (tooltip)"), entry->toolTip());
        // The path grows with each level, so a failure names the whole way to the entry, such as
        // "Tools > Scheduled Jobs...".
        if (entry->menu()) sweep_menu(entry->menu(), where);
    }
}

// What the Linux window shows: its menus, buttons with their tooltips and hover texts, labels, the
// watermark and the console at start.
void sweep_window(WordingWindow& w) {
    for (QAction* menu : w.window().menuBar()->actions())
        if (menu->menu()) sweep_menu(menu->menu(), menu->text());
    // There is no visibility test here: buttons that are hidden now are held to the same rule,
    // since they may be shown later.
    for (QPushButton* button : w.window().findChildren<QPushButton*>()) {
        const QString where = QStringLiteral("button ") + button->objectName();
        expect_no_windows_word(where, button->text());
        expect_no_windows_word(where, button->toolTip());
        expect_no_windows_word(where, button->accessibleDescription());
        expect_no_windows_word(where, button->property(EXPANDED_TOOLTIP_PROPERTY).toString());
        // Not every button has a tooltip or hover text of its own, so each is checked only when
        // found.
        if (const ControlTooltip* tip = Tooltips::tooltip_of(button))
            expect_no_windows_word(where, tip->text());
        if (const HoverStatus* hover = Tooltips::hover_status_of(button))
            expect_no_windows_word(where, hover->text());
        if (button->menu()) sweep_menu(button->menu(), where);
    }
    for (QLabel* label : w.window().findChildren<QLabel*>())
        expect_no_windows_word(QStringLiteral("label ") + label->objectName(), label->text());
    expect_no_windows_word(QStringLiteral("window title"), w.window().windowTitle());
    expect_no_windows_word(QStringLiteral("console"), w.console_text());
}

} // namespace

TEST(LinuxWording, NoWindowsWordInTheLinuxWindow) {
    WordingWindow w(OsFamily::linux_other);
    ASSERT_TRUE(w.views().editor_watermark->isVisible());
    // Swept twice on purpose. The first pass sees the texts as the window starts with them; the
    // refresh then rewrites the cards' help, and the second pass covers the new words and the
    // filled Examples menu.
    sweep_window(w);
    // Once the workflow has written the cards' help, and with the Examples menu filled.
    w.wait_for_cards();
    w.app->controller().examples.refresh_examples_menu();
    sweep_window(w);
}

// Every command the Linux window offers, in its menus and on its buttons, is named in the User Guide
// by the words the window shows (without "...", a "\u25bc" or the explanation in brackets).
TEST(LinuxWording, UserGuideNamesEveryCommandOfTheWindow) {
    WordingWindow w(OsFamily::linux_other);
    // Fills the menu first, so that its commands are there to be checked against the guide.
    w.app->controller().examples.refresh_examples_menu();
    const QString guide = w.user_guide();
    ASSERT_FALSE(guide.isEmpty());
    // The guide breaks its lines freely. With each run of white space turned into one space, a
    // command name split over two lines is still found.
    const QString flowing =
        QString(guide).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const auto named = [](const QString& shown) {
        QString text = shown.section(QLatin1Char('\n'), 0, 0); // a card's title
        // A doubled ampersand is how Qt writes a literal one in a label.
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        text.remove(QRegularExpression(QStringLiteral("^[\u2460-\u2462] ")));
        // Removes only a bracket at the very end, and keeps one that begins with ".deb", which
        // then has to appear in the guide as part of the name.
        text.remove(QRegularExpression(QStringLiteral(" \\((?!\\.deb)[^)]*\\)$")));
        text.remove(QStringLiteral("..."));
        text.remove(QStringLiteral(" \u25bc"));
        return text.trimmed();
    };
    // Names are gathered instead of failing one at a time, so the final message lists all that the
    // guide lacks.
    QStringList missing;
    const auto check = [&](const QString& shown) {
        if (!flowing.contains(named(shown))) missing << named(shown);
    };
    // Held in a std::function because the lambda calls itself for submenus, and an auto variable
    // cannot be used in its own initializer.
    std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (QAction* entry : menu->actions()) {
            // Disabled entries are passed over as well, since the window does not offer them at
            // that moment.
            if (!entry->isVisible() || entry->isSeparator() || !entry->isEnabled()) continue;
            // An assistant, an AI source, an example or a recent project is chosen by its own name.
            const QString command = entry->objectName();
            const bool own_name = command.startsWith("open_ai_provider:") ||
                                  command.startsWith("set_project_ai_source:") || command == "open_recent";
            // Entries with a submenu are left to the branch below, so their title is checked once
            // and not twice.
            if (!own_name && !entry->menu()) check(entry->text());
            if (entry->menu()) {
                check(entry->text());
                walk(entry->menu());
            }
        }
    };
    for (QAction* menu : w.window().menuBar()->actions()) {
        // Skipped here because this menu opens with the examples, whose names the guide need not
        // list. Its commands are checked separately below.
        if (menu->menu() == w.window().findChild<QMenu*>("examples_menu")) continue;
        if (menu->menu()) walk(menu->menu());
    }
    // The Examples menu: its commands after the list of examples.
    const QMenu* examples = w.window().findChild<QMenu*>("examples_menu");
    ASSERT_NE(examples, nullptr);
    bool commands = false;
    for (QAction* entry : examples->actions()) {
        // This entry marks the end of the examples; it and what follows it are commands.
        if (entry->text() == "Refresh Examples Menu") commands = true;
        if (commands && !entry->isSeparator()) check(entry->text());
    }
    // If the marker entry were renamed, the loop would check nothing and still pass. This
    // expectation catches that.
    EXPECT_TRUE(commands);
    for (QPushButton* button : w.window().findChildren<QPushButton*>()) {
        // Buttons without text have no words to look up, and overflow buttons are left out by the
        // ending of their object name.
        if (!button->isVisible() || button->text().isEmpty() || button->objectName().endsWith("_overflow"))
            continue;
        check(button->text());
        // A button's drop-down menu offers commands too, so it is walked by the same rules as the
        // menu bar.
        if (button->menu()) walk(button->menu());
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
}
