#include "settings/url_test.h"

#include "examples/online_examples.h"
#include "platform/http_fetch.h"

UrlTestResult test_url(const QString& url, int timeout_seconds) {
    if (url.trimmed().isEmpty()) return {false, QStringLiteral("No address was given.")};
    // No body: a limit of zero ends the request once the headers are in.
    const HttpResponse response = http_get(url, online_examples_user_agent(), timeout_seconds, 0);
    if (!response.ok) return {false, response.error};
    const int status = response.status > 0 ? response.status : 200;
    return {true, QStringLiteral("Connected successfully (HTTP %1).").arg(status)};
}
