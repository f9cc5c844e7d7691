/*
 * Runs a one-port HTTP responder on the local host for tests: construct it, read url() for the
 * chosen port, point the client there, then inspect requests() after the requested signal. Each
 * connection's bytes are gathered until the blank line that ends the head. That head is recorded
 * with its arrival time, and the current body is written back before the connection closes.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 for the update check's tests: it answers every request with one set
// body and keeps what each request's head said and when it came.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace quorl::test
{

class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray head;
        qint64 atMs; // since the server started
    };

    explicit LoopbackServer(QByteArray body, QByteArray contentType = "application/json")
        : m_body(std::move(body))
        , m_contentType(std::move(contentType))
    {
        // The clock starts before listening, so every atMs is counted from construction, including
        // that of a request arriving at once.
        m_clock.start();
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path = QStringLiteral("/version.json")) const
    {
        // The port comes from the listening server, so each instance gets its own free port rather
        // than a fixed one.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    const QList<Request> &requests() const { return m_requests; }

    // Only answers written after this call carry the new body; its length is taken at reply time.
    void setBody(QByteArray body) { m_body = std::move(body); }

    qint64 elapsedMs() const { return m_clock.elapsed(); }

Q_SIGNALS:
    void requested();

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting sockets, so all pending ones are
        // taken in a loop.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray &buffer = m_buffers[socket];
                buffer += socket->readAll();
                // A head can arrive split over several reads; the bytes stay buffered per socket
                // until the blank line shows up.
                if (!buffer.contains("\r\n\r\n"))
                    return;
                m_requests.append({buffer.left(buffer.indexOf("\r\n\r\n")), m_clock.elapsed()});
                m_buffers.remove(socket);
                // Connection: close and the exact Content-Length let the client finish reading
                // without waiting for more data.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\nContent-Length: "
                    + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                socket->disconnectFromHost();
                Q_EMIT requested();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_contentType;
    QElapsedTimer m_clock;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace quorl::test
