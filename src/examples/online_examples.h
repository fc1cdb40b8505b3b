#pragma once

#include "app/app_identity.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// Fetch limits: the examples page, then the one file the user picks. Longer content is cut.
inline constexpr int EXAMPLES_PAGE_TIMEOUT_SECONDS = 12;
inline constexpr qint64 EXAMPLES_PAGE_MAX_BYTES = 2'000'000;
inline constexpr int EXAMPLE_FILE_TIMEOUT_SECONDS = 20;
inline constexpr qint64 EXAMPLE_FILE_MAX_BYTES = 5'000'000;

// The fallback name of a download whose address names no usable file.
inline const QString ONLINE_EXAMPLE_FALLBACK_NAME = QStringLiteral("online_example.py");

// "{APP_NAME}/{APP_VERSION}", sent with every request for online examples.
QByteArray online_examples_user_agent();

struct ExampleLink {
    QString title;
    QString url; // as written on the page from the collector; absolute after resolve_example_links
    bool operator==(const ExampleLink&) const = default;
};

// Raised when the HTML parser cannot read the page at all.
class PageParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The links to ".py" files on a page, in page order, as (title, target as written). The page goes
// through an HTML5 parser; the collector sees a start tag or end tag only where one is written in the
// page, so an "a" that the parser closes or reopens on its own behaves as a tokenizer would show it:
// a new "a" inside an open link discards the open one, and a link never closed is not recorded.
QList<ExampleLink> collect_python_example_links(const QString& html);

// Each target made absolute against the page address, page order kept, later links to an address
// already seen dropped. Addresses are in their encoded form, so a literal space is "%20".
QList<ExampleLink> resolve_example_links(const QString& page_url, const QList<ExampleLink>& links);

// The plain file name a downloaded example is saved under, derived from its address; never a path
// and never "." or "..".
QString online_example_file_name(const QString& url);

// The page text in the character set the response declares, else UTF-8; bad bytes replaced.
QString decode_page_text(const QByteArray& body, const QString& content_type);

// A downloaded file as UTF-8 with bad bytes replaced and a leading byte-order mark dropped.
QString decode_example_file(const QByteArray& body);
