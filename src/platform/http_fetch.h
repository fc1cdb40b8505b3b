#pragma once

#include <QByteArray>
#include <QString>

struct HttpResponse {
    bool ok = false;
    QByteArray body;      // cut at the size limit; ok stays true when it was cut
    QString content_type; // the Content-Type header as sent, parameters included
    int status = 0;       // the last HTTP status received; 0 when none arrived
    QString error;        // a readable reason when not ok
};

// One blocking GET of an http or https address, sending the given User-Agent. Redirects are followed
// to http and https addresses only, at most five of them. The time-out is one deadline for the whole
// request, redirects and a slow body included. A status outside 2xx that is not a followed redirect
// is a failure ("HTTP Error 404: Not Found"). A max_bytes of 0 reads no body: the request ends once
// the headers are in. Needs the application object; callable from any thread, including one that is
// not a QThread, as everything it uses is created inside the call.
HttpResponse http_get(const QString& url, const QByteArray& user_agent, int timeout_seconds,
                      qint64 max_bytes);
