/*
 * Runs the Get More Examples command in a real window against a small HTTP server on this machine.
 * The path a test names picks the server's answer, from a working list of links to a redirect loop
 * or silence. The command is started from the Examples menu, and a timer acts on the chooser while
 * the command is still running. Once the command has returned, the tests compare the list entries,
 * the files in the download folder, the console text and the recorded message boxes. Whether a
 * chooser appeared is kept in the fixture, because by then the dialog itself is closed.
 */
#include "ui/window_fixture.h"

#include "examples/online_examples.h"
#include "support/local_http_server.h"
#include "ui/code_editor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The first title has markup inside the link, so the list must join it to "Hello World". The
// Escape link climbs above the root and hides separators as %2F, and notes.txt must be left out
// because it is not a .py file.
const QByteArray examples_page = R"(<html><body>
<h1>Examples</h1>
<ul>
<li><a href="hello.py">Hello <b>World</b></a></li>
<li><a href="bom.py">With a byte-order mark</a></li>
<li><a href="broken.py">Broken</a></li>
<li><a href="gone.py">Gone</a></li>
<li><a href="../../../escape%2F..%2Fname.py?x=1">Escape</a></li>
<li><a href="notes.txt">Not Python</a></li>
</ul></body></html>)";

// One behaviour per path.
void answer(QTcpSocket* socket, const QString& path) {
    // Takes the body before the headers so that most answers can leave the headers out; a header
    // block that is passed has to end its lines with \r\n itself.
    const auto send = [socket](const QByteArray& status, const QByteArray& body,
                               const QByteArray& headers = {}) {
        LocalHttpServer::send(socket, status, headers, body);
    };
    // Paths are compared whole, except for /escape, which is matched by its start so that the
    // encoded rest of the name need not be repeated here. Any other path, such as /missing.html or
    // /gone.py, falls through to the 404.
    if (path == QLatin1String("/examples.html"))
        send("200 OK", examples_page, "Content-Type: text/html; charset=utf-8\r\n");
    else if (path == QLatin1String("/no-links.html"))
        send("200 OK", "<p>Nothing here yet. <a href=\"notes.txt\">Notes</a></p>");
    else if (path == QLatin1String("/oversized.html"))
        send("200 OK", "<a href=\"first.py\">First</a>" + QByteArray(EXAMPLES_PAGE_MAX_BYTES, ' ') +
                           "<a href=\"late.py\">Late</a>");
    else if (path == QLatin1String("/loop-a.html"))
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("/loop-b.html"));
    else if (path == QLatin1String("/loop-b.html"))
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("/loop-a.html"));
    else if (path == QLatin1String("/silent.html"))
        ; // never answers
    else if (path == QLatin1String("/hello.py"))
        send("200 OK", "print(\xe2\x80\x9chello\xe2\x80\x9d)   \n\n\n");
    else if (path == QLatin1String("/bom.py"))
        send("200 OK", "\xef\xbb\xbfprint('bom')\n");
    else if (path == QLatin1String("/broken.py"))
        send("200 OK", "def broken(:\n    pass\n");
    else if (path.startsWith(QLatin1String("/escape")))
        send("200 OK", "print('escaped?')\n");
    else
        send("404 Not Found", "no such file");
}

// The server is a member with an initializer, so it is listening before the constructor body
// starts the window, and it is destroyed before the window fixture beneath it.
struct OnlineExamplesFixture : WindowFixture {
    LocalHttpServer server{
        [](QTcpSocket* socket, const QByteArray&, const QString& path) { answer(socket, path); }};

    OnlineExamplesFixture() { start(); }

    QString download_dir() { return workbench().paths.online_examples_download_dir; }
    QStringList downloaded() { return QDir(download_dir()).entryList(QDir::Files); }

    // Runs Get More Examples against a page of the local server; `with_chooser` acts in the chooser
    // once it is open, and whatever it leaves open is cancelled.
    void get_more_examples(const QString& page, const std::function<void(QDialog&)>& with_chooser = {}) {
        // The address has to be set before the menu entry is triggered, since the command takes no
        // argument that could name the page.
        workbench().settings.examples_url = server.url(page);
        bool chooser_seen = false;
        auto* poll = new QTimer;
        // The timer can fire only while an event loop runs, which is the case when the command
        // waits for its page or for the chooser. Requiring the chooser to be the active modal
        // widget keeps the callback from acting too early or underneath another dialog.
        QObject::connect(poll, &QTimer::timeout, [this, poll, &chooser_seen, with_chooser] {
            auto* chooser = window().findChild<QDialog*>(QStringLiteral("online_examples_chooser"));
            if (!chooser || !chooser->isVisible() || QApplication::activeModalWidget() != chooser) return;
            // Stopped before the callback runs: a download may spin the event loop again, and a
            // further tick would then enter the callback a second time.
            poll->stop();
            chooser_seen = true;
            if (with_chooser) with_chooser(*chooser);
            // Without this a callback that just reads the list would leave the modal chooser open,
            // and the command would not return.
            if (chooser->isVisible()) chooser->reject();
        });
        poll->start(20);
        choose_examples_entry(QStringLiteral("Get More Examples"));
        // The lambda holds a reference to the local chooser_seen, so the timer must be gone before
        // this function returns. For an unusable page no tick ever finds a chooser and the flag
        // stays false.
        delete poll;
        chooser_open_ = chooser_seen;
    }
    // Tells whether the last run showed a chooser, not whether one is open now; each run
    // overwrites it.
    bool chooser_opened() const { return chooser_open_; }

    // The Examples menu is filled as it opens, so the entry is found the way a user finds it.
    void choose_examples_entry(const QString& text) {
        QMenu* menu = window().menuBar()->findChild<QMenu*>(QStringLiteral("examples_menu"));
        Q_EMIT menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == text) return action->trigger();
        // Reached when no entry has this text. The failure is recorded but does not stop the test,
        // so the caller carries on with no chooser seen.
        ADD_FAILURE() << "no Examples entry " << text.toStdString();
    }

  private:
    bool chooser_open_ = false;
};

QListWidget* list_of(QDialog& chooser) {
    return chooser.findChild<QListWidget*>(QStringLiteral("online_examples_list"));
}

// Picks the entry with the title and presses Download and Open; true when the chooser stayed open.
bool download(QDialog& chooser, const QString& title) {
    QListWidget* list = list_of(chooser);
    // The separator is part of the match, so a title that is merely the beginning of another does
    // not select the wrong row. If nothing matches, the row that was current before stays
    // selected.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().startsWith(title + QStringLiteral("    |    "))) list->setCurrentRow(row);
    for (QPushButton* button : chooser.findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Download and Open")) button->click();
    // The click runs the button's handler before it returns, so visibility already tells the
    // outcome: a successful download closes the chooser, a failed one leaves it open.
    return chooser.isVisible();
}

} // namespace

TEST(GetMoreExamples, ListsThePagesPythonLinksAndOpensTheDownloadForReview) {
    OnlineExamplesFixture f;
    QStringList entries;
    // Starts as the value the test rejects, so a callback that never ran cannot pass for a chooser
    // that closed.
    bool stayed_open = true;
    f.get_more_examples(QStringLiteral("/examples.html"), [&](QDialog& chooser) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Get More Examples - Brelvik"));
        for (int row = 0; row < list_of(chooser)->count(); ++row)
            entries << list_of(chooser)->item(row)->text();
        EXPECT_EQ(list_of(chooser)->currentRow(), 0);
        stayed_open = download(chooser, QStringLiteral("Hello World"));
    });
    ASSERT_TRUE(f.chooser_opened());
    const QString base = f.server.url(QStringLiteral("/"));
    // The entries keep the page's order. For Escape the three ../ steps stop at the server's root,
    // while %2F and the query stay in the address as written.
    EXPECT_EQ(entries,
              (QStringList{"Hello World    |    " + base + "hello.py",
                           "With a byte-order mark    |    " + base + "bom.py",
                           "Broken    |    " + base + "broken.py", "Gone    |    " + base + "gone.py",
                           "Escape    |    " + base + "escape%2F..%2Fname.py?x=1"}));
    EXPECT_FALSE(stayed_open);

    const QString saved = QDir(f.download_dir()).filePath(QStringLiteral("hello.py"));
    // The served text ends in three spaces and three newlines; the saved file keeps a single
    // newline and no trailing spaces.
    EXPECT_EQ(TestHome::read_file(saved), QByteArray("print(\xe2\x80\x9chello\xe2\x80\x9d)\n"));
    EXPECT_EQ(f.workbench().current_file, saved);
    EXPECT_TRUE(f.console_text().contains("Downloaded online example: Hello World\n" + saved +
                                          "\nReview the code before pressing Run Script.\n"));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

TEST(GetMoreExamples, ByteOrderMarkIsDroppedAndOddNamesStayInTheDownloadFolder) {
    OnlineExamplesFixture f;
    f.get_more_examples(QStringLiteral("/examples.html"), [](QDialog& chooser) {
        download(chooser, QStringLiteral("With a byte-order mark"));
    });
    // The three bytes EF BB BF in front of the served text are missing from the file.
    EXPECT_EQ(TestHome::read_file(QDir(f.download_dir()).filePath("bom.py")), QByteArray("print('bom')\n"));

    f.get_more_examples(QStringLiteral("/examples.html"),
                        [](QDialog& chooser) { download(chooser, QStringLiteral("Escape")); });
    // The encoded separators are not decoded, so the name cannot climb out of the folder.
    EXPECT_EQ(f.downloaded(), (QStringList{"bom.py", "escape_2F.._2Fname.py"}));
    EXPECT_TRUE(f.dialogs.boxes.isEmpty());
}

// The padding alone is as long as the limit, so the second link begins beyond it and must not be
// listed, while the first one is still read. The callback leaves the chooser open for the fixture
// to cancel.
TEST(GetMoreExamples, AnOversizedPageIsCutAtTheLimit) {
    OnlineExamplesFixture f;
    QStringList entries;
    f.get_more_examples(QStringLiteral("/oversized.html"), [&](QDialog& chooser) {
        for (int row = 0; row < list_of(chooser)->count(); ++row)
            entries << list_of(chooser)->item(row)->text();
    });
    EXPECT_EQ(entries, QStringList{"First    |    " + f.server.url(QStringLiteral("/first.py"))});
}

TEST(GetMoreExamples, FailedDownloadsKeepTheChooserOpenAndWriteNothing) {
    struct Case {
        const char* title;
        QString box_text_start;
    };
    // Broken arrives with status 200 and is refused for its content, Gone is refused by the server
    // with 404. Only the start of the box text is compared, because what follows is the detail of
    // the particular error.
    for (const Case& c : {Case{"Broken", "The downloaded file is not valid Python code:\n\n"},
                          Case{"Gone", "Could not download the selected example:\n\nHTTP Error 404"}}) {
        SCOPED_TRACE(c.title);
        // A new window for each case, so the box count of 1 and the empty download folder cannot
        // be affected by the case before.
        OnlineExamplesFixture f;
        bool stayed_open = false;
        f.get_more_examples(QStringLiteral("/examples.html"), [&](QDialog& chooser) {
            stayed_open = download(chooser, QString::fromUtf8(c.title));
        });
        EXPECT_TRUE(stayed_open);
        ASSERT_EQ(f.dialogs.boxes.size(), 1);
        EXPECT_EQ(f.dialogs.boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(f.dialogs.boxes[0].title, QStringLiteral("Get More Examples"));
        EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith(c.box_text_start))
            << f.dialogs.boxes[0].text.toStdString();
        EXPECT_TRUE(f.downloaded().isEmpty());
        EXPECT_TRUE(f.workbench().current_file.isEmpty());
    }
}

TEST(GetMoreExamples, UnusablePagesEndInTheConsoleWithoutAChooser) {
    struct Case {
        const char* page;
        QString details; // what the console's last lines hold
    };
    // Shared by the cases where the page could not be fetched. The page without .py links was
    // fetched, so it gets a message of its own.
    const QString unavailable =
        QStringLiteral("Online examples are not currently available.\n"
                       "No files were downloaded and built-in examples are unchanged.\n"
                       "Details: ");
    for (const Case& c :
         {Case{"/missing.html", unavailable + "HTTP Error 404"},
          Case{"/loop-a.html", unavailable + "The server redirected in a loop"},
          Case{"/no-links.html",
               QStringLiteral("The page is available, but it does not currently list any .py examples.\n")},
          Case{"/silent.html", unavailable + "The request timed out after 12 seconds."}}) {
        SCOPED_TRACE(c.page);
        OnlineExamplesFixture f;
        f.get_more_examples(QString::fromUtf8(c.page));
        EXPECT_FALSE(f.chooser_opened());
        const QString console = f.console_text();
        // The address is printed first whatever happens next, so the user can see which page was
        // tried.
        EXPECT_TRUE(console.startsWith("Checking for more examples:\n" + f.server.url(c.page) + "\n\n"))
            << console.toStdString();
        EXPECT_TRUE(console.contains(c.details)) << console.toStdString();
        EXPECT_TRUE(f.downloaded().isEmpty());
        EXPECT_TRUE(f.dialogs.boxes.isEmpty());
    }
}
