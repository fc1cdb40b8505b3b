/*
 * Keeps one child process running and feeds it requests through its standard input, driven by
 * QProcess signals. ask queues a request and send_next writes the next one, starting a child if
 * there is none. m_asked holds the request in flight and blocks further writes until read_answers
 * or child_ended clears it; both then call send_next, which keeps the queue moving.
 */
#include "platform/helper_process.h"

#include <QJsonDocument>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <utility>

namespace {

constexpr qsizetype ERRORS_KEPT = 8 * 1024;

// Without a window, and below the window's priority: a helper working through a long script keeps a
// core busy for seconds, and the window comes first.
void start_hidden_in_background([[maybe_unused]] QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW | BELOW_NORMAL_PRIORITY_CLASS;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
#else
    // The modifier runs in the child before the program is loaded, so the caller's own priority
    // stays as it is.
    process.setChildProcessModifier([] { [[maybe_unused]] const int niceness = ::nice(10); });
#endif
}

} // namespace

HelperProcess::HelperProcess(QStringList command, QObject* parent)
    : QObject(parent), m_command(std::move(command)) {}

HelperProcess::~HelperProcess() {
    if (!m_process) return;
    // Disconnected first, or the kill would bring child_ended back into an object being destroyed.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(1000);
}

void HelperProcess::ask(const QString& kind, QJsonObject fields, const QByteArray& payload, Answer answer) {
    if (!usable() || m_command.isEmpty()) return;
    Request request{kind, {}, std::move(answer), m_next_id++};
    fields.insert(QStringLiteral("id"), request.id);
    fields.insert(QStringLiteral("kind"), kind);
    fields.insert(QStringLiteral("length"), payload.size());
    // Compact JSON holds no raw line break, so the first one ends the header; the payload may
    // contain more, as its length is given.
    request.bytes = QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n' + payload;
    for (Request& waiting : m_waiting)
        if (waiting.kind == kind) {
            // The newer request takes over the old one's place in the queue, so at most one of
            // each kind waits.
            waiting = std::move(request);
            send_next();
            return;
        }
    m_waiting.append(std::move(request));
    send_next();
}

void HelperProcess::send_next() {
    if (m_asked || m_waiting.isEmpty() || !usable()) return;
    if (!m_process) {
        m_process = new QProcess(this);
        start_hidden_in_background(*m_process);
        connect(m_process, &QProcess::readyReadStandardOutput, this, &HelperProcess::read_answers);
        connect(m_process, &QProcess::readyReadStandardError, this, [this] {
            m_errors += m_process->readAllStandardError();
            if (m_errors.size() > ERRORS_KEPT) m_errors = m_errors.right(ERRORS_KEPT);
        });
        connect(m_process, &QProcess::finished, this, &HelperProcess::child_ended);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A child that fails to start emits no finished signal; other errors are left to that
            // signal, so one ending is not handled twice.
            if (error == QProcess::FailedToStart) child_ended();
        });
        // Half a line left by the previous child would otherwise spoil the new child's first
        // answer.
        m_read.clear();
        m_process->start(m_command.first(), m_command.mid(1));
    }
    m_asked = m_waiting.takeFirst();
    m_process->write(m_asked->bytes);
}

void HelperProcess::read_answers() {
    m_read += m_process->readAllStandardOutput();
    for (qsizetype end = m_read.indexOf('\n'); end >= 0; end = m_read.indexOf('\n')) {
        const QJsonObject answer = QJsonDocument::fromJson(m_read.left(end)).object();
        m_read.remove(0, end + 1);
        // A line that is not valid JSON or has no id yields 0, which matches no request because
        // ids start at 1.
        if (!m_asked || answer.value(QStringLiteral("id")).toInteger() != m_asked->id) continue;
        m_failures = 0;
        // Taken out before the reset, which destroys the request holding it.
        Answer deliver = std::move(m_asked->answer);
        m_asked.reset();
        send_next();
        // Last: the answer may ask again, or delete this helper.
        if (deliver) deliver(answer);
        return;
    }
}

void HelperProcess::child_ended() {
    if (!m_process) return;
    m_process->disconnect(this);
    // This runs inside a signal of the process itself, so deletion waits for the event loop.
    m_process->deleteLater();
    m_process = nullptr;
    // The request it was answering goes unanswered: asking it again could end the child again.
    if (m_asked) ++m_failures;
    m_asked.reset();
    // After giving up, send_next sends nothing more, so waiting requests are dropped with their
    // answers uncalled.
    if (!usable()) m_waiting.clear();
    send_next();
}
