/*
 * The user's request runs as two downloads through one fetch() helper: get_more_examples() gets
 * the page with link collection on, and download_and_open() gets the picked file with it off. The
 * first resolves the links against the page address and hands them to a modal chooser, whose
 * buttons call back into this class while exec() is still running. Page problems are written to
 * the console; problems with the picked file are shown in dialogs, and the chooser is accepted
 * only after the file is written.
 */
#include "examples/get_more_examples.h"

#include "app/app_identity.h"
#include "app/atomic_write.h"
#include "app/operation_words.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/project_files.h"
#include "examples/online_examples.h"
#include "examples/online_examples_chooser.h"
#include "operations/syntax_check.h"
#include "operations/syntax_diagnosis.h"
#include "platform/cancel_flag.h"
#include "platform/failure.h"
#include "platform/http_fetch.h"
#include "platform/operation.h"
#include "ui/busy_indicator.h"
#include "ui/console_view.h"

#include <QDir>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

// The page or the file, fetched on a worker behind a busy indicator so the window keeps painting.
// The page is also parsed there: a hostile page can make that slow.
struct Fetched {
    HttpResponse response;
    // Empty unless links were asked for and the response was ok. Targets are still as written on
    // the page, so they need resolve_example_links() before they can be fetched.
    QList<ExampleLink> links;
    QString parse_error; // set when the page could not be read
    // Callers test this before the response, so that a cancel is not reported as a network
    // failure.
    bool cancelled = false;
};

// A download cancelled on the busy indicator: the wait ends, and what arrives later is dropped.
Fetched fetch(QWidget* owner, const QString& url, int timeout_seconds, qint64 max_bytes, bool collect_links) {
    Fetched interrupted;
    interrupted.response.error = QStringLiteral("The download was interrupted.");
    // Shared so that the flag can be held for the wait and still be read here afterwards.
    const auto cancel = std::make_shared<CancelFlag>();
    Fetched fetched = run_behind_busy_indicator<Fetched>(
        owner, QStringLiteral("Get More Examples"), QStringLiteral("Downloading:\n") + url,
        [url, timeout_seconds, max_bytes, collect_links](const BusyOutput&) {
            // The lambda holds copies of the address and limits, so the worker does not depend on
            // this call's arguments if the wait ends first.
            Fetched fetched;
            fetched.response = http_get(url, online_examples_user_agent(), timeout_seconds, max_bytes);
            // A failed response has no page to parse, and a plain file download wants no links, so
            // both go back with the list empty.
            if (!collect_links || !fetched.response.ok) return fetched;
            try {
                fetched.links = collect_python_example_links(
                    decode_page_text(fetched.response.body, fetched.response.content_type));
            } catch (const std::exception& failure) {
                // Kept as text beside the response, so a parse failure reaches the caller as a
                // value and not as an exception leaving the worker.
                fetched.parse_error = QString::fromUtf8(failure.what());
            }
            return fetched;
        },
        interrupted, cancel);
    // Taken from the flag, whichever result came back, so a cancel counts even when a response is
    // present.
    fetched.cancelled = cancel->cancelled();
    return fetched;
}

} // namespace

GetMoreExamples::GetMoreExamples(Workbench& workbench, QWidget& window, ConsoleView& console,
                                 ProjectFiles& files, SyntaxCheck& syntax)
    : m_workbench(workbench), m_window(window), m_console(console), m_files(files), m_syntax(syntax) {}

QString GetMoreExamples::examples_url() const {
    // A setting of only spaces counts as unset and gives the default address.
    const QString url = m_workbench.settings.examples_url.trimmed();
    return url.isEmpty() ? ONLINE_EXAMPLES_URL : url;
}

void GetMoreExamples::open_online_examples_page() {
    const QString url = examples_url();
    // An empty string from open_url() means success; other text is the reason for the failure.
    const QString failure = m_workbench.shell.open_url(url);
    if (!failure.isEmpty()) {
        m_workbench.log.log_event(QStringLiteral("Open online examples page failed"), failure);
        m_workbench.dialogs.show_warning(QStringLiteral("Examples"),
                                         QStringLiteral("Could not open %1:\n%2").arg(url, failure));
        return;
    }
    m_console.write(QStringLiteral("Opened online examples page:\n%1\n").arg(url));
}

void GetMoreExamples::tell_cancelled() {
    // Only the outcome is filled in: the wording for the log and the console comes from
    // outcome_words().
    OperationResult cancelled;
    cancelled.outcome = OperationOutcome::cancelled;
    const OutcomeWords words = outcome_words(OperationKind::download, cancelled, m_workbench.host.os_family);
    m_workbench.log.log_event(words.log_title, words.log_text);
    m_console.write(words.console);
}

void GetMoreExamples::get_more_examples() {
    const QString url = examples_url();
    m_console.clear();
    m_console.write(QStringLiteral("Checking for more examples:\n%1\n\n").arg(url));
    const Fetched found = fetch(&m_window, url, EXAMPLES_PAGE_TIMEOUT_SECONDS, EXAMPLES_PAGE_MAX_BYTES, true);
    const HttpResponse& page = found.response;
    if (found.cancelled) {
        tell_cancelled();
        return;
    }
    if (!page.ok) {
        m_console.write(QStringLiteral("Online examples are not currently available.\n"
                                       "No files were downloaded and built-in examples are unchanged.\n"
                                       "Details: %1\n")
                            .arg(page.error));
        return;
    }
    // Tested before the empty-list case below: a failed parse also leaves no links and would
    // otherwise be reported as a page without examples.
    if (!found.parse_error.isEmpty()) {
        m_console.write(QStringLiteral("Could not read the examples page: %1\n").arg(found.parse_error));
        return;
    }
    // For a page at /lessons/index.html, the target "loop.py" becomes an absolute address ending
    // in /lessons/loop.py, and a second link to it is dropped.
    const QList<ExampleLink> links = resolve_example_links(url, found.links);
    if (links.isEmpty()) {
        m_console.write(
            QStringLiteral("The page is available, but it does not currently list any .py examples.\n"));
        return;
    }
    OnlineExamplesChooser chooser(&m_window, links);
    // Capturing the local chooser by reference works because exec() returns before it goes out of
    // scope.
    chooser.download_and_open = [this, &chooser] { download_and_open(chooser); };
    chooser.open_website = [this] { open_online_examples_page(); };
    chooser.exec();
}

void GetMoreExamples::download_and_open(OnlineExamplesChooser& chooser) {
    Dialogs& dialogs = m_workbench.dialogs;
    const ExampleLink* chosen = chooser.selected_link();
    if (!chosen) {
        dialogs.show_information(QStringLiteral("Get More Examples"),
                                 QStringLiteral("Select an example first."));
        return;
    }
    // The pointer leads into the chooser's own list; the copy keeps the title and address
    // independent of it.
    const ExampleLink link = *chosen;
    try {
        const QString folder = m_workbench.paths.online_examples_download_dir;
        // mkpath() also succeeds when the folder already exists, so this throws only when there is
        // no usable folder.
        if (!QDir().mkpath(folder))
            throw OperationFailure(QStringLiteral("OSError"),
                                   QStringLiteral("Could not create folder: ") + folder);
        // An address ending in /my%20loop.py gives "my_20loop.py", since the encoded "%" is
        // replaced by "_".
        const QString destination = QDir(folder).filePath(online_example_file_name(link.url));
        const Fetched fetched =
            fetch(&chooser, link.url, EXAMPLE_FILE_TIMEOUT_SECONDS, EXAMPLE_FILE_MAX_BYTES, false);
        if (fetched.cancelled) {
            tell_cancelled();
            return;
        }
        const HttpResponse& file = fetched.response;
        if (!file.ok) throw OperationFailure(QStringLiteral("URLError"), file.error);
        const QString text = decode_example_file(file.body);
        // Checked before writing, so text that does not compile leaves nothing on disk and the
        // chooser stays open for another choice.
        const SourceValidation validation = m_syntax.validate_python_source(text, destination);
        if (!validation.valid) {
            dialogs.show_error(QStringLiteral("Get More Examples"),
                               QStringLiteral("The downloaded file is not valid Python code:\n\n") +
                                   python_error_text(*validation.error));
            return;
        }
        atomic_write_text(destination, without_trailing_white_space(text) + QLatin1Char('\n'));
        // Comes after the write, which may throw: a failed save then leaves the chooser open.
        chooser.accept();
        m_files.open_path(destination);
        // Sent once the file is on disk and opened, so a listener that rescans the folder can find
        // it.
        Q_EMIT example_downloaded();
        m_console.write(
            QStringLiteral("Downloaded online example: %1\n%2\nReview the code before pressing Run "
                           "Script.\n")
                .arg(link.title, destination));
    } catch (const std::exception& failure) {
        // Folder, network and write failures all end here. This runs inside a button's slot, and
        // Qt does not support exceptions passing through its event loop.
        dialogs.show_error(QStringLiteral("Get More Examples"),
                           QStringLiteral("Could not download the selected example:\n\n") +
                               describe_failure(failure).message);
    }
}
