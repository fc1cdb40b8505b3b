/*
 * Runs the AI clipboard commands by name in a main window and checks what the user would notice:
 * editor text, clipboard, console, dialogs and the unsaved mark. The table tests share one window
 * across their cases, so each case first resets the text, the dirty flag and the recorded boxes
 * through set_text() and then fills the clipboard. Refusals are checked by comparing a snapshot
 * from before the command with one from after it. The provider tests look at the addresses handed
 * to the desktop shell instead.
 */
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString box_title = QStringLiteral("AI Clipboard Tools");
const QString empty_clipboard = QStringLiteral("Clipboard is empty. Copy the AI response first.");

QString clipboard_text() {
    return QGuiApplication::clipboard()->text();
}

void set_clipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

struct ClipboardFixture : WindowFixture {
    ClipboardFixture() { start(); }

    CodeEditor* editor() { return views().text_area; }

    // A fresh text with no undo history, the cursor at `position` selecting back to `anchor`, and a
    // project with nothing unsaved.
    void set_text(const QString& text, int anchor = 0, int position = -1) {
        editor()->setPlainText(text);
        // textCursor() returns a copy, so the selection takes effect only once it is handed back
        // with setTextCursor().
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(anchor);
        // A negative position means no selection: set_text("a\n", 2) just places the cursor after
        // the line break. A position below the anchor makes a backward selection, as with 5 and 0.
        cursor.setPosition(position < 0 ? anchor : position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        // Comes after the text change, so that whatever setting up the text did to the flag or the
        // boxes is not blamed on the command under test.
        app->controller().files.set_project_dirty(false);
        dialogs.boxes.clear();
    }

    bool header_shows_unsaved() {
        // The project label and the window title must both carry the mark. A refusal expects
        // false, which would also hold if just one of them showed it.
        return views().project_label->text().startsWith("* ") && window().windowTitle().startsWith("* ");
    }
};

// What a refused command must leave alone.
struct Snapshot {
    QString text;
    QString clipboard;
    QString console;
    bool dirty;

    static Snapshot of(ClipboardFixture& f) {
        // The values are matched to the fields by position, so this order must follow the
        // declarations above.
        return {f.editor()->toPlainText(), clipboard_text(), f.console_text(), f.workbench().project_dirty};
    }
    // Compares all four fields, and a field added later joins the comparison by itself.
    bool operator==(const Snapshot&) const = default;
};

} // namespace

TEST(AiClipboardRefusals, SayWhyAndChangeNothing) {
    const QString no_selection = QStringLiteral("No code is selected. Select code first, then try again.");
    const QString no_code = QStringLiteral("There is no code to send to AI.");
    struct Case {
        const char* name;
        QString command;
        QString text;
        int anchor;
        int position;
        QString clipboard;
        QString message;
    };
    // Anchor and position count characters from 0. In "x = 1\n   \n" the code fills 0 to 4, so 5
    // to 10 selects the line break, three spaces and the last line break: a real selection with
    // nothing but whitespace in it. Equal values, such as 2 and 2, mean a bare cursor.
    const Case cases[] = {
        {"copy selection with none", "copy_selected_code_for_ai", "x = 1\n", 2, 2, "kept", no_selection},
        {"copy selection of blanks", "copy_selected_code_for_ai", "x = 1\n   \n", 5, 10, "kept",
         no_selection},
        {"copy empty script", "copy_current_script_for_ai", "", 0, 0, "kept", "The editor is empty."},
        {"copy blank script", "copy_current_script_for_ai", " \n\t\n", 0, 0, "kept", "The editor is empty."},
        {"prompt for blank script", "copy_ai_prompt:explain", "  \n\n", 0, 0, "kept", no_code},
        // A selection of blanks is what the user asked for: the whole script is not sent instead.
        {"prompt for selected blanks", "copy_ai_prompt:improve", "x = 1\n   \n", 5, 10, "kept", no_code},
        {"insert empty clipboard", "insert_ai_clipboard_at_cursor", "x = 1\n", 0, 0, "", empty_clipboard},
        {"insert empty fence", "insert_ai_clipboard_at_cursor", "x = 1\n", 0, 0, "```python\n  \n```\n",
         empty_clipboard},
        // The clipboard is looked at before the selection.
        {"replace selection, blank clipboard", "replace_selection_with_ai_clipboard", "x = 1\n", 0, 0, " \n ",
         empty_clipboard},
        {"replace selection without one", "replace_selection_with_ai_clipboard", "x = 1\n", 2, 2, "y = 2",
         "No code is selected. Select code first, or use Insert at Cursor."},
        {"replace whole, blank clipboard", "replace_whole_script_with_ai_clipboard", "x = 1\n", 0, 0, "\t\n",
         empty_clipboard},
    };
    ClipboardFixture f;
    for (const Case& c : cases) {
        f.set_text(c.text, c.anchor, c.position);
        set_clipboard(c.clipboard);
        // Taken after the text and clipboard are set up, so any difference later comes from the
        // command alone.
        const Snapshot before = Snapshot::of(f);
        f.run(c.command);
        // An ASSERT, because the next checks read boxes[0], which must not be touched on an empty
        // list. It ends the whole test, so later cases do not run after such a failure.
        ASSERT_EQ(f.dialogs.boxes.size(), 1) << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].kind, "information") << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].title, box_title) << c.name;
        EXPECT_EQ(f.dialogs.boxes[0].text, c.message) << c.name;
        EXPECT_TRUE(Snapshot::of(f) == before) << c.name;
        EXPECT_FALSE(f.header_shows_unsaved()) << c.name;
    }
}

TEST(AiClipboardRefusals, NoToTheWholeScriptQuestionKeepsTheScript) {
    ClipboardFixture f;
    f.set_text("old = 1\n");
    set_clipboard("new = 2\n");
    const Snapshot before = Snapshot::of(f);
    // Queued before the command runs, because the dialog double answers at once, inside run().
    // Without it the question would fail the test by itself.
    f.dialogs.queue(false);
    f.run("replace_whole_script_with_ai_clipboard");
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "yes_no");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Replace Whole Script");
    EXPECT_EQ(f.dialogs.boxes[0].text, "Replace the entire editor with the current clipboard text from AI?");
    // Covers the clipboard and the console as well: a refused replacement must not print a success
    // line.
    EXPECT_TRUE(Snapshot::of(f) == before);
}

TEST(AiClipboardCopy, ClipboardGetsTheCodeAndTheConsoleSaysSo) {
    // What a prompt for "\n\nx = 1  \n\n" ends with: the code trimmed to "x = 1", inside a Python
    // fence, one blank line below the instruction.
    const QString fenced_x = QStringLiteral("\n\n```python\nx = 1\n```\n");
    struct Case {
        const char* name;
        QString command;
        QString text;
        int anchor;
        int position;
        QString clipboard;
        QString console_line;
    };
    // In the first case 11 is the line break after "b = 2" and 21 the one after "c = 3", so the
    // copy starts with a line break and keeps the indent. In the last case 6 to 16 selects "  b =
    // 2  \n", which the prompt trims to "b = 2". The plain copy commands keep whitespace and the
    // prompts do not, so the two must not share one trimming step.
    const Case cases[] = {
        // Taken as selected: lines joined by "\n", nothing trimmed.
        {"selection", "copy_selected_code_for_ai", "a = 1\nb = 2\n    c = 3\n", 11, 21, "\n    c = 3",
         "Selected code copied to clipboard for AI."},
        {"whole script untrimmed", "copy_current_script_for_ai", "\n  x = 1  \n\n", 0, 0, "\n  x = 1  \n\n",
         "Current script copied to clipboard for AI."},
        {"explain", "copy_ai_prompt:explain", "\n\nx = 1  \n\n", 0, 0,
         "Explain this Python code clearly and identify what each main section does." + fenced_x,
         "AI prompt copied to clipboard: Explain this Python code clearly and identify what each main "
         "section "
         "does."},
        {"improve", "copy_ai_prompt:improve", "\n\nx = 1  \n\n", 0, 0,
         "Improve this Python code. Keep the same purpose, fix obvious problems, and return clean Python "
         "code." +
             fenced_x,
         "AI prompt copied to clipboard: Improve this Python code. Keep the same purpose, fix obvious "
         "problems, "
         "and return clean Python code."},
        {"bugs", "copy_ai_prompt:bugs", "\n\nx = 1  \n\n", 0, 0,
         "Review this Python code and list bugs, risks, missing error handling, and possible fixes." +
             fenced_x,
         "AI prompt copied to clipboard: Review this Python code and list bugs, risks, missing error "
         "handling, "
         "and possible fixes."},
        {"comments", "copy_ai_prompt:comments", "\n\nx = 1  \n\n", 0, 0,
         "Add useful comments to this Python code without changing its behaviour." + fenced_x,
         "AI prompt copied to clipboard: Add useful comments to this Python code without changing its "
         "behaviour."},
        // A selection is sent instead of the script, trimmed like the script would be.
        {"prompt for a selection", "copy_ai_prompt:bugs", "a = 1\n  b = 2  \nc = 3\n", 6, 16,
         "Review this Python code and list bugs, risks, missing error handling, and possible fixes.\n\n"
         "```python\nb = 2\n```\n",
         "AI prompt copied to clipboard: Review this Python code and list bugs, risks, missing error "
         "handling, "
         "and possible fixes."},
    };
    ClipboardFixture f;
    for (const Case& c : cases) {
        f.set_text(c.text, c.anchor, c.position);
        // A known text that no case expects, so a command that leaves the clipboard untouched
        // cannot pass.
        set_clipboard("earlier");
        const QString console_before = f.console_text();
        f.run(c.command);
        EXPECT_EQ(clipboard_text(), c.clipboard) << c.name;
        // Exact equality means the command adds this one line and nothing else. The console is not
        // cleared between cases, hence the comparison with its earlier text.
        EXPECT_EQ(f.console_text(), console_before + c.console_line + "\n") << c.name;
        EXPECT_EQ(f.editor()->toPlainText(), c.text) << c.name;
        // Copying only reads the editor, so the project must not become unsaved.
        EXPECT_FALSE(f.workbench().project_dirty) << c.name;
        EXPECT_TRUE(f.dialogs.boxes.isEmpty()) << c.name;
    }
}

TEST(AiClipboardPaste, OneUndoableChangeThatMarksTheProject) {
    const QString inserted = QStringLiteral("AI clipboard text inserted at cursor.");
    const QString replaced = QStringLiteral("Selected code replaced with AI clipboard text.");
    const QString whole = QStringLiteral("Whole script replaced with AI clipboard text.");
    struct Case {
        const char* name;
        QString command;
        QString text;
        int anchor;
        int position;
        QString clipboard;
        QString result;
        QString console_line;
    };
    // A fenced answer loses its fence and outer blank lines and ends in one line break, so
    // "```python\n\nx = 9\n\n```" goes in as "x = 9\n". That break explains the blank line in the
    // third case: replacing 6 to 11, "b = 2", with "b = 20\n" leaves the script's own line break
    // behind it. Unfenced text goes in as it is, without an added break, when inserted or put over
    // a selection. Replacing the whole script strips only the end: "  x = 1 \n\n\t" becomes "  x =
    // 1\n", with its indent kept.
    const Case cases[] = {
        {"insert fenced answer", "insert_ai_clipboard_at_cursor", "a = 1\nb = 2\n", 6, 6,
         "```python\n\nx = 9\n\n```", "a = 1\nx = 9\nb = 2\n", inserted},
        // At the insertion cursor, and the selected text stays.
        {"insert beside a selection", "insert_ai_clipboard_at_cursor", "a = 1\nb = 2\n", 0, 5, "  # note",
         "a = 1  # note\nb = 2\n", inserted},
        {"replace selection with fenced answer", "replace_selection_with_ai_clipboard",
         "a = 1\nb = 2\nc = 3\n", 6, 11, "```python\nb = 20\n```\n", "a = 1\nb = 20\n\nc = 3\n", replaced},
        {"replace selection with plain text", "replace_selection_with_ai_clipboard", "a = 1\nb = 2\n", 5, 0,
         "x = 0", "x = 0\nb = 2\n", replaced},
        {"replace whole with fenced answer", "replace_whole_script_with_ai_clipboard", "old = 1\n", 3, 3,
         "```python\ndef f():\n    return 1\n```", "def f():\n    return 1\n", whole},
        {"replace whole with trailing blanks", "replace_whole_script_with_ai_clipboard", "old = 1\n", 0, 0,
         "  x = 1 \n\n\t", "  x = 1\n", whole},
    };
    ClipboardFixture f;
    for (const Case& c : cases) {
        f.set_text(c.text, c.anchor, c.position);
        set_clipboard(c.clipboard);
        const QString console_before = f.console_text();
        const bool asks = c.command == "replace_whole_script_with_ai_clipboard";
        // Only the whole-script command asks first. An answer queued for another command would
        // stay in the queue and be taken by a later question.
        if (asks) f.dialogs.queue(true);
        f.run(c.command);
        EXPECT_EQ(f.editor()->toPlainText(), c.result) << c.name;
        EXPECT_EQ(f.console_text(), console_before + c.console_line + "\n") << c.name;
        EXPECT_EQ(f.dialogs.boxes.size(), asks ? 1 : 0) << c.name;
        // Pasting must leave the clipboard as it was, so the same answer can be used again.
        EXPECT_EQ(clipboard_text(), c.clipboard) << c.name;
        EXPECT_TRUE(f.workbench().project_dirty) << c.name;
        EXPECT_TRUE(f.header_shows_unsaved()) << c.name;
        // A single undo has to bring back the full earlier text, so a replacement made as a
        // separate delete and insert would fail here. The history starts empty in each case, so
        // undo cannot reach back into the one before.
        f.run("undo");
        EXPECT_EQ(f.editor()->toPlainText(), c.text) << c.name;
    }
}

// The second "b" lands right behind the first, where edits are easily merged. If they became one
// step, the first undo would go from "a\nbb" straight to "a\n" and the middle check would fail.
TEST(AiClipboardPaste, EachInsertIsItsOwnUndoStep) {
    ClipboardFixture f;
    f.set_text("a\n", 2);
    set_clipboard("b");
    f.run("insert_ai_clipboard_at_cursor");
    f.run("insert_ai_clipboard_at_cursor");
    EXPECT_EQ(f.editor()->toPlainText(), "a\nbb");
    f.run("undo");
    EXPECT_EQ(f.editor()->toPlainText(), "a\nb");
    f.run("undo");
    EXPECT_EQ(f.editor()->toPlainText(), "a\n");
}

TEST(AiClipboardMenus, EditorRightClickMenuCopiesTheSelection) {
    ClipboardFixture f;
    // The menu is looked up as a child of the editor by its object name, so renaming either one
    // makes this null and stops the test at the next line.
    const QMenu* menu = f.editor()->findChild<QMenu*>(f.editor()->objectName() + "_context_menu");
    ASSERT_TRUE(menu);
    const QMenu* tools = nullptr;
    for (const QAction* entry : menu->actions())
        if (entry->text() == "AI Clipboard Tools") tools = entry->menu();
    ASSERT_TRUE(tools);
    QAction* copy_selection = nullptr;
    for (QAction* entry : tools->actions())
        if (entry->text() == "Copy Selection for AI") copy_selection = entry;
    ASSERT_TRUE(copy_selection);

    // The selection is made after the menu entry is found, so the entry has to act on the
    // selection at the time it is triggered. Here 6 to 11 is "b = 2".
    f.set_text("a = 1\nb = 2\n", 6, 11);
    set_clipboard("earlier");
    copy_selection->trigger();
    EXPECT_EQ(clipboard_text(), "b = 2");
    EXPECT_TRUE(f.console_text().endsWith("Selected code copied to clipboard for AI.\n"));
}

// Takes the provider names from the commands placed in the window, so a newly placed provider is
// covered without touching this test.
TEST(AiProviders, EveryWebsiteEntryOpensItsHttpsPage) {
    ClipboardFixture f;
    QStringList names;
    for (const QString& command : f.window().commands().placed_names())
        if (command.startsWith("open_ai_provider:") && !names.contains(command.mid(17)))
            names << command.mid(17);
    // Also guards against an empty list, with which the loop below would pass without checking
    // anything.
    ASSERT_TRUE(names.contains("Claude"));
    for (const QString& name : names) {
        // Cleared for each provider, so the size check below counts this command's pages only.
        f.shell.opened_urls.clear();
        const QString console_before = f.console_text();
        f.run("open_ai_provider:" + name);
        ASSERT_EQ(f.shell.opened_urls.size(), 1) << name.toStdString();
        const QString url = f.shell.opened_urls[0];
        EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
        EXPECT_EQ(f.console_text(), console_before + "Opened " + name + ": " + url + "\n");
        if (name == "Claude") {
            EXPECT_EQ(url, "https://claude.ai/");
        }
    }
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(AiProviders, UnknownNameOrNoBrowserIsAWarning) {
    ClipboardFixture f;
    const QString console_before = f.console_text();
    // Calls the controller directly instead of going through a command name. The unknown name must
    // be refused before the shell is reached, so no address is recorded.
    f.app->controller().ai_clipboard.open_ai_provider("Nonexistent AI");
    EXPECT_TRUE(f.shell.opened_urls.isEmpty());
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "warning");
    EXPECT_EQ(f.dialogs.boxes[0].title, "AI Provider");
    EXPECT_EQ(f.dialogs.boxes[0].text, "No URL is configured for: Nonexistent AI");
    EXPECT_EQ(f.console_text(), console_before);

    // A page that never opened is not reported as opened.
    f.dialogs.boxes.clear();
    // The shell double now returns this text from each call but still records the address, so the
    // warning and the unchanged console are what show the failure. The box text is left unchecked
    // here.
    f.shell.failure = "no browser";
    f.run("open_ai_provider:Claude");
    ASSERT_EQ(f.dialogs.boxes.size(), 1);
    EXPECT_EQ(f.dialogs.boxes[0].kind, "warning");
    EXPECT_EQ(f.dialogs.boxes[0].title, "AI Provider");
    EXPECT_EQ(f.console_text(), console_before);
}
