/*
 * Checks the Examples menu and its commands from the entry down to the file on disk. The fixture
 * builds entries by announcing that the menu opens, and chooses one by the text a user would read;
 * the command may then write a file, load the editor, print to the console and ask questions.
 * Answers are queued before the command runs, and the questions that came up are compared
 * afterwards as a list. Expected file contents come from the example catalogue through disk_text,
 * so the tests hold when an example's wording changes.
 */
#include "ui/window_fixture.h"

#include "examples/example_catalogue.h"
#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Ties together the three spellings of one example: the catalogue name, the menu entry without its
// category, and the file name, where the slash and the ampersand have become underscores. "Finance
// / Gold & Silver Yahoo Finance" gives "Finance _ Gold _ Silver Yahoo Finance.py".
struct BuiltIn {
    QString name;
    QString title; // its menu entry
    QString file;  // its file under Built-in
};

const BuiltIn gold{"Finance / Gold & Silver Yahoo Finance", "Gold & Silver Yahoo Finance",
                   "Finance _ Gold _ Silver Yahoo Finance.py"};
const BuiltIn csv{"Data / Simple CSV Analysis", "Simple CSV Analysis", "Data _ Simple CSV Analysis.py"};
const BuiltIn scanner{"Web / Simple Page Scanner", "Simple Page Scanner", "Web _ Simple Page Scanner.py"};
// The order is that of the menu and of the report after all examples are written, and both are
// compared line by line. The array holds copies, so it must stay below the three constants it is
// filled from.
const BuiltIn built_ins[] = {gold, csv, scanner};

// Follows the loaded lines in the console. What the check then reports depends on the packages of
// the machine, so the tests compare up to this header and no further.
const QString examples_check_header = QStringLiteral("--- Required Python Package Check ---\n");
const QString unsaved_question =
    QStringLiteral("The current project has unsaved changes.\n\nSave them before you open another project?");
const QString replace_question = QStringLiteral("Replace the current editor contents with this example?\n\n"
                                                "Save your current script first if needed.");

// The built-in text as it should be on disk. Only example_source is trusted here: the scripts'
// wording is not this test's business.
QString disk_text(const QString& name) {
    QString text = example_source(name);
    // Any run of white space at the end is replaced by a single newline, so a source ending in two
    // newlines or in none gives the same file text.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text + QLatin1Char('\n');
}

// What the menu shows for an entry: "&" marks a mnemonic and "&&" is a plain "&".
QString shown(const QAction* action) {
    const QString text = action->text();
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The index moves on to the character after the ampersand, and that one is added as it is.
        // "R&&D.py" therefore gives "R&D.py" and "&Open" gives "Open". A lone ampersand at the
        // very end has nothing after it, so the loop stops before it reads past the text.
        if (text[i] == QLatin1Char('&') && ++i == text.size()) break;
        result += text[i];
    }
    return result;
}

// One string holds the kind, title and text of a message box, so a failed comparison prints the
// whole dialog and a list also fixes the order of several.
QString box(const QString& kind, const QString& title, const QString& text) {
    return kind + " | " + title + " | " + text;
}

QStringList box_list(const ScriptedDialogs& dialogs) {
    QStringList list;
    for (const ScriptedDialogs::Box& b : dialogs.boxes)
        list << box(b.kind, b.title, b.text);
    return list;
}

QStringList built_in_section() {
    QStringList lines{"[Built-in Examples]"};
    for (const BuiltIn& example : built_ins)
        lines << example.title;
    return lines;
}

// Begins with its own separator, so it can follow the last section directly. The sections in the
// middle of the menu get theirs where the full list is put together.
const QStringList command_section = {"---",
                                     "Refresh Examples Menu",
                                     "Repair Current Example",
                                     "Write / Restore Built-in Examples",
                                     "Open Examples Folder",
                                     "---",
                                     "Get More Examples",
                                     "Open Online Examples Page"};

// A started program with an examples folder in the test's home. The constructor also checks that
// the catalogue knows the three names: for an unknown one disk_text would be just a newline, and
// comparisons against it would mean nothing.
struct ExamplesFixture : WindowFixture {
    ExamplesFixture() {
        start();
        for (const BuiltIn& example : built_ins)
            EXPECT_FALSE(example_source(example.name).isEmpty()) << example.name.toStdString();
    }

    ExamplesMenu& examples() { return app->controller().examples; }
    QString examples_dir() { return workbench().paths.examples_dir; }
    QString built_in_path(const BuiltIn& example) { return examples_dir() + "/Built-in/" + example.file; }
    // Writes the bytes below the examples folder, creating subfolders on the way and replacing a
    // file that is already there. The file is closed when the function returns, so a caller may
    // let the program read it at once.
    QString example_file(const QString& relative, const QByteArray& bytes = "print('mine')\n") {
        const QString path = examples_dir() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }
    QString editor_text() { return views().text_area->toPlainText(); }
    // Inserts at the cursor as typing would, which leaves unsaved changes, while open_path starts
    // from a clean project.
    void type(const QString& text) { views().text_area->insertPlainText(text); }

    QMenu* menu() { return window().menuBar()->findChild<QMenu*>("examples_menu"); }
    // The entries as the menu stands: "---" a separator, "[...]" a disabled heading.
    QStringList entries() {
        QStringList lines;
        for (const QAction* action : menu()->actions()) {
            if (action->isSeparator())
                lines << "---";
            else
                lines << (action->isEnabled() ? shown(action) : "[" + shown(action) + "]");
        }
        return lines;
    }
    // The entries as the user sees them when opening the menu.
    QStringList opened_entries() {
        // Sends the signal that a real opening would send, without a popup on the screen that
        // would need closing. Some tests call this just for the rebuild and ignore the list.
        Q_EMIT menu()->aboutToShow();
        return entries();
    }
    // Looks the action up each time because a rebuild may replace the actions, so a pointer should
    // not be kept across an opening. With equal texts the first one wins; headings are not
    // skipped, but triggering a disabled action does nothing.
    QAction* entry(const QString& text) {
        for (QAction* action : menu()->actions())
            if (!action->isSeparator() && shown(action) == text) return action;
        ADD_FAILURE() << "no Examples entry " << text.toStdString();
        return nullptr;
    }
    void choose(const QString& text) {
        // After a missing entry the failure is already noted by entry(), and the null test lets
        // the case go on to its own checks.
        if (QAction* action = entry(text)) action->trigger();
    }
};

QString loaded_lines(const QString& name, const QString& path) {
    return "Loaded verified built-in example:\n" + name + "\n\nSaved project file:\n" + path +
           "\nSyntax verification passed. The example can be run or built directly.\n";
}

} // namespace

// One folder covers the rules for listing together. Files directly in it come before those in
// subfolders, sorted without regard to case, and "B.PY" counts as Python. The text file and the
// cached file are left out, and the ampersand in "R&D.py" must survive as a letter and not turn
// into a mnemonic.
TEST(ExamplesMenu, ListsBuiltInsLocalFilesAndLastUsedExamples) {
    ExamplesFixture f;
    EXPECT_EQ(f.opened_entries(), built_in_section() + command_section);

    f.example_file("zeta.py");
    f.example_file("B.PY");
    f.example_file("a.py");
    f.example_file("c.py");
    f.example_file("notes.txt");
    f.example_file("R&D.py");
    f.example_file("__pycache__/cached.py");
    const QString csv_file = f.example_file("Built-in/" + csv.file);
    const QString outside = f.home.write_file("work/outside.py", "print(1)\n");
    // Created and then removed, so the recent list holds a path inside the examples folder that no
    // longer exists.
    const QString gone = f.example_file("gone.py");
    QFile::remove(gone);
    QStringList used;
    for (const char* name : {"u1.py", "u2.py", "u3.py", "u4.py", "u5.py", "u6.py"})
        used << f.example_file(QStringLiteral("Used/") + name);
    // Nine recent files, of which five appear. The removed one and the one outside the examples
    // folder are passed over without using up a place, so the list runs u1, u2, the CSV example,
    // u3 and u4, and stops before u5.
    f.workbench().recent_files = {used[0], gone,    outside, used[1], csv_file,
                                  used[2], used[3], used[4], used[5]};

    const QStringList local = {"[Downloaded / Local Examples]",
                               "a.py",
                               "B.PY",
                               "c.py",
                               "R&D.py",
                               "zeta.py",
                               QDir::toNativeSeparators("Built-in/" + csv.file),
                               QDir::toNativeSeparators("Used/u1.py"),
                               QDir::toNativeSeparators("Used/u2.py"),
                               QDir::toNativeSeparators("Used/u3.py"),
                               QDir::toNativeSeparators("Used/u4.py"),
                               QDir::toNativeSeparators("Used/u5.py"),
                               QDir::toNativeSeparators("Used/u6.py")};
    // Entries here are bare file names, even for a built-in example, while the local section shows
    // the path below the folder.
    const QStringList last_used = {"[Last Used Examples]", "u1.py", "u2.py", csv.file, "u3.py", "u4.py"};
    const QStringList full =
        built_in_section() + QStringList{"---"} + local + QStringList{"---"} + last_used + command_section;
    EXPECT_EQ(f.opened_entries(), full);
    // Opened again, the menu is rebuilt rather than added to.
    EXPECT_EQ(f.opened_entries(), full);

    // Without files on disk both of their sections go, recent list or not.
    QDir(f.examples_dir()).removeRecursively();
    // The folder is put back empty, so this is the case of no examples and not of a missing
    // folder. The recent list still names the deleted files, and that must not bring its section
    // back.
    QDir().mkpath(f.examples_dir());
    EXPECT_EQ(f.opened_entries(), built_in_section() + command_section);
}

TEST(ExamplesMenu, EntriesRunTheirCommands) {
    // before runs ahead of the menu's opening and is the place to queue answers; check runs after
    // it and chooses the entry itself. A case that creates a file in check has to open the menu
    // again to see it, unless it tests the refresh.
    struct Case {
        const char* entry;
        std::function<void(ExamplesFixture&)> before;
        std::function<void(ExamplesFixture&)> check;
    };
    const auto no_setup = [](ExamplesFixture&) {};
    // The online examples: the page is asked for (from a closed port, refused at once), or shown in the
    // browser.
    const QString examples_url = QStringLiteral("http://127.0.0.1:9/examples/");
    // Looks for the line printed before the request is made, so the result doesn't depend on when
    // or how the connection fails.
    const auto more_asked = [&](ExamplesFixture& f) {
        return f.console_text().contains("Checking for more examples:\n" + examples_url + "\n");
    };
    const Case cases[] = {
        {"Refresh Examples Menu", no_setup,
         [](ExamplesFixture& f) {
             // The file is added after the menu was built, so it can appear only if the command
             // rebuilds the menu. entries() is used below because an opening would do the rebuild
             // itself.
             f.example_file("new.py");
             f.choose("Refresh Examples Menu");
             EXPECT_TRUE(f.entries().contains("new.py")) << f.entries().join('\n').toStdString();
             EXPECT_TRUE(f.dialogs.boxes.isEmpty());
         }},
        {"Repair Current Example", no_setup,
         [](ExamplesFixture& f) {
             f.choose("Repair Current Example");
             // The ASSERT leaves this lambda alone, and the loop goes on with the next entry. The
             // editor holds an unsaved empty script here, so the command has no example to repair
             // and ends in a message.
             ASSERT_EQ(f.dialogs.boxes.size(), 1);
             EXPECT_EQ(f.dialogs.boxes[0].title, "Repair Example");
         }},
        {"Write / Restore Built-in Examples", [](ExamplesFixture& f) { f.dialogs.queue(false); },
         [](ExamplesFixture& f) {
             f.choose("Write / Restore Built-in Examples");
             // The answer queued by this row is for the question about opening the folder, which
             // has to be there before the command runs.
             for (const BuiltIn& example : built_ins)
                 EXPECT_TRUE(QFile::exists(f.built_in_path(example))) << example.file.toStdString();
         }},
        {"Open Examples Folder", no_setup,
         [](ExamplesFixture& f) {
             f.choose("Open Examples Folder");
             EXPECT_EQ(f.shell.opened_paths, QStringList{f.examples_dir()});
             EXPECT_TRUE(f.dialogs.boxes.isEmpty());
         }},
        {"Get More Examples", no_setup,
         [&](ExamplesFixture& f) {
             f.choose("Get More Examples");
             EXPECT_TRUE(more_asked(f)) << f.console_text().toStdString();
             // The two online entries share one address and differ in what they do with it: this
             // one asks for the page from inside the program and must open no browser, and the
             // next one does the opposite.
             EXPECT_TRUE(f.shell.opened_urls.isEmpty());
         }},
        {"Open Online Examples Page", no_setup,
         [&](ExamplesFixture& f) {
             f.choose("Open Online Examples Page");
             EXPECT_EQ(f.shell.opened_urls, QStringList{examples_url});
             EXPECT_FALSE(more_asked(f));
         }},
        {"a local example", no_setup,
         [](ExamplesFixture& f) {
             const QString path = f.example_file("Downloaded/mine.py");
             // The menu was opened before the file existed, so it has to be built again before the
             // entry can be chosen.
             f.opened_entries();
             f.choose(QDir::toNativeSeparators("Downloaded/mine.py"));
             EXPECT_EQ(f.workbench().current_file, path);
             EXPECT_EQ(f.editor_text(), "print('mine')\n");
         }},
        {"a last used example", no_setup,
         [](ExamplesFixture& f) {
             const QString path = f.example_file("Downloaded/used.py", "print('used')\n");
             f.workbench().recent_files = {path};
             f.opened_entries();
             // Listed twice: as a local file and as the last used one, by its name alone.
             f.choose("used.py");
             EXPECT_EQ(f.workbench().current_file, path);
             EXPECT_EQ(f.editor_text(), "print('used')\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ExamplesFixture f;
        // The address must be in the settings before a command uses it. It points at the local
        // machine, so the test depends on no outside server.
        f.workbench().settings.examples_url = examples_url;
        c.before(f);
        f.opened_entries();
        c.check(f);
        // An answer left over would mean that an expected question was not asked.
        EXPECT_TRUE(f.dialogs.answers.isEmpty());
    }
}

// With an empty editor there is nothing to lose, so the example loads without a question, as the
// empty list of boxes shows. The file is compared as bytes, which also fixes its line endings, and
// the editor must hold the same text with no unsaved changes.
TEST(ExamplesMenu, EachBuiltInEntryWritesAndOpensItsExample) {
    for (const BuiltIn& example : built_ins) {
        SCOPED_TRACE(example.name.toStdString());
        ExamplesFixture f;
        f.opened_entries();
        f.choose(example.title);

        const QString path = f.built_in_path(example);
        EXPECT_EQ(TestHome::read_file(path), disk_text(example.name).toUtf8());
        EXPECT_EQ(f.workbench().current_file, path);
        EXPECT_EQ(f.editor_text(), disk_text(example.name));
        EXPECT_FALSE(f.workbench().project_dirty);
        EXPECT_TRUE(f.console_text().startsWith(loaded_lines(example.name, path) + examples_check_header))
            << f.console_text().toStdString();
        EXPECT_TRUE(f.dialogs.boxes.isEmpty()) << box_list(f.dialogs).join('\n').toStdString();
    }
}

// Two questions protect the user's work, and they come in this order: whether to replace the
// editor's text, then what to do with unsaved changes. The example file is written between them.
// Answering Yes and then Cancel therefore leaves the new file on disk while the editor stays as it
// was, which is why written and loaded are separate columns.
TEST(ExamplesMenu, LoadAsksBeforeReplacingTheEditor) {
    enum class Editor { empty, saved_script, unsaved_script };
    struct Case {
        const char* name;
        Editor editor;
        // Given out in order, one to each question. The three-way answers are cast to int because
        // the list holds plain variants.
        QVariantList answers;
        bool written;
        bool loaded;
        QStringList boxes;
    };
    const QString load_box = box("yes_no", "Load Example", replace_question);
    const QString unsaved_box = box("yes_no_cancel", "Unsaved changes", unsaved_question);
    const Case cases[] = {
        {"empty editor", Editor::empty, {}, true, true, {}},
        {"saved script, No", Editor::saved_script, {false}, false, false, {load_box}},
        {"saved script, Yes", Editor::saved_script, {true}, true, true, {load_box}},
        {"unsaved script, Yes then Cancel",
         Editor::unsaved_script,
         {true, static_cast<int>(YesNoCancel::cancel)},
         true,
         false,
         {load_box, unsaved_box}},
        {"unsaved script, Yes then don't save",
         Editor::unsaved_script,
         {true, static_cast<int>(YesNoCancel::no)},
         true,
         true,
         {load_box, unsaved_box}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExamplesFixture f;
        QString file_before;
        // The empty editor needs no branch. A saved script is opened through the program so that
        // it has a path and no changes; the unsaved one is typed and so has changes but no path.
        if (c.editor == Editor::saved_script) {
            file_before = f.home.write_file("work/mine.py", "print('mine')\n");
            f.app->controller().files.open_path(file_before);
        } else if (c.editor == Editor::unsaved_script) {
            f.type("draft = 1\n");
        }
        // Taken after the script is in place and before the command, since refusing must leave the
        // text, the unsaved state and the console exactly as they are here.
        const QString editor_before = f.editor_text();
        const bool dirty_before = f.workbench().project_dirty;
        const QString console_before = f.console_text();
        for (const QVariant& answer : c.answers)
            f.dialogs.queue(answer);

        f.examples().load_example_project(csv.name);

        // Also proves that a clean script isn't asked about saving, since those rows expect the
        // first question alone.
        EXPECT_EQ(box_list(f.dialogs), c.boxes);
        EXPECT_TRUE(f.dialogs.answers.isEmpty());
        const QString path = f.built_in_path(csv);
        if (c.written) {
            EXPECT_EQ(TestHome::read_file(path), disk_text(csv.name).toUtf8());
        } else {
            EXPECT_FALSE(QFile::exists(path));
        }
        if (c.loaded) {
            EXPECT_EQ(f.workbench().current_file, path);
            EXPECT_EQ(f.editor_text(), disk_text(csv.name));
            EXPECT_FALSE(f.workbench().project_dirty);
            EXPECT_TRUE(f.console_text().startsWith(loaded_lines(csv.name, path) + examples_check_header))
                << f.console_text().toStdString();
        } else {
            // For the unsaved script file_before is empty, and an empty current file is just what
            // is expected there.
            EXPECT_EQ(f.workbench().current_file, file_before);
            EXPECT_EQ(f.editor_text(), editor_before);
            EXPECT_EQ(f.workbench().project_dirty, dirty_before);
            EXPECT_EQ(f.console_text(), console_before);
        }
        // Loading an example must not write to the script that was open before, whichever answer
        // was given.
        if (!file_before.isEmpty()) {
            EXPECT_EQ(TestHome::read_file(file_before), "print('mine')\n");
        }
    }
}

// A second load of the same example must write the file again and not trust the copy that is
// there. The damage is made on disk behind the program's back, so the editor has no unsaved
// changes and just the replace question comes up.
TEST(ExamplesMenu, LoadingAgainRestoresTheExampleFile) {
    ExamplesFixture f;
    f.examples().load_example_project(scanner.name);
    const QString path = f.built_in_path(scanner);
    f.example_file("Built-in/" + scanner.file, "print('edited by hand'\n");
    // Queued for the second load. The first one found an empty editor and asked nothing, so it
    // would not have used an answer.
    f.dialogs.queue(true);

    f.examples().load_example_project(scanner.name);

    EXPECT_EQ(box_list(f.dialogs), QStringList{box("yes_no", "Load Example", replace_question)});
    EXPECT_EQ(TestHome::read_file(path), disk_text(scanner.name).toUtf8());
    EXPECT_EQ(f.editor_text(), disk_text(scanner.name));
    EXPECT_EQ(f.workbench().current_file, path);
}

// The name is looked up before anything is asked: although the editor holds a draft, the error is
// the only box, and no answer is queued.
TEST(ExamplesMenu, UnknownExampleIsReportedAndNothingIsWritten) {
    ExamplesFixture f;
    f.type("draft = 1\n");
    const QString console_before = f.console_text();

    f.examples().load_example_project("Games / Space Race");

    EXPECT_EQ(box_list(f.dialogs),
              QStringList{box("error", "Examples", "Example not found:\nGames / Space Race")});
    // entryList gives an empty list for a folder that doesn't exist as well, so this holds whether
    // or not the Built-in folder was made.
    EXPECT_TRUE(QDir(f.examples_dir() + "/Built-in").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(f.editor_text(), "draft = 1\n");
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
    EXPECT_EQ(f.console_text(), console_before);
}

// The example is recognised from the file's name, here an older one in a folder of the user's own,
// and not from its text, which is damaged. After a Yes the verified text goes to that same path
// and not to the Built-in folder.
TEST(ExamplesMenu, RepairRestoresAKnownExampleOverItsDamagedCopy) {
    struct Case {
        const char* name;
        const char* file; // under the home; nullptr: an unsaved script
        // No value means that no question is expected: the script is not a known example, and the
        // command ends with a message.
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"unsaved script", nullptr, std::nullopt},
        {"script of the user's own", "work/notes.py", std::nullopt},
        {"Page Scanner by its older name, Yes", "work/old/simple_page_scanner.py", true},
        {"Page Scanner by its older name, No", "work/old/simple_page_scanner.py", false},
    };
    const QByteArray damaged = "print('damaged'\n";
    const QString repair_question = "Restore this file from the verified built-in copy?\n\n" + scanner.name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExamplesFixture f;
        const QString path = c.file ? f.home.write_file(c.file, damaged) : QString();
        if (c.file) f.app->controller().files.open_path(path);
        // Damages the editor's copy beyond the file's, so the two differ. A refusal must then keep
        // both as they are, each with its own damage.
        f.type("more damage ");
        ASSERT_TRUE(f.workbench().project_dirty);
        const QString editor_before = f.editor_text();
        const QString console_before = f.console_text();
        if (c.answer) f.dialogs.queue(*c.answer);

        f.examples().repair_current_example();

        if (!c.answer) {
            EXPECT_EQ(box_list(f.dialogs),
                      QStringList{box("information", "Repair Example",
                                      "The current file does not match a known built-in example.")});
        } else {
            // One box, although there are unsaved changes: agreeing to the repair covers them, and
            // no second question about saving follows.
            EXPECT_EQ(box_list(f.dialogs), QStringList{box("yes_no", "Repair Example", repair_question)});
        }
        // An optional without a value is not equal to true, so the rows with no question take the
        // other branch along with the refused one.
        if (c.answer == true) {
            EXPECT_EQ(TestHome::read_file(path), disk_text(scanner.name).toUtf8());
            EXPECT_EQ(f.editor_text(), disk_text(scanner.name));
            EXPECT_EQ(f.workbench().current_file, path);
            EXPECT_FALSE(f.workbench().project_dirty);
            // Compared as a whole and not by its start, so the repair must replace what opening
            // the file had printed.
            EXPECT_EQ(f.console_text(), "Example repaired successfully.\nRestored: " + scanner.name +
                                            "\nFile: " + path +
                                            "\nSyntax verification passed. The example is ready to run or "
                                            "build.\n");
        } else {
            // The unsaved script has no file to compare.
            if (c.file) {
                EXPECT_EQ(TestHome::read_file(path), damaged);
            }
            EXPECT_EQ(f.editor_text(), editor_before);
            EXPECT_TRUE(f.workbench().project_dirty);
            EXPECT_EQ(f.console_text(), console_before);
        }
    }
}

// Joins the two features: the advice printed by the syntax check names a menu command, and
// following it must really fix the script. The example's file on disk is still intact at this
// point; only the editor's text is broken, by a bracket that is not closed.
TEST(ExamplesMenu, CheckSyntaxOnADamagedExampleAdvisesTheRepairThatFixesIt) {
    ExamplesFixture f;
    f.examples().load_example_project(csv.name);
    const QString path = f.built_in_path(csv);
    f.app->controller().editor.replace_whole_text("import csv\nrows = [\n");
    ASSERT_TRUE(f.workbench().project_dirty);

    f.run("check_syntax_only");

    EXPECT_TRUE(f.console_text().contains(
        "Tessellar can solve this by restoring the verified built-in example: " + csv.name +
        ".\nUse Examples > Repair Current Example.\n"))
        << f.console_text().toStdString();
    // The search starts at the main window, so the panel must be among its children even though it
    // is a window of its own.
    EXPECT_NE(f.window().findChild<QWidget*>("ai_error_panel"), nullptr);

    // One answer is enough, as the syntax check itself asks nothing. Any extra box would show up
    // in the list below.
    f.dialogs.queue(true);
    f.opened_entries();
    f.choose("Repair Current Example");

    EXPECT_EQ(box_list(f.dialogs),
              QStringList{box("yes_no", "Repair Example",
                              "Restore this file from the verified built-in copy?\n\n" + csv.name)});
    EXPECT_EQ(TestHome::read_file(path), disk_text(csv.name).toUtf8());
    EXPECT_EQ(f.editor_text(), disk_text(csv.name));
    EXPECT_FALSE(f.workbench().project_dirty);
}

// Covers a damaged file and two missing ones in one call, and all three must end up equal to the
// catalogue's text. The console is expected to name them in the order of built_ins.
TEST(ExamplesMenu, WriteAllRestoresTheBuiltInsAndOffersTheFolder) {
    for (const bool open_folder : {true, false}) {
        SCOPED_TRACE(open_folder ? "open the folder" : "leave the folder");
        ExamplesFixture f;
        f.example_file("Built-in/" + scanner.file, "print('damaged'\n");
        f.dialogs.queue(open_folder);

        f.examples().write_examples_to_folder();

        // Paths are shown with the system's separators in the console, while the shell receives
        // the folder with plain slashes, so the two are built differently here.
        QString expected =
            "Verified built-in examples restored to:\n" + QDir::toNativeSeparators(f.examples_dir()) + "\n\n";
        for (const BuiltIn& example : built_ins) {
            EXPECT_EQ(TestHome::read_file(f.built_in_path(example)), disk_text(example.name).toUtf8());
            expected += "RESTORED: " + QDir::toNativeSeparators(f.built_in_path(example)) + "\n";
        }
        expected += "\nAll built-in examples passed Python syntax verification.\n";
        EXPECT_EQ(f.console_text(), expected);
        EXPECT_EQ(box_list(f.dialogs),
                  QStringList{box("yes_no", "Examples",
                                  "Verified examples were restored. Open the examples folder now?")});
        // After a No the shell's list must be empty, so the folder can't have been opened before
        // the question was answered.
        EXPECT_EQ(f.shell.opened_paths, open_folder ? QStringList{f.examples_dir()} : QStringList{});
        // Writing the examples opens nothing in the editor.
        EXPECT_TRUE(f.workbench().current_file.isEmpty());
    }
}

// The file is listed twice, by its relative path among the local examples and by its bare name
// among the last used ones, and it must leave both places.
TEST(ExamplesMenu, VanishedLocalExampleIsReportedAndDropsFromTheMenu) {
    ExamplesFixture f;
    const QString kept = f.example_file("kept.py");
    const QString path = f.example_file("Downloaded/vanished.py");
    f.workbench().recent_files = {path, kept};
    ASSERT_TRUE(f.opened_entries().contains(QDir::toNativeSeparators("Downloaded/vanished.py")));
    // Removed after the menu was built, so the entry is still there to choose although its file is
    // gone.
    QFile::remove(path);

    f.choose(QDir::toNativeSeparators("Downloaded/vanished.py"));

    EXPECT_EQ(box_list(f.dialogs), QStringList{box("warning", "Examples",
                                                   "This example file can no longer be found:\n\n" + path)});
    // Rebuilt there and then: the user sees the change without opening the menu again.
    const QStringList now = f.entries();
    EXPECT_FALSE(now.contains(QDir::toNativeSeparators("Downloaded/vanished.py")));
    EXPECT_FALSE(now.contains("vanished.py"));
    // The other file is still listed, so the rebuild dropped just the missing entry and didn't
    // empty the sections.
    EXPECT_TRUE(now.contains("kept.py"));
    EXPECT_TRUE(f.workbench().current_file.isEmpty());
}
