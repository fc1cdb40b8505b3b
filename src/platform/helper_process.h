#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A helper child that stays running and answers requests one at a time: a request is one line of
// JSON (with the payload's length in "length") followed by the payload; each answer is one line of
// JSON carrying the request's "id". Everything happens on this object's thread without waiting: the
// child is started at the first request, and started again after it ends, unless it keeps ending.
//
// A request waits while another is answered. A newer request of the same kind takes the place of a
// waiting one, whose answer is then never asked for: a helper that falls behind answers only what is
// still wanted.
class HelperProcess final : public QObject {
  public:
    using Answer = std::function<void(const QJsonObject&)>;

    explicit HelperProcess(QStringList command, QObject* parent = nullptr);
    ~HelperProcess() override;

    // `answer` is called once with the child's answer, or never when the request was replaced, the
    // child ended before answering, or the helper has given up.
    void ask(const QString& kind, QJsonObject fields, const QByteArray& payload, Answer answer);

    // False once the child has ended three times in a row without answering: it is not started again.
    bool usable() const { return m_failures < GIVE_UP_AFTER; }
    // What the child last wrote to its error stream (the last few kilobytes).
    QString error_text() const { return QString::fromUtf8(m_errors); }

  private:
    static constexpr int GIVE_UP_AFTER = 3;
    struct Request {
        QString kind;
        QByteArray bytes; // the header line and the payload
        Answer answer;
        qint64 id = 0;
    };

    void send_next();
    void read_answers();
    void child_ended();

    QStringList m_command;
    QProcess* m_process = nullptr;
    QList<Request> m_waiting;
    std::optional<Request> m_asked;
    QByteArray m_read;
    QByteArray m_errors;
    qint64 m_next_id = 1;
    int m_failures = 0;
};
