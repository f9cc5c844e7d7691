#include "shell/SingleInstance.h"

#include "shell/AppInfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl
{

namespace
{

// Frame: a 4-byte big-endian length, then that many bytes of a JSON array of path strings. The running
// instance answers one byte once it has read them, and opens them only when the launch answers that byte
// with its own: a launch that gave up waiting has gone without it.
constexpr char kHeard = 'k';
constexpr char kGo = 'g';
// Where a connection is: reading the items, or waiting for the launch's go with the items read.
const char *const kItemsProperty = "quorlHeardItems";

QByteArray frame(const QStringList &items)
{
    const QByteArray body = QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact);
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

bool peerIsThisUser(const QLocalSocket *socket)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

QString baseName()
{
    return QString::fromLatin1(AppInfo::kDesktopId);
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + baseName() + QStringLiteral(".socket");
}

bool SingleInstance::isPrivateFolder(const QString &folder)
{
    struct stat st = {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_role)
        return *m_role;
    m_role = Role::alone;
    if (!isPrivateFolder(m_folder))
        return *m_role;

    // The lock, not the socket, says who runs: a socket file can outlive a crashed instance, while the lock
    // of a process that is gone is recognised as stale and taken over.
    auto lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + baseName() + QStringLiteral(".lock"));
    // Never stale by age: Quorl holds it for its whole run. A dead holder is still recognised by its PID.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            m_role = Role::another;
        return *m_role;
    }
    // Holding the lock, any socket file left is a dead instance's.
    QLocalServer::removeServer(socketPath());
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath())) {
        delete server;
        return *m_role;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    m_server = server;
    m_lock = std::move(lock);
    m_role = Role::first;
    return *m_role;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] {
            socket->abort();
        });
        // A launch that heard no answer in time is gone: its items, read now, are dropped with the connection.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            QObject::disconnect(socket, nullptr, this, nullptr);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            read(socket);
        });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (const QVariant heard = socket->property(kItemsProperty); heard.isValid()) {
        if (socket->bytesAvailable() < 1)
            return;
        char go = 0;
        const bool going = socket->read(&go, 1) == 1 && go == kGo;
        QObject::disconnect(socket, nullptr, this, nullptr); // one message per connection
        socket->disconnectFromServer();
        if (going)
            Q_EMIT itemsReceived(acceptedPaths(heard.toStringList()));
        return;
    }
    if (socket->bytesAvailable() < 4)
        return;
    QByteArray head = socket->peek(4);
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    if (length > kMaxMessageBytes) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + length))
        return;
    socket->read(4);
    const QByteArray body = socket->read(length);
    // Only a well-formed message is answered; anything else is dropped without a word.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        return;
    }
    QStringList items;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        if (value.isString())
            items.append(value.toString());
    }
    socket->setProperty(kItemsProperty, items);
    socket->write(&kHeard, 1);
    socket->flush();
    read(socket);
}

void SingleInstance::release()
{
    if (m_server) {
        // Connections still waiting for their launch's go are dropped with the server.
        delete m_server;
        m_server = nullptr;
    }
    m_lock.reset();
}

bool SingleInstance::handOff(const QStringList &items, int timeoutMs)
{
    const QByteArray message = frame(items);
    if (message.size() - 4 > kMaxMessageBytes)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may hold the lock a moment before it listens: try again until the deadline.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
        if (deadline.hasExpired())
            return false;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kHeard || deadline.hasExpired())
        return false;
    // Heard in time: the instance answers, and takes the items once told to go.
    socket.write(&kGo, 1);
    return socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))) || socket.bytesToWrite() == 0;
}

QStringList SingleInstance::acceptedPaths(const QStringList &paths)
{
    QStringList accepted;
    for (const QString &path : paths) {
        if (path.isEmpty() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
            continue;
        accepted.append(QDir::cleanPath(path));
    }
    return accepted;
}

} // namespace quorl
