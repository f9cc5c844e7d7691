/*
 * Finds the udisks2 block device whose file system is mounted at a path, unmounts it, then powers
 * off or ejects its drive, all through blocking calls on the system bus. eject opens a private
 * named connection and hands it to blockFor. blockFor lists the block_devices node and reads each
 * child's MountPoints through property. callWithOptions sends the Unmount, PowerOff and Eject
 * methods and turns an error reply into its message.
 */
#include "platform/VolumeEject.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QVariantMap>

namespace quorl::VolumeEject
{

namespace
{

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// Every call here uses this timeout, including property reads and the introspection.
constexpr int kTimeoutMs = 60000; // an unmount waits for every pending write of the card

// Mount points come as arrays of NUL-terminated byte strings.
QString decodeMountPoint(QByteArray bytes)
{
    // Only one trailing NUL is chopped; cleanPath makes "/media/card/" compare equal to
    // "/media/card".
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QDir::cleanPath(QString::fromLocal8Bit(bytes));
}

QVariant property(const QDBusConnection &bus, const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, kTimeoutMs);
    // An error reply gives a null QVariant, so callers see a missing property: blockFor skips that
    // device and Drive yields an empty path.
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// The udisks2 block object whose file system is mounted at mountPoint; empty when none is.
QString blockFor(const QDBusConnection &bus, const QString &mountPoint, QString *error)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(kService,
        QStringLiteral("/org/freedesktop/UDisks2/block_devices"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QDBusReply<QString> reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (!reply.isValid()) {
        *error = reply.error().message();
        return {};
    }
    // Node names follow "<node name="sdb1"/>"; each block device is asked for its mount points.
    const QString xml = reply.value();
    for (qsizetype at = xml.indexOf(QLatin1String("<node name=\"")); at >= 0;
         at = xml.indexOf(QLatin1String("<node name=\""), at + 1)) {
        // 12 is the length of the searched `<node name="`; with at = 100 the name starts at 112
        // and runs to the next quote.
        const qsizetype start = at + 12;
        const qsizetype end = xml.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            break;
        const QString path = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + xml.mid(start, end - start);
        const QVariant points = property(bus, path, kFilesystem, QStringLiteral("MountPoints"));
        // A device without a Filesystem interface answers Get with an error, so it is skipped
        // here.
        if (!points.canConvert<QDBusArgument>())
            continue;
        const QDBusArgument argument = points.value<QDBusArgument>();
        QList<QByteArray> list;
        argument >> list;
        for (const QByteArray &point : std::as_const(list)) {
            // Both sides are cleaned, so a trailing slash in mountPoint still matches.
            if (decodeMountPoint(point) == QDir::cleanPath(mountPoint))
                return path;
        }
    }
    *error = QStringLiteral("No removable device is mounted at %1").arg(mountPoint);
    return {};
}

std::optional<QString> callWithOptions(
    const QDBusConnection &bus, const QString &path, const QString &interface, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    // These udisks2 methods take an a{sv} options argument; an empty map asks for their defaults.
    call << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    // The caller tests the optional's presence: a message means failure, none means the call
    // succeeded.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage();
    return std::nullopt;
}

} // namespace

std::optional<QString> eject(const QString &mountPoint)
{
    // A connection of this thread's own: the shared one belongs to the main thread's event loop.
    const QString name = QStringLiteral("quorl-eject-%1").arg(quintptr(&mountPoint));
    std::optional<QString> result;
    {
        // The inner scope ends bus before disconnectFromBus closes the named connection.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
        if (!bus.isConnected()) {
            result = QStringLiteral("The system bus is not available");
        } else {
            QString error;
            const QString block = blockFor(bus, mountPoint, &error);
            if (block.isEmpty()) {
                result = error;
            } else if (const auto failed = callWithOptions(bus, block, kFilesystem, QStringLiteral("Unmount"))) {
                result = failed;
            } else {
                const QVariant drive = property(bus, block, kBlock, QStringLiteral("Drive"));
                const QString drivePath = drive.value<QDBusObjectPath>().path();
                // "/" is udisks2's empty object path, meaning the block has no drive.
                if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
                    // Optical media are ejected; card readers and sticks are powered off. A drive that can do
                    // neither is still safely unmounted, which is what the user asked for.
                    const bool ejectable = property(bus, drivePath, kDrive, QStringLiteral("Ejectable")).toBool();
                    const bool powerOff = property(bus, drivePath, kDrive, QStringLiteral("CanPowerOff")).toBool();
                    // PowerOff is preferred over Eject. The errors of both calls are dropped: the
                    // unmount already succeeded, so result stays none.
                    if (powerOff)
                        callWithOptions(bus, drivePath, kDrive, QStringLiteral("PowerOff"));
                    else if (ejectable)
                        callWithOptions(bus, drivePath, kDrive, QStringLiteral("Eject"));
                }
            }
        }
    }
    // Runs on every path, including a failed connect.
    QDBusConnection::disconnectFromBus(name);
    return result;
}

} // namespace quorl::VolumeEject
