#include "examples/online_examples.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <gumbo.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Follows the link-collecting rules on start tag, text and end tag events as a tokenizer would give
// them; only "a" tags matter, so other tags are not passed in.
class LinkCollector {
  public:
    void start_a(std::optional<QString> href) {
        target_ = std::move(href);
        buffer_.clear();
    }

    void text(const QString& text) {
        if (target_) buffer_ += text;
    }

    void end_a() {
        if (!target_) return;
        const QString target = target_->trimmed();
        target_.reset();
        const qsizetype query = target.indexOf(QLatin1Char('?'));
        const QString before_query = query < 0 ? target : target.left(query);
        if (!before_query.toLower().endsWith(QLatin1String(".py"))) return;
        QString title = buffer_.simplified();
        if (title.isEmpty()) {
            title = before_query.mid(before_query.lastIndexOf(QLatin1Char('/')) + 1);
            if (query >= 0) title += target.mid(query);
        }
        links_.append({title, target});
    }

    QList<ExampleLink> links() const { return links_; }

  private:
    std::optional<QString> target_; // set while a link with a target is open
    QString buffer_;
    QList<ExampleLink> links_;
};

struct GumboOutputDeleter {
    const GumboOptions* options;
    void operator()(GumboOutput* output) const { gumbo_destroy_output(options, output); }
};
using GumboTree = std::unique_ptr<GumboOutput, GumboOutputDeleter>;

const GumboOptions& parse_options() {
    static const GumboOptions options = [] {
        GumboOptions result = kGumboDefaultOptions;
        // Each recorded error copies the stack of open elements; on deeply nested markup that alone
        // runs into gigabytes, and nothing here reads the errors.
        result.max_errors = 0;
        return result;
    }();
    return options;
}

GumboTree parse_html(const QByteArray& utf8) {
    const GumboOptions& options = parse_options();
    return GumboTree(gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size())),
                     GumboOutputDeleter{&options});
}

bool is_html_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The source text ("name=value") of every href attribute of a start tag as written, following the
// tokenizer's attribute rules.
QList<QByteArrayView> written_href_attributes(QByteArrayView tag) {
    QList<QByteArrayView> found;
    const qsizetype n = tag.size();
    qsizetype i = 1; // past "<"
    while (i < n && !is_html_space(tag[i]) && tag[i] != '/' && tag[i] != '>')
        ++i;
    while (i < n) {
        while (i < n && (is_html_space(tag[i]) || tag[i] == '/'))
            ++i;
        if (i >= n || tag[i] == '>') break;
        const qsizetype name_start = i++; // a leading "=" belongs to the name
        while (i < n && !is_html_space(tag[i]) && tag[i] != '/' && tag[i] != '>' && tag[i] != '=')
            ++i;
        const QByteArrayView name = tag.sliced(name_start, i - name_start);
        qsizetype j = i;
        while (j < n && is_html_space(tag[j]))
            ++j;
        if (j < n && tag[j] == '=') {
            ++j;
            while (j < n && is_html_space(tag[j]))
                ++j;
            if (j < n && (tag[j] == '"' || tag[j] == '\'')) {
                const char quote = tag[j++];
                while (j < n && tag[j] != quote)
                    ++j;
                if (j < n) ++j;
            } else {
                while (j < n && !is_html_space(tag[j]) && tag[j] != '>')
                    ++j;
            }
            i = j;
        }
        if (name.compare("href", Qt::CaseInsensitive) == 0)
            found.append(tag.sliced(name_start, i - name_start));
    }
    return found;
}

std::optional<QString> href_value(const GumboVector& attributes) {
    const GumboAttribute* href = gumbo_get_attribute(&attributes, "href");
    if (!href || !*href->value) return std::nullopt;
    return QString::fromUtf8(href->value);
}

GumboNode* first_anchor(GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return nullptr;
    if (node->v.element.tag == GUMBO_TAG_A) return node;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        if (GumboNode* found = first_anchor(static_cast<GumboNode*>(children.data[i]))) return found;
    }
    return nullptr;
}

// The parser keeps the first of repeated attributes, but the link's target is the last href written.
// That one is read back through the parser alone, so that its character references are decoded the
// same way.
std::optional<QString> anchor_target(const GumboElement& anchor) {
    const QList<QByteArrayView> written = written_href_attributes(
        QByteArrayView(anchor.original_tag.data, qsizetype(anchor.original_tag.length)));
    if (written.size() < 2) return href_value(anchor.attributes);
    const QByteArray tag = QByteArrayLiteral("<a ") + written.last().toByteArray() + '>';
    const GumboTree tree = parse_html(tag);
    if (!tree) return std::nullopt;
    const GumboNode* single = first_anchor(tree->root);
    return single ? href_value(single->v.element.attributes) : std::nullopt;
}

// Only tags written in the page reach the collector: the parser's own closing of an open "a" (before
// a new one, or at the end of the page) and its copies of an "a" reopened after a misnested end tag
// are not tags of the page.
constexpr unsigned not_written_start = GUMBO_INSERTION_BY_PARSER |
                                       GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                       GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;

bool is_anchor(const GumboNode* node) {
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
           node->v.element.tag == GUMBO_TAG_A;
}

// Document order without recursion: nesting depth is up to the page.
void walk(GumboNode* document, LinkCollector& collector) {
    struct Frame {
        GumboNode* node;
        unsigned next_child;
    };
    std::vector<Frame> stack{{document, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector& children = frame.node->type == GUMBO_NODE_DOCUMENT
                                          ? frame.node->v.document.children
                                          : frame.node->v.element.children;
        if (frame.next_child < children.length) {
            GumboNode* child = static_cast<GumboNode*>(children.data[frame.next_child++]);
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                collector.text(QString::fromUtf8(child->v.text.text));
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                if (is_anchor(child) && !(child->parse_flags & not_written_start))
                    collector.start_a(anchor_target(child->v.element));
                stack.push_back({child, 0});
                break;
            case GUMBO_NODE_DOCUMENT:
            case GUMBO_NODE_COMMENT:
                break;
            }
            continue;
        }
        const GumboNode* finished = frame.node;
        stack.pop_back();
        if (is_anchor(finished) && !(finished->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG))
            collector.end_a();
    }
}

QString last_path_component(const QString& url) {
    const QString path = QUrl(url).path(QUrl::FullyEncoded);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QByteArray online_examples_user_agent() {
    return APP_USER_AGENT;
}

QList<ExampleLink> collect_python_example_links(const QString& html) {
    // The parser's nodes point into the text it read: it lives as long as the tree.
    const QByteArray bytes = html.toUtf8();
    const GumboTree tree = parse_html(bytes);
    if (!tree || !tree->document) throw PageParseError("the HTML parser returned no document");
    LinkCollector collector;
    walk(tree->document, collector);
    return collector.links();
}

QList<ExampleLink> resolve_example_links(const QString& page_url, const QList<ExampleLink>& links) {
    const QUrl page(page_url);
    QList<ExampleLink> resolved;
    QSet<QString> seen;
    for (const ExampleLink& link : links) {
        const QString absolute = page.resolved(QUrl(link.url)).toString(QUrl::FullyEncoded);
        if (seen.contains(absolute)) continue;
        seen.insert(absolute);
        resolved.append({link.title, absolute});
    }
    return resolved;
}

QString online_example_file_name(const QString& url) {
    static const QRegularExpression unsafe_run(QStringLiteral("[^A-Za-z0-9_.\\-]+"));
    static const QRegularExpression only_dots(QStringLiteral("^\\.*$"));
    QString name = last_path_component(url).replace(unsafe_run, QStringLiteral("_"));
    // The name is joined to the download folder: "", "." and ".." would not name a file in it.
    if (only_dots.match(name).hasMatch()) return ONLINE_EXAMPLE_FALLBACK_NAME;
    if (!name.endsWith(QLatin1String(".py"), Qt::CaseInsensitive)) name += QLatin1String(".py");
    return name;
}

QString decode_page_text(const QByteArray& body, const QString& content_type) {
    static const QRegularExpression charset_parameter(QStringLiteral(R"(;\s*charset\s*=\s*["']?([^"';\s]+))"),
                                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset_parameter.match(content_type);
    if (match.hasMatch()) {
        QStringDecoder declared(match.captured(1).toLatin1().constData());
        if (declared.isValid()) return declared.decode(body);
    }
    return decode_example_file(body);
}

QString decode_example_file(const QByteArray& body) {
    // Replaces bad bytes and skips a leading byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(body);
}
