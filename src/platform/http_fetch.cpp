#include "platform/http_fetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

namespace {

constexpr int max_redirects = 5;

bool is_web_address(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString http_error_text(int status, const QByteArray& reason) {
    QString text = QStringLiteral("HTTP Error %1").arg(status);
    const QString trimmed = QString::fromLatin1(reason).trimmed();
    if (!trimmed.isEmpty()) text += QStringLiteral(": ") + trimmed;
    return text;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // The handlers refer to state of the finished attempt, so they must not see the abort.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        if (!reply->isFinished()) reply->abort();
        delete reply;
    }
};

} // namespace

HttpResponse http_get(const QString& url, const QByteArray& user_agent, int timeout_seconds,
                      qint64 max_bytes) {
    HttpResponse response;
    QUrl current(url.trimmed());
    if (!is_web_address(current)) {
        response.error = QStringLiteral("Only http and https addresses can be fetched: %1").arg(url);
        return response;
    }
    // Without it the event loop below would not run and the call could never end.
    if (!QCoreApplication::instance()) {
        response.error = QStringLiteral("Network access is not available before the application starts.");
        return response;
    }
    const qint64 limit = qMax<qint64>(0, max_bytes);

    // The loop comes first: it gives a thread that Qt did not start its event dispatcher.
    QEventLoop loop;
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    bool timed_out = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        loop.quit();
    });
    deadline.start(std::chrono::seconds(qMax(0, timeout_seconds)));

    QSet<QUrl> visited{current};
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(current);
        request.setRawHeader("User-Agent", user_agent);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager.get(request));

        QByteArray body;
        bool capped = false;
        bool finished = false;
        // Only a successful answer's body is kept; a redirect's or an error page's is read and dropped.
        auto read_available = [&] {
            if (capped) return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300) {
                reply->readAll();
                return;
            }
            body += reply->read(limit - body.size());
            if (body.size() >= limit) {
                capped = true;
                loop.quit();
            }
        };
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, read_available);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // With no body wanted, the answer is complete once its headers are in.
        if (limit == 0) {
            QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
                finished = true;
                loop.quit();
            });
        }
        // On the GUI thread the window keeps painting but takes no input until the answer is in.
        while (!finished && !capped && !timed_out)
            loop.exec(QEventLoop::ExcludeUserInputEvents);

        const QVariant status_value = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status_value.isValid()) response.status = status_value.toInt();
        auto succeed = [&] {
            response.ok = true;
            response.body = body;
            response.content_type = QString::fromLatin1(reply->rawHeader("Content-Type"));
            return response;
        };
        // Content longer than the limit is taken as cut, whatever the rest would have been.
        if (capped) return succeed();
        if (!finished) {
            response.error =
                QStringLiteral("The request timed out after %1 %2.")
                    .arg(timeout_seconds)
                    .arg(timeout_seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
            return response;
        }
        read_available();
        if (capped) return succeed();
        if (!status_value.isValid()) {
            response.error = reply->errorString();
            return response;
        }

        const int status = response.status;
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (status >= 300 && status < 400 && !target.isEmpty()) {
            const QUrl next = current.resolved(target);
            if (!is_web_address(next)) {
                response.error =
                    QStringLiteral("Refused a redirect to an address that is not http or https: %1")
                        .arg(next.toString());
                return response;
            }
            if (visited.contains(next)) {
                response.error =
                    QStringLiteral("The server redirected in a loop back to %1").arg(next.toString());
                return response;
            }
            if (redirects >= max_redirects) {
                response.error = QStringLiteral("Too many redirects (more than %1).").arg(max_redirects);
                return response;
            }
            visited.insert(next);
            current = next;
            continue;
        }
        // Any other answer outside 2xx, a 3xx without a target included, is not the content asked for.
        if (status < 200 || status >= 300) {
            response.error = http_error_text(
                status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
            return response;
        }
        if (reply->error() != QNetworkReply::NoError) {
            response.error = reply->errorString();
            return response;
        }
        return succeed();
    }
}
