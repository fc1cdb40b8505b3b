#include "settings/url_test.h"

#include "support/local_http_server.h"
#include "support/test_home.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace {

class UrlTestTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        application_.emplace();
        server_ = new LocalHttpServer(&answer);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        application_.reset();
    }

    static QByteArray last_user_agent() {
        QMutexLocker lock(&agent_mutex_);
        return user_agent_;
    }

    static void answer(QTcpSocket* socket, const QByteArray& request, const QString& path) {
        {
            QMutexLocker lock(&agent_mutex_);
            user_agent_ = LocalHttpServer::header_value(request, "User-Agent");
        }
        if (path == QLatin1String("/ok")) {
            LocalHttpServer::send(socket, "200 OK", {}, "fine");
        } else if (path == QLatin1String("/no-content")) {
            LocalHttpServer::send(socket, "204", {}, {});
        } else if (path == QLatin1String("/missing")) {
            LocalHttpServer::send(socket, "404 Not Found", {}, "no such page");
        } else if (path == QLatin1String("/moved")) {
            LocalHttpServer::redirect(socket, "301 Moved Permanently", QStringLiteral("/no-content"));
        } else if (path == QLatin1String("/endless-body")) {
            // Headers promise a large body that never comes: only a test that stops at the headers
            // gets an answer before its time-out.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        } else if (path == QLatin1String("/silent")) {
            // Keeps the connection open and never answers.
        } else {
            LocalHttpServer::send(socket, "500 Internal Server Error", {}, {});
        }
    }

    static inline std::optional<CoreApplicationForTests> application_;
    static inline LocalHttpServer* server_ = nullptr;
    static inline QMutex agent_mutex_;
    static inline QByteArray user_agent_;
};

TEST_F(UrlTestTest, AnswersOfAServer) {
    const struct {
        const char* name;
        const char* path;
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
    ASSERT_TRUE(test_url(server_->url(QStringLiteral("/ok"))).ok);
    EXPECT_EQ(last_user_agent(), QByteArray("Brelvik Tessellar/3.1.8"));
}

TEST_F(UrlTestTest, ClosedPortIsAFailureWithItsReason) {
    quint16 closed_port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    const UrlTestResult result = test_url(QStringLiteral("http://127.0.0.1:%1/ok").arg(closed_port));
    EXPECT_FALSE(result.ok);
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

} // namespace
