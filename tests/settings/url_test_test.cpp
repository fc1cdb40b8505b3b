/*
 * Checks the tests a user can run on an address: web addresses against an HTTP server inside this
 * process, package folders against temporary directories, and the package source test that picks
 * between the two. The server answers on its own thread while the call under test blocks the
 * test's thread, so the one value they share, the last user agent, is guarded by a mutex. The
 * final test runs the real pip on the same kinds of folder, to tie the verdict to what pip does.
 */
#include "settings/url_test.h"

#include "support/local_http_server.h"
#include "support/local_package_index.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The members are static because GoogleTest builds a new fixture object for each test, while one
// application and one server serve the whole suite.
class UrlTestTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The application object comes first and goes last, so it exists for as long as the
        // server's thread runs.
        application_.emplace();
        server_ = new LocalHttpServer(&answer);
    }
    static void TearDownTestSuite() {
        // Deleting the server ends and joins its thread, so no handler can still be running when
        // the application is destroyed.
        delete server_;
        server_ = nullptr;
        application_.reset();
    }

    static QByteArray last_user_agent() {
        // The copy is made while the lock is held, since the server's thread may be assigning a
        // new value.
        QMutexLocker lock(&agent_mutex_);
        return user_agent_;
    }

    static void answer(QTcpSocket* socket, const QByteArray& request, const QString& path) {
        {
            // Recorded before a reply is written, so once a test has its answer the value belongs
            // to that request or a later one.
            QMutexLocker lock(&agent_mutex_);
            user_agent_ = LocalHttpServer::header_value(request, "User-Agent");
        }
        if (path == QLatin1String("/ok")) {
            LocalHttpServer::send(socket, "200 OK", {}, "fine");
        } else if (path == QLatin1String("/no-content")) {
            // The status line has no reason phrase here, which the client has to accept.
            LocalHttpServer::send(socket, "204", {}, {});
        } else if (path == QLatin1String("/missing")) {
            LocalHttpServer::send(socket, "404 Not Found", {}, "no such page");
        } else if (path == QLatin1String("/moved")) {
            // The target answers 204, so the reported status shows whether the redirect was
            // followed: 301 would mean it was not.
            LocalHttpServer::redirect(socket, "301 Moved Permanently", QStringLiteral("/no-content"));
        } else if (path == QLatin1String("/endless-body")) {
            // Headers promise a large body that never comes: only a test that stops at the headers
            // gets an answer before its time-out.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        } else if (path == QLatin1String("/silent")) {
            // Keeps the connection open and never answers.
        } else {
            // A path without a branch gives 500, so a mistyped path in a case cannot pass for the
            // 404 that /missing is meant to give.
            LocalHttpServer::send(socket, "500 Internal Server Error", {}, {});
        }
    }

    // An optional, so that the application is created during suite setup and not during static
    // initialisation.
    static inline std::optional<CoreApplicationForTests> application_;
    static inline LocalHttpServer* server_ = nullptr;
    static inline QMutex agent_mutex_;
    static inline QByteArray user_agent_;
};

TEST_F(UrlTestTest, AnswersOfAServer) {
    const struct {
        const char* name;
        const char* path;
        // Eight seconds is just a limit for replies that come at once. The silent case has to sit
        // out its whole time-out and so gets one second; the endless body gets two, so a client
        // that waits for the body fails quickly.
        int timeout_seconds;
        bool ok;
        QString text; // exact when ok, else a part of the failure's text
    } cases[] = {
        {"success", "/ok", 8, true, "Connected successfully (HTTP 200)."},
        {"status without its text", "/no-content", 8, true, "Connected successfully (HTTP 204)."},
        {"the status after a redirect", "/moved", 8, true, "Connected successfully (HTTP 204)."},
        {"error status", "/missing", 8, false, "HTTP Error 404: Not Found"},
        {"body never read", "/endless-body", 2, true, "Connected successfully (HTTP 200)."},
        {"no answer", "/silent", 1, false, "timed out"},
    };
    for (const auto& c : cases) {
        const UrlTestResult result = test_url(server_->url(QString::fromLatin1(c.path)), c.timeout_seconds);
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.text.toStdString();
        if (c.ok)
            EXPECT_EQ(result.text, c.text) << c.name;
        else
            EXPECT_TRUE(result.text.contains(c.text)) << c.name << ": " << result.text.toStdString();
    }
}

TEST_F(UrlTestTest, SendsTheProgramAsUserAgent) {
    // Without a successful request here, the recorded agent could stem from an earlier test.
    ASSERT_TRUE(test_url(server_->url(QStringLiteral("/ok"))).ok);
    EXPECT_EQ(last_user_agent(), QByteArray("Brelvik Tessellar/3.1.8"));
}

TEST_F(UrlTestTest, ClosedPortIsAFailureWithItsReason) {
    quint16 closed_port = 0;
    {
        // Port 0 lets the system pick a free port. The inner block then closes the listener, which
        // leaves a port number that was valid a moment ago and on which this test no longer
        // listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    const UrlTestResult result = test_url(QStringLiteral("http://127.0.0.1:%1/ok").arg(closed_port));
    EXPECT_FALSE(result.ok);
    // Just the presence of a reason is checked, not its wording.
    EXPECT_FALSE(result.text.isEmpty());
    EXPECT_FALSE(result.text.startsWith(QLatin1String("Connected")));
}

TEST_F(UrlTestTest, UnusableAddressesAreNotOpened) {
    const struct {
        QString url;
        QString text;
    } cases[] = {
        {QString(), "No address was given."},
        {QStringLiteral("   "), "No address was given."},
        {QStringLiteral("ftp://127.0.0.1/stable.json"), "Only http and https addresses"},
        {QStringLiteral("file:///etc/hosts"), "Only http and https addresses"},
        {QStringLiteral("pypi.org/simple"), "Only http and https addresses"},
        {QStringLiteral("http://"), "Only http and https addresses"},
    };
    for (const auto& c : cases) {
        const UrlTestResult result = test_url(c.url);
        EXPECT_FALSE(result.ok) << c.url.toStdString();
        EXPECT_TRUE(result.text.startsWith(c.text))
            << c.url.toStdString() << ": " << result.text.toStdString();
    }
}

// pip reads a local folder given as a file:// address or as a full path; anything else is no folder.
TEST(PackageSource, WhichSourcesAreLocalFolders) {
    const struct {
        QString source;
        // No value means that the source is not a local folder at all. The rows show that the
        // scheme ignores case, that localhost is dropped as a host, that %20 is decoded and that
        // outer spaces are trimmed.
        std::optional<QString> folder;
    } cases[] = {
        {"file:///srv/simple/", QString("/srv/simple/")},
        {"FILE:///srv/simple", QString("/srv/simple")},
        {"file://localhost/srv/simple", QString("/srv/simple")},
        {"file:///srv/my%20wheels", QString("/srv/my wheels")},
        {"/srv/simple", QString("/srv/simple")},
        {"  /srv/simple  ", QString("/srv/simple")},
        {"https://pypi.org/simple/", std::nullopt},
        {"http://127.0.0.1:8080/simple/", std::nullopt},
        {"pypi.org/simple", std::nullopt},
        {"wheels", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(local_package_folder(c.source), c.folder) << c.source.toStdString();
}

// Real folders in the layouts people keep packages in.
TEST(PackageSource, WhatALocalFolderHolds) {
    TestHome home;
    const QString root = home.path();
    // The simple index on disk: a folder per package with its page; a folder without a page is not one.
    home.write_file("simple/greetkit/index.html", "<a href=\"greetkit-1.0-py3-none-any.whl\">x</a>");
    home.write_file("simple/greetkit/greetkit-1.0-py3-none-any.whl", "wheel");
    // This page links to an archive that is not on disk, and the package still counts: greetkit
    // and tablekit make two, while notes has no page and is left out.
    home.write_file("simple/tablekit/index.html", "<a href=\"tablekit-2.0.tar.gz\">x</a>");
    home.write_file("simple/notes/readme.txt", "no page here");
    // An empty page is enough, as the count rests on the page being there and not on its links.
    home.write_file("one/greetkit/index.html", "");
    // The wheel and the source archive count as two package files; the text file beside them does
    // not.
    home.write_file("loose/greetkit-1.0-py3-none-any.whl", "wheel");
    home.write_file("loose/tablekit-2.0.tar.gz", "sdist");
    home.write_file("loose/readme.txt", "text");
    // The wheel sits in a folder named after its package, but without a page the folder is
    // refused, and the message counts one package file.
    home.write_file("no-pages/greetkit/greetkit-1.0-py3-none-any.whl", "wheel");
    // Created directly, since the other folders come into being through the files written into
    // them.
    QDir().mkpath(root + "/empty");
    home.write_file("a-file.html", "not a folder");
    const struct {
        const char* name;
        QString folder;
        bool ok;
        QString text; // exact when ok, else the start of the failure's text
    } cases[] = {
        {"simple index", root + "/simple", true, "Local package folder: 2 packages."},
        {"simple index, trailing slash", root + "/simple/", true, "Local package folder: 2 packages."},
        {"one package", root + "/one", true, "Local package folder: 1 package."},
        {"files lying loose", root + "/loose", false,
         "Local package folder: 2 package files, but no package pip can find there: pip looks a package up "
         "in a sub-folder named after it"},
        {"a folder per package but no pages", root + "/no-pages", false,
         "Local package folder: 1 package file, but no package pip can find there"},
        {"empty", root + "/empty", false, "Local package folder: no packages. pip looks a package up"},
        {"missing", root + "/gone", false, "The package folder does not exist:\n" + root + "/gone"},
        {"a file", root + "/a-file.html", false, "This is a file, not a folder"},
        {"relative", "simple", false, "A local package source needs the folder's full path: simple"},
    };
    for (const auto& c : cases) {
        const UrlTestResult result = test_local_package_folder(c.folder);
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.text.toStdString();
        // Success is compared in full. A failure is compared by its start, so a row can leave out
        // the advice that follows.
        if (c.ok)
            EXPECT_EQ(result.text, c.text) << c.name;
        else
            EXPECT_TRUE(result.text.startsWith(c.text)) << c.name << ": " << result.text.toStdString();
    }
}

// The package source's test goes to the disk for a folder and to the server for a web address.
TEST_F(UrlTestTest, PackageSourceOnDiskOrOnTheWeb) {
    // Uses the fixture, unlike the folder tests above, because the web rows need the running
    // server.
    TestHome home;
    home.write_file("simple/greetkit/index.html", "");
    const QString folder = home.path() + "/simple";
    const struct {
        const char* name;
        QString source;
        bool ok;
        QString text;
    } cases[] = {
        {"file address", QUrl::fromLocalFile(folder).toString(), true, "Local package folder: 1 package."},
        {"full path", folder, true, "Local package folder: 1 package."},
        {"file address of a missing folder", QUrl::fromLocalFile(folder + "-gone").toString(), false,
         "The package folder does not exist:\n" + folder + "-gone"},
        {"web address", server_->url("/ok"), true, "Connected successfully (HTTP 200)."},
        {"web address answering 404", server_->url("/missing"), false, "HTTP Error 404: Not Found"},
        {"neither", "simple", false,
         "A package source is a web address (https://...), a file:// address or a folder's full path: "
         "simple"},
        {"no scheme", "pypi.org/simple", false, "A package source is a web address"},
        {"another scheme", "ftp://127.0.0.1/simple/", false, "Only http and https addresses"},
        {"nothing", "  ", false, "No address was given."},
    };
    for (const auto& c : cases) {
        // A relative name such as "simple" is neither an address nor a full path, so it gets a
        // message about the accepted kinds of source and not the one test_local_package_folder
        // gives for it. Another scheme and a blank source get the same texts as from test_url.
        const UrlTestResult result = test_package_source(c.source);
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.text.toStdString();
        EXPECT_TRUE(result.text.startsWith(c.text)) << c.name << ": " << result.text.toStdString();
    }
}

// What the test calls a usable folder is one the real pip installs from, given as the package
// source is passed to it (--index-url); a folder of loose wheels, which the test refuses, pip refuses too.
TEST(PackageSource, TheVerdictIsPipsOwn) {
    QTemporaryDir folder;
    // Holds the same wheel that is copied into the index below, so the two folders differ in
    // layout and not in content.
    const QString wheels = folder.filePath("wheels");
    const QString wheel =
        make_fixture_wheel(fixtures_dir() + "/packages/greetkit", "greetkit", "1.0", wheels);
    // An empty path is how make_fixture_wheel reports that it failed.
    ASSERT_FALSE(wheel.isEmpty());
    const QString simple = folder.filePath("simple/greetkit");
    // QFile::copy does not create folders, so this one must exist before the copy.
    QDir().mkpath(simple);
    // The file name has to match the link in the page written next, or pip would follow it to
    // nothing.
    ASSERT_TRUE(QFile::copy(wheel, simple + "/greetkit-1.0-py3-none-any.whl"));
    TestHome::write_at(simple + "/index.html",
                       "<a href=\"greetkit-1.0-py3-none-any.whl\">greetkit-1.0-py3-none-any.whl</a>\n");

    // True only if pip ended with success and the package's own file arrived in the target, so the
    // exit code alone is not relied on.
    const auto pip_installs = [&](const QString& source, const QString& target) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // keys() returns a separate list, so removing variables inside the loop does not disturb
        // the iteration.
        for (const QString& name : environment.keys())
            if (name.startsWith("PIP_")) environment.remove(name); // this machine's own pip settings
        QProcess pip;
        pip.setProcessEnvironment(environment);
        pip.setProcessChannelMode(QProcess::MergedChannels);
        // --no-deps keeps pip from looking up further packages, and --target installs into the
        // temporary folder instead of the machine's Python.
        pip.start("/usr/bin/python3",
                  {"-m", "pip", "install", "--no-cache-dir", "--disable-pip-version-check", "--no-deps",
                   "--target", target, "--index-url", source, "greetkit"});
        // The limit is in milliseconds, so two minutes. A pip that could not be started also ends
        // here as false.
        if (!pip.waitForFinished(120000)) return false;
        // An exit code means something only after a normal exit, so the exit status is tested
        // first.
        return pip.exitStatus() == QProcess::NormalExit && pip.exitCode() == 0 &&
               QFileInfo::exists(target + "/greetkit/__init__.py");
    };
    const struct {
        const char* name;
        QString source;
        bool usable;
    } cases[] = {
        {"simple index, file address", QUrl::fromLocalFile(folder.filePath("simple")).toString(), true},
        {"simple index, full path", folder.filePath("simple"), true},
        {"loose wheels, file address", QUrl::fromLocalFile(wheels).toString(), false},
    };
    int run = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(test_package_source(c.source).ok, c.usable) << c.name;
        // Each run gets its own target, target-1 to target-3. With a shared one, the file left by
        // a successful install would make the refused case look installed.
        EXPECT_EQ(pip_installs(c.source, folder.filePath(QString("target-%1").arg(++run))), c.usable)
            << c.name;
    }
}

} // namespace
