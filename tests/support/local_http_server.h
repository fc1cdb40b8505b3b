#pragma once

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <functional>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 that answers each request through a handler. It runs its own event
// loop in its own thread, so that the call under test can block the thread it runs on.
class LocalHttpServer : public QThread {
  public:
    // Called on the server's thread with the whole request head and its path; it answers on the
    // socket, or leaves the connection open to stay silent.
    using Handler = std::function<void(QTcpSocket* socket, const QByteArray& request, const QString& path)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer() override;

    QString url(const QString& path) const;

    static QByteArray header_value(const QByteArray& request, const QByteArray& name);
    static void send(QTcpSocket* socket, const QByteArray& status_line, const QByteArray& headers,
                     const QByteArray& body);
    static void redirect(QTcpSocket* socket, const QByteArray& status_line, const QString& location);

  protected:
    void run() override;

  private:
    void accept(QTcpSocket* socket);

    Handler m_handler;
    QSemaphore m_started;
    quint16 m_port = 0;
};
