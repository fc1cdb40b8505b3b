/*
 * Checks what the main window holds just after it starts: its size, texts, menus, greeting and
 * icons, and that odd settings files do not stop it. The window tests build their own
 * WindowFixture, call start(), and only then read widgets through window(), views() or action(),
 * so no test depends on another. The geometry test calls a plain function and needs no window. Two
 * helpers turn menus and button rows into string lists, which makes one comparison cover both
 * wording and order.
 */
#include "ui/window_fixture.h"

#include "app/app_identity.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"
#include "ui/overflow_row.h"
#include "ui/window_geometry.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

// Reads one level only: an entry that opens a submenu appears by its own title. Separators become
// "---" so that their places are compared too. Qt writes a literal ampersand as "&&", so "Copy
// Project && Error Report" comes back as "Copy Project & Error Report"; a single "&" marking a
// mnemonic stays in the text and would make a comparison fail.
QStringList menu_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text().replace("&&", "&"));
    return texts;
}

// The row's own buttons, without the "»" that offers those that do not fit.
QStringList row_buttons(const QFrame* row) {
    QStringList texts;
    // The search does not look at visibility, so hidden buttons are listed too, as Cancel is while
    // nothing runs. The static_cast is unchecked: the frame passed in must really be an
    // OverflowRow.
    for (const QPushButton* button : row->findChildren<QPushButton*>())
        if (button != static_cast<const OverflowRow*>(row)->overflow_button()) texts << button->text();
    return texts;
}

} // namespace

// The expected places are centred across the screen, with a third of the spare height above the
// window. For 1920x1080 and a 1360x860 window, x is (1920 - 1360) / 2 = 280 and y is (1080 - 860)
// / 3 = 73, rounded down.
TEST(WindowGeometry, SizeAndPlaceOnCommonScreens) {
    struct Case {
        QSize screen;
        QRect expected;
    };
    // The 1024x600 case is the edge: the window stays 1050x680, larger than the screen, and its
    // corner is held at 0, 0 instead of going negative. On 1600x900 the height does shrink, to
    // 756, which leaves 144 spare and y at 48.
    for (const Case& c : {Case{{1920, 1080}, {280, 73, 1360, 860}}, Case{{1280, 720}, {90, 13, 1100, 680}},
                          Case{{1024, 600}, {0, 0, 1050, 680}}, Case{{1600, 900}, {120, 48, 1360, 756}}}) {
        SCOPED_TRACE(c.screen.width());
        EXPECT_EQ(initial_window_geometry(c.screen), c.expected);
    }
}

TEST(MainWindow, TitleSizeAndEveryNamedWidget) {
    WindowFixture f;
    f.start();
    EXPECT_EQ(f.window().windowTitle(),
              "Brelvik Tessellar v3.1.8 - Commercial Release - Brelvik - New Unsaved Script");
    EXPECT_EQ(f.window().minimumSize(), QSize(880, 620));
    // Qt raises a request below the minimum size to that minimum, so asking for 400x300 must still
    // leave at least 880x620.
    f.window().resize(400, 300);
    EXPECT_GE(f.window().width(), 880);
    EXPECT_GE(f.window().height(), 620);

    // These are object names, looked up as strings at run time. Renaming one in the window code
    // still compiles and shows up only here.
    for (const char* name : {"root",
                             "header_frame",
                             "brand_label",
                             "project_label",
                             "ai_source_label",
                             "location_button",
                             "rename_header_button",
                             "button_frame",
                             "open_dropdown",
                             "ai_clipboard_dropdown",
                             "button_frame2",
                             "find_entry",
                             "replace_entry",
                             "find_status_label",
                             "workflow_frame",
                             "test_program_button",
                             "build_exe_button",
                             "zip_package_button",
                             "workflow_status_var",
                             "status_bar",
                             "main_pane",
                             "editor_frame",
                             "console_frame",
                             "text_area",
                             "line_numbers",
                             "editor_watermark",
                             "editor_stats_var",
                             "output_area",
                             "build_timer_title_label",
                             "build_timer_label"}) {
        SCOPED_TRACE(name);
        const QString wanted = QString::fromLatin1(name);
        // findChild searches descendants at any depth but not the window itself, hence the
        // separate test of the window's own name.
        EXPECT_TRUE(f.window().objectName() == wanted || f.window().findChild<QWidget*>(wanted));
    }
    // Both fields must point to the same button, so a change made through one is seen through the
    // other.
    EXPECT_EQ(f.views().build_installer_button, f.views().zip_package_button);
}

TEST(MainWindow, RowsAndTheirTexts) {
    WindowFixture f;
    f.start();
    MainWindowViews& v = f.views();
    EXPECT_EQ(v.brand_label->text(), "  Brelvik  |  Tessellar  |  AI Clipboard Tools");
    EXPECT_EQ(v.ai_source_label->text(), "AI Source: Not Set");
    EXPECT_EQ(v.header_frame->height(), 58);
    EXPECT_FALSE(v.find_replace_row->isVisible());
    EXPECT_EQ(v.workflow_frame->title(), "Project Workflow — Follow the steps from left to right");
    EXPECT_EQ(v.workflow_status_label->text(),
              "Start here: Step 1 — Test Program. Complete each step from left to right.");
    EXPECT_EQ(v.status_bar->text(),
              "Ready | Ctrl+F opens Find/Replace | F3 Next | Project Workflow is above the editor");
    EXPECT_EQ(v.test_program_button->text(), "① Test Program\nRun your code and check that it works.");
    EXPECT_EQ(v.build_exe_button->text(), "② Build Program\nCreate your Linux program.");
    EXPECT_EQ(v.zip_package_button->text(), "③ Zip It Up!\nCreate a portable ZIP ready to share.");
    for (QPushButton* card : {v.test_program_button, v.build_exe_button, v.zip_package_button})
        EXPECT_TRUE(card->isEnabled());
    // The whole line is compared, including the spaces around the bars and the dash that stands in
    // for an estimate.
    EXPECT_EQ(v.editor_stats_label->text(),
              "Project: Unsaved project   |   Total lines: 0   |   Code lines: 0   |   "
              "Blank/comments: 0   |   Estimated build: —");
    EXPECT_EQ(v.build_timer_title_label->text(), "Ready:");
    EXPECT_EQ(v.build_timer_label->text(), "00:00");
    // An empty editor still has one line to number, although the statistics above count 0 lines
    // for the same empty script.
    EXPECT_EQ(v.text_area->line_count(), 1);
    EXPECT_EQ(v.main_pane->orientation(), Qt::Vertical);
    // 260 pixels on Windows; elsewhere the editor gives way to ten lines of output.
    EXPECT_EQ(v.editor_frame->minimumHeight(), editor_pane_minimum_height(f.workbench().host.os_family));
    EXPECT_GE(v.console_frame->minimumHeight(), 130);

    // The lists are compared in order, so moving a button fails as surely as renaming it.
    EXPECT_EQ(row_buttons(v.button_frame),
              (QStringList{"New", "Open ▼", "Save", "Rename", "Open Project Folder", "Select All",
                           "Copy Script", "Paste from AI", "AI Clipboard Tools ▼", "Clear", "Fix Quotes",
                           "Fix Spaces", "Check Syntax", "Day / Night"}));
    // Cancel, beside the timer, shows only while an operation can be cancelled.
    EXPECT_EQ(row_buttons(v.console_header),
              (QStringList{"Open Created Files", "Copy", "Clear", "Console Colour", "Open Build Folder",
                           "Schedule Job", "Requirements ▼", "Cancel"}));
}

TEST(MainWindow, MenusInTheirOrder) {
    WindowFixture f;
    f.start();
    QStringList titles;
    for (const QAction* menu : f.window().menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles,
              (QStringList{"File", "Edit", "Run", "Build", "Examples", "Tools", "Settings", "AI", "Help"}));

    EXPECT_EQ(menu_texts(f.views().ai_clipboard_dropdown->menu()),
              (QStringList{"Copy Selected Code for AI", "Copy Current Script for AI",
                           "Copy Project & Error Report", "---", "Copy Explain Prompt", "Copy Improve Prompt",
                           "Copy Find Bugs Prompt", "Copy Add Comments Prompt", "---",
                           "Insert AI Clipboard at Cursor", "Replace Selection with AI Clipboard",
                           "Replace Whole Script with AI Clipboard", "---", "Open AI Website"}));
    // The website list hangs on the last entry, so an entry added after "Open AI Website" would
    // break this lookup. QAction::menu() gives null for an entry without a submenu, and the
    // assertion stops the test before that is used.
    const QMenu* websites = f.views().ai_clipboard_dropdown->menu()->actions().last()->menu();
    ASSERT_TRUE(websites);
    EXPECT_EQ(menu_texts(websites),
              (QStringList{"ChatGPT", "Claude", "Gemini", "Grok", "OpenRouter", "DeepSeek", "Perplexity",
                           "Microsoft Copilot", "Mistral Le Chat", "Qwen Chat"}));
    EXPECT_EQ(menu_texts(f.window().findChild<QPushButton*>("requirements_dropdown")->menu()),
              (QStringList{"Check Components & Requirements", "Export Environment Report", "---",
                           "Check Required Packages", "Install Missing Python Packages"}));
    // Only two entries are looked for, so the rest of this menu can change freely, unlike the
    // lists compared whole above.
    const QMenu* tools = f.window().findChild<QMenu*>("tools_menu");
    ASSERT_TRUE(tools);
    EXPECT_TRUE(menu_texts(tools).contains("View Latest Error Log"));
    EXPECT_TRUE(menu_texts(tools).contains("Open Logs Folder"));
    // A literal "&" in an entry is shown, not taken as a mnemonic.
    EXPECT_EQ(f.action("copy_ai_repair_package:full")->text(), "Copy Project && Error Report");
}

// Compares the entire console text, so an extra line printed during startup fails as well. The
// folders come from the running workbench and are put in native form, which keeps the expectation
// independent of where the test home lies.
TEST(MainWindow, GreetingLines) {
    WindowFixture f;
    f.start();
    const AppPaths& paths = f.workbench().paths;
    const QString expected =
        "Brelvik Tessellar v3.1.8 - Commercial Release ready.\n"
        "Phase 4A product-hardening build: protected saves, unsaved-change warnings and startup health "
        "checks are "
        "active.\n"
        "Test Program runs your script in its own process and shows its output here as it runs; no terminal "
        "window opens.\n"
        "Saved projects are automatically backed up to: " +
        QDir::toNativeSeparators(paths.projects_dir) +
        "\n"
        "Program builds, ZIPs and Linux packages are written to: " +
        QDir::toNativeSeparators(paths.build_root) +
        "\n"
        "Follow the Project Workflow from left to right: Test Program, Build Program, then Zip It Up!. Open "
        "Build "
        "Folder and Schedule Job remain in the console tools area.\n"
        "Use the Examples menu to load a ready-to-run starter project.\n"
        "Error logs: " +
        QDir::toNativeSeparators(paths.logs_dir) +
        "\n"
        "Drag the middle bar up or down to resize the script area and console.\n\n";
    EXPECT_EQ(f.console_text(), expected);
}

TEST(MainWindow, AccessibleNamesForUnlabelledWidgets) {
    WindowFixture f;
    f.start();
    MainWindowViews& v = f.views();
    EXPECT_EQ(v.text_area->accessibleName(), "Code editor");
    EXPECT_EQ(v.line_numbers->accessibleName(), "Line numbers");
    EXPECT_EQ(v.output_area->accessibleName(), "Output / Console");
    EXPECT_EQ(v.find_entry->accessibleName(), "Find");
    EXPECT_EQ(v.replace_entry->accessibleName(), "Replace");
    // Without focus, the line number strip is skipped by Tab and does not take typing away from
    // the editor.
    EXPECT_EQ(v.line_numbers->focusPolicy(), Qt::NoFocus);
}

TEST(MainWindow, TaskIconsOnlyWhenTheyLoad) {
    WindowFixture with_assets;
    with_assets.start();
    EXPECT_EQ(with_assets.views().task_icons.size(), 3);
    EXPECT_FALSE(with_assets.window().windowIcon().isNull());

    // Without the icons the window must still start and show its task label; the icon list is then
    // empty, not filled with blank icons.
    WindowFixture without_assets(false);
    without_assets.start();
    EXPECT_TRUE(without_assets.views().task_icons.isEmpty());
    EXPECT_TRUE(without_assets.views().project_tasks_label->isVisible());
}

// Tries three stored files: valid JSON with values of the wrong type, bytes that are not JSON, and
// a small valid file that leaves most settings out.
TEST(MainWindow, StartsFromAnyStoredSettingsFile) {
    for (const QByteArray& stored :
         {QByteArray(R"({"theme": 5, "console_colours": {"normal_bg": "not a colour"},
                                                   "auto_maximise": "yes", "run_timeout_seconds": []})"),
          QByteArray("\xff\xfe garbage"), QByteArray(R"({"theme": "night"})")}) {
        WindowFixture f;
        // Must be written before start(), so that the file is already there when the window
        // starts.
        f.home.write_file("Documents/Brelvik/Tessellar/Settings/ui_settings.json", stored);
        f.start();
        EXPECT_TRUE(f.window().isVisible());
        // Either theme is accepted: the check is that a bad value such as 5 never becomes the
        // current theme, not which theme is picked.
        EXPECT_TRUE(f.workbench().current_theme == "day" || f.workbench().current_theme == "night");
    }
}
