/*
 * Sends real HTTP requests to a server on the local machine and checks how http_get handles
 * success, errors, redirects, compression, size limits and deadlines. The path of a request
 * selects the server's behaviour in answer(), so a test picks a situation by choosing an address.
 * Most situations are rows of a table run by one parameterised test; the separate tests look at
 * status, headers, threads and addresses that must fail without this server. The application
 * object and the server are shared by the tests of a suite, and the application must exist first.
 */
#include "examples/online_examples.h"
#include "platform/http_fetch.h"
#include "support/local_http_server.h"
#include "support/test_home.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <thread>

namespace {

// Gzip of `print("hello from gzip")` and a newline.
const QByteArray gzip_body =
    QByteArray::fromRawData("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\x28\xca\xcc\x2b\xd1"
                            "\x50\xca\x48\xcd\xc9\xc9\x57\x48\x2b\xca\xcf\x55\x48\xaf\xca"
                            "\x2c\x50\xd2\xe4\x02\x00\xec\xd9\x12\x28\x19\x00\x00\x00",
                            45);
// The single byte E9 is not valid UTF-8, so the comparison fails if the body is decoded as text on
// its way instead of being passed on as bytes.
const QByteArray latin1_page("caf\xe9");
// Above the 1000 bytes that the table allows, but below the default limit of get().
constexpr qint64 big_body_size = 3'000'000;

// One behaviour per path.
void answer(const LocalHttpServer& server, QTcpSocket* socket, const QByteArray& request,
            const QString& path) {
    if (path == QLatin1String("/page")) {
        LocalHttpServer::send(socket, "200 OK", "Content-Type: text/html; charset=iso-8859-1\r\n",
                              latin1_page);
    } else if (path == QLatin1String("/agent")) {
        // Sends the received header back as the body, which lets the test see what the client
        // sent.
        LocalHttpServer::send(socket, "200 OK", {}, LocalHttpServer::header_value(request, "User-Agent"));
    } else if (path == QLatin1String("/missing")) {
        LocalHttpServer::send(socket, "404 Not Found", {}, "no such page");
    } else if (path == QLatin1String("/silent")) {
        // Keeps the connection open and never answers.
    } else if (path == QLatin1String("/big")) {
        LocalHttpServer::send(socket, "200 OK", {}, QByteArray(big_body_size, 'x'));
    } else if (path == QLatin1String("/gzip")) {
        LocalHttpServer::send(socket, "200 OK", "Content-Encoding: gzip\r\n", gzip_body);
    } else if (path == QLatin1String("/loop-a")) {
        // The loop runs over two addresses, so comparing a target only with the address just
        // fetched would not notice it.
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("/loop-b"));
    } else if (path == QLatin1String("/loop-b")) {
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("/loop-a"));
    } else if (path == QLatin1String("/to-ftp")) {
        // The first address is a proper web address, so the scheme has to be checked again for
        // each redirect.
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("ftp://127.0.0.1/example.py"));
    } else if (path == QLatin1String("/hop-1")) {
        // This hop gives a full address, while the next one gives a relative target: seen from
        // /hop-2, "page" means /page. Together they cover both forms.
        LocalHttpServer::redirect(socket, "301 Moved Permanently", server.url(QStringLiteral("/hop-2")));
    } else if (path == QLatin1String("/hop-2")) {
        LocalHttpServer::redirect(socket, "307 Temporary Redirect", QStringLiteral("page"));
    } else if (path.startsWith(QLatin1String("/chain/"))) {
        // The 7 is the length of "/chain/", so /chain/0 leads to /chain/1, then /chain/2 and so
        // on. No address comes twice, so only a limit on the number of redirects ends the chain.
        const int step = path.mid(7).toInt();
        LocalHttpServer::redirect(socket, "302 Found", QStringLiteral("/chain/%1").arg(step + 1));
    } else if (path == QLatin1String("/drip")) {
        // Steadily active, so only a deadline for the whole request ends it early.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\n");
        // The socket owns the timer, so the timer is deleted along with it.
        auto* timer = new QTimer(socket);
        // The count lives inside the lambda, which must be mutable to change it; each connection
        // therefore counts its own bytes.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent = 0]() mutable {
            socket->write("x");
            // The promised Content-Length is reached after 50 bytes, 10 seconds at 200 ms each, so
            // a patient client would get a complete answer.
            if (++sent == 50) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        // A client that gives up closes the connection early, and the timer must then stop writing
        // to it.
        QObject::connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
        timer->start(200);
    } else {
        // A mistyped path in a test gives a server error and cannot pass for a success.
        LocalHttpServer::send(socket, "500 Internal Server Error", {}, {});
    }
}

class HttpGetTest : public ::testing::Test {
  protected:
    // Runs once for each suite built on this fixture, the parameterised one included, so each gets
    // its own application and server. The handler reads server_ only when a request arrives, by
    // which time the pointer has been set.
    static void SetUpTestSuite() {
        application_.emplace();
        server_ = new LocalHttpServer([](QTcpSocket* socket, const QByteArray& request, const QString& path) {
            answer(*server_, socket, request, path);
        });
    }
    // Goes in the reverse order of the setup, so the application still exists while the server is
    // destroyed. Clearing both leaves a clean start for the next suite.
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        application_.reset();
    }

    static HttpResponse get(const QString& path, int timeout_seconds = 30, qint64 max_bytes = 10'000'000) {
        return http_get(server_->url(path), online_examples_user_agent(), timeout_seconds, max_bytes);
    }

    static inline std::optional<CoreApplicationForTests> application_;
    static inline LocalHttpServer* server_ = nullptr;
};

// The name becomes part of the test's name, for which GoogleTest accepts only letters, digits and
// underscores.
struct FetchCase {
    const char* name;
    const char* path;
    int timeout_seconds;
    qint64 max_bytes;
    bool ok;
    QByteArray body;    // checked when ok
    QString error_part; // checked when not ok
};

class HttpGetCaseTest : public HttpGetTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(HttpGetCaseTest, AnswersAsExpected) {
    const FetchCase& c = GetParam();
    const HttpResponse response = get(QString::fromLatin1(c.path), c.timeout_seconds, c.max_bytes);
    // Has to stop the test on a mismatch, because the checks below depend on which kind of answer
    // came back.
    ASSERT_EQ(response.ok, c.ok) << response.error.toStdString();
    if (c.ok) {
        EXPECT_EQ(response.body, c.body);
        EXPECT_TRUE(response.error.isEmpty());
    } else {
        EXPECT_TRUE(response.error.contains(c.error_part, Qt::CaseInsensitive))
            << response.error.toStdString();
    }
}

// Of the bodies served here only the one of /big exceeds the 1000 bytes; it is cut to that length
// and still counts as a success. The two rows with a deadline of 1 second differ in kind: /silent
// sends nothing, while /drip would keep resetting a limit on idle time.
INSTANTIATE_TEST_SUITE_P(
    Server, HttpGetCaseTest,
    ::testing::Values(
        FetchCase{"Success", "/page", 30, 1000, true, latin1_page, {}},
        FetchCase{"NotFound", "/missing", 30, 1000, false, {}, QStringLiteral("HTTP Error 404: Not Found")},
        FetchCase{"NeverAnswers", "/silent", 1, 1000, false, {}, QStringLiteral("timed out")},
        // A byte every 200 ms for 10 s: only a deadline for the whole request stops it.
        FetchCase{"DripsBytes", "/drip", 1, 1000, false, {}, QStringLiteral("timed out")},
        FetchCase{"OversizedBodyIsCut", "/big", 30, 1000, true, QByteArray(1000, 'x'), {}},
        FetchCase{"RedirectLoop", "/loop-a", 30, 1000, false, {}, QStringLiteral("loop")},
        FetchCase{"RedirectToFtp", "/to-ftp", 30, 1000, false, {}, QStringLiteral("ftp://")},
        FetchCase{"EndlessRedirects", "/chain/0", 30, 1000, false, {}, QStringLiteral("Too many redirects")},
        FetchCase{"TwoRedirectsThenSuccess", "/hop-1", 30, 1000, true, latin1_page, {}},
        FetchCase{"GzipEncodedBody", "/gzip", 30, 1000, true, "print(\"hello from gzip\")\n", {}}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

// The request passes through a 301 and a 307 before it reaches the page; the response must show
// the 200 of the page and its full content type, charset included.
TEST_F(HttpGetTest, ReportsStatusAndContentTypeOfTheFinalAnswer) {
    const HttpResponse response = get(QStringLiteral("/hop-1"));
    ASSERT_TRUE(response.ok) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, QStringLiteral("text/html; charset=iso-8859-1"));

    // The status is filled in for a failed request too, so a caller can tell a 404 from a server
    // that gave no answer.
    const HttpResponse missing = get(QStringLiteral("/missing"));
    EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpGetTest, SendsTheProgramAsUserAgent) {
    const HttpResponse response = get(QStringLiteral("/agent"));
    ASSERT_TRUE(response.ok) << response.error.toStdString();
    // Compares the whole text, so a change of the version number inside it has to be repeated
    // here.
    EXPECT_EQ(response.body, QByteArray("Brelvik Tessellar/3.1.8"));
}

// No Qt event loop is running in a plain std::thread, so http_get cannot count on one. The join
// comes before the checks because the worker writes the response through a reference.
TEST_F(HttpGetTest, WorksFromAThreadQtDidNotStart) {
    HttpResponse response;
    std::thread worker([&response] { response = get(QStringLiteral("/page")); });
    worker.join();
    ASSERT_TRUE(response.ok) << response.error.toStdString();
    EXPECT_EQ(response.body, latin1_page);
}

TEST_F(HttpGetTest, RefusedConnectionIsAReadableFailure) {
    quint16 closed_port = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes it at the end of this block,
        // before the request is made, so the connection meets a port that was just given up.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    const HttpResponse response = http_get(QStringLiteral("http://127.0.0.1:%1/page").arg(closed_port),
                                           online_examples_user_agent(), 30, 1000);
    EXPECT_FALSE(response.ok);
    // The reason comes from the system and may be worded differently, so any text is accepted.
    EXPECT_FALSE(response.error.isEmpty());
}

// Two of these addresses have another scheme and two have none at all. They must all fail with the
// same explanation of which schemes are accepted.
TEST_F(HttpGetTest, OnlyWebAddressesAreFetched) {
    for (const QString& url :
         {QStringLiteral("ftp://127.0.0.1/example.py"), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("example.py"), QString()}) {
        const HttpResponse response = http_get(url, online_examples_user_agent(), 30, 1000);
        EXPECT_FALSE(response.ok) << url.toStdString();
        EXPECT_TRUE(response.error.contains(QLatin1String("http and https"))) << response.error.toStdString();
    }
}

} // namespace
