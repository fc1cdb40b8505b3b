#pragma once

#include <QString>

// How long a connection test may take before it is reported as timed out.
inline constexpr int URL_TEST_TIMEOUT_SECONDS = 8;

struct UrlTestResult {
    bool ok = false;
    QString text; // "Connected successfully (HTTP 200)." or the reason of the failure
};

// One GET of `url` with the program's user-agent, read no further than the answer's headers.
// Only http and https addresses are opened. Blocks for at most the time-out; callable from any thread
// once the application object exists.
UrlTestResult test_url(const QString& url, int timeout_seconds = URL_TEST_TIMEOUT_SECONDS);
