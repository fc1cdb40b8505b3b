#pragma once

#include <QString>

#include <optional>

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

// The folder a package source names on this machine: the path of a file:// address, or the source
// itself when it is a full path. None for anything else (a web address, or text pip would not read
// as a folder).
std::optional<QString> local_package_folder(const QString& source);

// What a folder holds as pip's package source: pip looks a package up in it as a sub-folder of that
// name holding index.html (the simple index laid out on disk), so those are the packages counted.
UrlTestResult test_local_package_folder(const QString& folder);

// The package source's test: a local folder (file:// address or full path) is looked at on disk,
// anything else is tested as a web address.
UrlTestResult test_package_source(const QString& source, int timeout_seconds = URL_TEST_TIMEOUT_SECONDS);
