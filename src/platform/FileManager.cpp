#include "platform/FileManager.h"

#include "platform/FileOps.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quorl::FileManager
{

void showItems(const QStringList &paths, std::function<void(bool taken)> answered)
{
    QStringList uris;
    for (const QString &path : paths)
        uris.append(QString::fromLatin1(FileOps::fileUri(path))); // by the name's bytes, whether text or not
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (paths.isEmpty() || !bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asynchronous: a file manager that takes long to start must not hold up the window. The bus ends a call
    // that gets no reply after its own time limit.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [answered = std::move(answered)](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            answered(!w->isError());
        });
}

} // namespace quorl::FileManager
