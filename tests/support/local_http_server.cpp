/*
 * Serves HTTP from a thread of its own: the constructor returns once the port is known, each
 * connection is buffered until its request head is complete, and the handler then answers through
 * send or redirect.
 */
#include "support/local_http_server.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
    start();
    // Waits for run() to store the port; otherwise url() could still see 0.
    m_started.acquire();
}

LocalHttpServer::~LocalHttpServer() {
    // Ends the event loop and joins the thread before the handler and other members are destroyed.
    quit();
    wait();
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalHttpServer::run() {
    // Created inside run() so that the server and its sockets belong to this thread.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            accept(socket);
    });
    m_started.release();
    exec();
}

void LocalHttpServer::accept(QTcpSocket* socket) {
    // A head may arrive in several pieces; the lambda shares this buffer across them.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n")) return;
        // Later bytes must not call the handler again.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        // "GET /ok HTTP/1.1" splits into three parts, and part 1 is "/ok".
        m_handler(socket, *request, QString::fromLatin1(request->split(' ').value(1)));
    });
}

QByteArray LocalHttpServer::header_value(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void LocalHttpServer::send(QTcpSocket* socket, const QByteArray& status_line, const QByteArray& headers,
                           const QByteArray& body) {
    // Extra headers must end in a line break of their own, as Content-Length follows directly.
    socket->write("HTTP/1.1 " + status_line + "\r\n" + headers + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

void LocalHttpServer::redirect(QTcpSocket* socket, const QByteArray& status_line, const QString& location) {
    send(socket, status_line, "Location: " + location.toUtf8() + "\r\n", {});
}
