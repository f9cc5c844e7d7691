#include "library/Location.h"

#include "TestSupport.h"
#include "platform/Places.h"
#include "platform/VolumeMonitor.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

QByteArray line(const char *mountPoint, const char *fsType, const char *source)
{
    return QByteArrayLiteral("70 28 8:17 / ") + mountPoint + QByteArrayLiteral(" rw,relatime shared:300 - ") + fsType
        + ' ' + source + QByteArrayLiteral(" rw\n");
}

} // namespace

TEST(Location, HomeStandardFoldersThenVolumesInTableOrder)
{
    const QByteArray table = QByteArrayLiteral("28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n")
        + line("/media/u/CARD", "vfat", "/dev/sdb1") + line("/run/user/1000", "tmpfs", "tmpfs")
        + line("/proc", "proc", "proc") + line("/snap/core22/1234", "squashfs", "/dev/loop3")
        + line("/mnt/share", "nfs", "server:/export");
    const QList<Location> list = Location::build(MountTable::userVolumes(MountTable::parse(table)));
    QStringList titles, urls;
    for (const Location &location : list) {
        titles.append(location.title);
        urls.append(location.url);
    }
    const QString home = QDir::homePath();
    EXPECT_EQ(titles,
        (QStringList{QDir(home).dirName(),
            QStringLiteral("Desktop"),
            QStringLiteral("Documents"),
            QStringLiteral("Downloads"),
            QStringLiteral("Pictures"),
            QStringLiteral("CARD")}));
    EXPECT_EQ(urls,
        (QStringList{home,
            home + QStringLiteral("/Desktop"),
            home + QStringLiteral("/Documents"),
            home + QStringLiteral("/Downloads"),
            home + QStringLiteral("/Pictures"),
            QStringLiteral("/media/u/CARD")}));
    EXPECT_EQ(list.last().id(), QStringLiteral("/media/u/CARD"));
}
