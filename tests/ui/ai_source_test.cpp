/*
 * Drives the AI source mark and the AI repair history through a started window, mostly by running
 * command strings and reading back what the user would see. The mark is a comment line in the
 * script text itself, so the tests hold the editor text, the header label, the console and the
 * unsaved flag against each other. The history tests call record_ai_action directly, then compare
 * the JSON file on disk or the text of the history window. Recorded times are compared exactly,
 * which works because the fixture fixes the clock and only a test moves it on.
 */
#include "ui/window_fixture.h"

#include "ui/code_editor.h"
#include "ui/main_window_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Hour, minute and second are all single digits, so an expected "07:08:09" also proves the zero
// padding.
const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9));

struct SourceFixture : WindowFixture {
    SourceFixture() {
        start();
        home.set_clock(morning);
    }

    AiSource& source() { return app->controller().ai_source; }
    QString label() { return views().ai_source_label->text(); }
    QString text() { return views().text_area->toPlainText(); }

    // A fresh text with no undo history and nothing unsaved.
    void set_text(const QString& code) {
        // setPlainText drops the undo history but still reports a text change, so the unsaved flag
        // is cleared after it. In the other order a test could begin with the project already
        // counted as edited.
        views().text_area->setPlainText(code);
        app->controller().files.set_project_dirty(false);
        dialogs.boxes.clear();
    }

    // A missing file, broken JSON and a document that is not an array all come back as an empty
    // array. The tests therefore compare with non-empty arrays, which none of these can satisfy.
    QJsonArray stored_history() {
        QFile file(workbench().paths.ai_history_file);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    QWidget* history_window() {
        return window().findChild<QWidget*>("ai_repair_history", Qt::FindDirectChildrenOnly);
    }
};

// Fits only records made while the clock stands at `morning`, because the time is written out
// here. The order of the keys in the file does not matter: QJsonObject compares by key and value.
QJsonObject history_record(const QString& project, const QString& source, const QString& action,
                           const QString& details) {
    return QJsonObject{{"time", "2024-03-05 07:08:09"},
                       {"project", project},
                       {"ai_source", source},
                       {"action", action},
                       {"details", details}};
}

} // namespace

TEST(AiSourceHeader, FollowsTheOpenedAndMarkedScript) {
    SourceFixture f;
    EXPECT_EQ(f.label(), "AI Source: Not Set");
    const QString path = f.home.write_file("projects/marked.py", "# AI Source: Gemini\nprint(1)\n");
    f.app->controller().files.open_path(path);
    EXPECT_EQ(f.label(), "AI Source: Gemini");
    // The mark is replaced in the open script, and the label has to follow without the file being
    // opened again.
    f.run("set_project_ai_source:Claude");
    EXPECT_EQ(f.label(), "AI Source: Claude");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(AiSourceCommands, MenuEntriesRewriteTheScriptAsOneUndoStep) {
    struct Case {
        const char* name;
        QString command;
        QString before;
        QString after;
        QString shown;
    };
    // Adding a mark puts a blank line between it and the code and ends the last line, which had no
    // line end. Changing a mark swaps the name and adds no blank line. Removing it takes the blank
    // line along, so the code is back at the top.
    const Case cases[] = {
        {"mark unmarked", "set_project_ai_source:ChatGPT", "a = 1\nb = 2",
         "# AI Source: ChatGPT\n\na = 1\nb = 2\n", "ChatGPT"},
        {"change mark", "set_project_ai_source:Microsoft Copilot", "# AI Source: Grok\nx = 1\n",
         "# AI Source: Microsoft Copilot\nx = 1\n", "Microsoft Copilot"},
        {"remove mark", "set_project_ai_source:Remove AI Source", "# AI Source: ChatGPT\n\na = 1\nb = 2\n",
         "a = 1\nb = 2\n", "Not Set"},
    };
    SourceFixture f;
    for (const Case& c : cases) {
        f.set_text(c.before);
        // The console keeps growing over the cases, so each one compares with what stood there
        // just before its own command.
        const QString console_before = f.console_text();
        f.run(c.command);
        EXPECT_EQ(f.text(), c.after) << c.name;
        EXPECT_EQ(f.console_text(), console_before + "AI source updated: " + c.shown + "\n") << c.name;
        EXPECT_EQ(f.label(), "AI Source: " + c.shown) << c.name;
        EXPECT_TRUE(f.workbench().project_dirty) << c.name;
        EXPECT_TRUE(f.views().project_label->text().startsWith("* ")) << c.name;
        EXPECT_TRUE(f.dialogs.boxes.isEmpty()) << c.name;
        // A single undo has to bring back the exact text. In the first case that includes losing
        // the final line end again, so the mark, the blank line and that line end must belong to
        // the same step.
        f.run("undo");
        EXPECT_EQ(f.text(), c.before) << c.name;
    }
}

TEST(AiSourceCommands, OtherAsksForTheName) {
    SourceFixture f;
    f.set_text("a = 1\nb = 2");
    // Taken once for the whole test: the three refused answers must add nothing, so the accepted
    // one below still continues from this text.
    const QString console_before = f.console_text();
    // An empty answer, spaces alone and Cancel all leave everything as it was.
    for (const QVariant& answer : {QVariant(QString()), QVariant(QString("   ")), QVariant()}) {
        f.dialogs.boxes.clear();
        f.dialogs.queue(answer);
        f.run("set_project_ai_source:Other...");
        // ASSERT rather than EXPECT, because the lines below index into the list and must not run
        // when no box was shown.
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "text");
        EXPECT_EQ(f.dialogs.boxes[0].title, "AI Source");
        EXPECT_EQ(f.dialogs.boxes[0].text, "Enter the AI assistant or source name:");
        EXPECT_EQ(f.text(), "a = 1\nb = 2");
        EXPECT_EQ(f.console_text(), console_before);
        EXPECT_EQ(f.label(), "AI Source: Not Set");
        EXPECT_FALSE(f.workbench().project_dirty);
    }

    // Written as typed; shown trimmed.
    f.dialogs.boxes.clear();
    f.dialogs.queue(QString("  Bard 2  "));
    f.run("set_project_ai_source:Other...");
    EXPECT_EQ(f.dialogs.boxes.size(), 1);
    // Three spaces follow the colon: one belongs to the mark's own form, two were typed. The two
    // typed after the name stay as well, while the label and the console show "Bard 2".
    EXPECT_EQ(f.text(), "# AI Source:   Bard 2  \n\na = 1\nb = 2\n");
    EXPECT_EQ(f.label(), "AI Source: Bard 2");
    EXPECT_EQ(f.console_text(), console_before + "AI source updated: Bard 2\n");
    EXPECT_TRUE(f.workbench().project_dirty);
}

TEST(AiSourceCommands, ShowCurrentSource) {
    const struct {
        QString code;
        QString source;
    } cases[] = {{"# AI Source: DeepSeek\nx = 1\n", "DeepSeek"}, {"x = 1\n", "Not Set"}};
    SourceFixture f;
    for (const auto& c : cases) {
        f.set_text(c.code);
        f.run("show_current_ai_source");
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, "information");
        EXPECT_EQ(f.dialogs.boxes[0].title, "Current AI Source");
        EXPECT_EQ(f.dialogs.boxes[0].text, "This project is marked as:\n\n" + c.source);
        // The command only reports, so the script must be unchanged, and an unmarked one is not
        // given a mark.
        EXPECT_EQ(f.text(), c.code);
    }
}

TEST(AiHistory, RecordsAppendWithProjectAndSource) {
    SourceFixture f;
    f.set_text("# AI Source: Claude\nx = 1\n");
    f.source().record_ai_action("Copied AI repair package", "full");
    EXPECT_EQ(f.stored_history(),
              QJsonArray{history_record("Unsaved script", "Claude", "Copied AI repair package", "full")});

    const QString project = f.home.path() + "/projects/calc.py";
    // Only the path is set and no file is written. The record takes its project from current_file
    // and its source from the editor's text, so the two are changed separately here.
    f.workbench().current_file = project;
    f.set_text("x = 1\n");
    // Without the second argument the record still has its "details" key, holding an empty string.
    f.source().record_ai_action("Displayed AI error assistance");
    EXPECT_EQ(f.stored_history(),
              (QJsonArray{history_record("Unsaved script", "Claude", "Copied AI repair package", "full"),
                          history_record(project, "Not Set", "Displayed AI error assistance", "")}));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(AiHistory, CorruptedFileIsReplacedByTheNewRecord) {
    // The first text breaks off and does not parse; the second is valid JSON but an object where a
    // list belongs. Both must end as a list holding just the new record.
    for (const QByteArray& contents : {QByteArray("[{\"time\": "), QByteArray("{\"time\": \"x\"}")}) {
        SourceFixture f;
        QDir().mkpath(QFileInfo(f.workbench().paths.ai_history_file).absolutePath());
        QFile file(f.workbench().paths.ai_history_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closed before the application touches the file, so that the bytes are really on disk and
        // not in this object's buffer.
        file.close();
        f.set_text("x = 1\n");
        f.source().record_ai_action("Copied AI repair package", "error_only");
        EXPECT_EQ(f.stored_history(), QJsonArray{history_record("Unsaved script", "Not Set",
                                                                "Copied AI repair package", "error_only")})
            << contents.toStdString();
    }
}

TEST(AiHistory, UnwritableFileIsOnlyLogged) {
    SourceFixture f;
    // A folder standing at the file's own path makes opening it for writing fail without relying
    // on file permissions, which would not stop a privileged user.
    ASSERT_TRUE(QDir().mkpath(f.workbench().paths.ai_history_file));
    f.set_text("x = 1\n");
    const QString console_before = f.console_text();
    f.source().record_ai_action("Copied AI repair package", "full");
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    EXPECT_EQ(f.console_text(), console_before);
    // The log is looked up under the date of the fixed clock, not today's.
    const QString log =
        QString::fromUtf8(TestHome::read_file(f.workbench().log.log_file_for(morning.date())));
    EXPECT_TRUE(log.contains("Could not save AI history")) << log.toStdString();
}

TEST(AiHistoryWindow, SaysSoWhenNothingIsRecorded) {
    SourceFixture f;
    f.run("show_ai_repair_history");
    QWidget* window = f.history_window();
    ASSERT_TRUE(window);
    // The main window owns it as a child, yet it must be a window of its own and not a panel
    // inside.
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "AI Repair History");
    auto* text = window->findChild<QPlainTextEdit*>("ai_repair_history_text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), "No AI repair actions have been recorded yet.");
    EXPECT_FALSE(text->isReadOnly());
}

TEST(AiHistoryWindow, ShowsTheNewestRecordFirst) {
    SourceFixture f;
    f.set_text("# AI Source: Grok\nx = 1\n");
    f.source().record_ai_action("Copied AI repair package", "full");
    // Sixty seconds on from 07:08:09 gives 07:09:09, so the two records can be told apart by time
    // as well as by order.
    f.home.set_clock(morning.addSecs(60));
    f.set_text("x = 1\n");
    f.source().record_ai_action("Displayed AI error assistance");

    f.run("show_ai_repair_history");
    QWidget* window = f.history_window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "AI Repair History");
    auto* text = window->findChild<QPlainTextEdit*>("ai_repair_history_text");
    ASSERT_TRUE(text);
    const QString rule = QString(80, '-') + "\n";
    // The later record comes first. It was made without details and so has no "Details:" line, and
    // the rule of 80 dashes follows each record, the last one included.
    EXPECT_EQ(text->toPlainText(), "2024-03-05 07:09:09 | Displayed AI error assistance\n"
                                   "Project: Unsaved script\n"
                                   "AI Source: Not Set\n" +
                                       rule +
                                       "2024-03-05 07:08:09 | Copied AI repair package\n"
                                       "Project: Unsaved script\n"
                                       "AI Source: Grok\n"
                                       "Details: full\n" +
                                       rule);
    EXPECT_TRUE(text->isReadOnly());
}
