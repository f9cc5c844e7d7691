/*
 * Checks mount detection in three layers. A mountinfo-format table is parsed into entries. The
 * entries are filtered down to the user's disk volumes. A monitor rereads a table file when asked
 * and signals only when the filtered list changes. The monitor test drives it by rewriting a
 * temporary table file and calling check().
 */
#include "platform/VolumeMonitor.h"

#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Builds one mountinfo-format line with fixed leading fields and one optional tag, so each row
// varies only the mount point, the file system type and the source.
QByteArray line(const char *mountPoint, const char *fsType, const char *source)
{
    return QByteArrayLiteral("70 28 8:17 / ") + mountPoint + QByteArrayLiteral(" rw,relatime shared:300 - ") + fsType
        + ' ' + source + QByteArrayLiteral(" rw\n");
}

} // namespace

TEST(MountTable, ParsesFieldsAroundOptionalTagsAndEscapes)
{
    // The first line carries two optional tags before the dash separator. The second escapes a
    // space and a backslash in octal. The last three lines lack the separator and the fields after
    // it.
    const QByteArray table = QByteArrayLiteral("28 1 254:0 / / rw,relatime shared:1 master:2 - ext4 /dev/vda1 rw\n"
                                               "60 28 8:17 / /media/u/My\\040Card\\134x rw - vfat /dev/sdb1 rw\n"
                                               "61 28 8:18 /sub /mnt/bind rw - ext4 /dev/sdc1 rw\n"
                                               "garbage line\n"
                                               "62 28 8:19 / /mnt/cut rw shared:4\n"
                                               "\n");
    const QList<MountEntry> entries = MountTable::parse(table);
    ASSERT_EQ(entries.size(), 3) << "lines without the separator and the three fields after it are skipped";
    EXPECT_EQ(entries[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(entries[0].fsType, QStringLiteral("ext4"));
    EXPECT_EQ(entries[0].source, QStringLiteral("/dev/vda1"));
    // \040 decodes to a space and \134 to a backslash, which leaves the literal backslash before
    // x.
    EXPECT_EQ(entries[1].mountPoint, QStringLiteral("/media/u/My Card\\x")) << "octal escapes are decoded";
    EXPECT_EQ(entries[1].fsType, QStringLiteral("vfat"));
    // For a bind mount, the root field /sub does not become part of the mount point.
    EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/mnt/bind"));
}

TEST(MountTable, ListsOnlyUserDiskVolumes)
{
    // A row is accepted if its mount point is under /media or /run/media, or is /mnt itself, and
    // it holds a local disk file system, fuseblk included. Rejected are other roots, a prefix that
    // only resembles /media, memory and network file systems, snap and disc images, hidden mount
    // points, and a card covered by a later mount at the same point.
    const struct {
        const char *rule;
        QByteArray table;
        const char *listed; // the mount point expected in the list, or nullptr
    } rows[] = {
        {"a card under /media", line("/media/u/CARD", "vfat", "/dev/sdb1"), "/media/u/CARD"},
        {"a drive under /run/media", line("/run/media/u/Disk", "ext4", "/dev/sdc1"), "/run/media/u/Disk"},
        {"a disk on /mnt itself", line("/mnt", "xfs", "/dev/sdd1"), "/mnt"},
        {"exfat through fuse", line("/mnt/card", "fuseblk", "/dev/sde1"), "/mnt/card"},
        {"a space in the name", line("/media/u/My\\040Card", "exfat", "/dev/sdb1"), "/media/u/My Card"},
        {"a disk outside the user roots", line("/data", "ext4", "/dev/sdf1"), nullptr},
        {"a prefix that only looks like /media", line("/mediafoo/x", "vfat", "/dev/sdb1"), nullptr},
        {"memory file system", line("/media/u/ram", "tmpfs", "tmpfs"), nullptr},
        {"network share", line("/mnt/share", "nfs4", "server:/export"), nullptr},
        {"windows share", line("/media/u/smb", "cifs", "//server/photos"), nullptr},
        {"ssh share", line("/media/u/ssh", "fuse.sshfs", "u@host:"), nullptr},
        {"snap image", line("/snap/core22/1", "squashfs", "/dev/loop3"), nullptr},
        {"loop-mounted disc image", line("/media/u/DISC", "iso9660", "/dev/loop0"), nullptr},
        {"hidden mount point", line("/media/u/.private", "vfat", "/dev/sdb1"), nullptr},
        {"a card mounted over by tmpfs",
            line("/media/u/CARD", "vfat", "/dev/sdb1") + line("/media/u/CARD", "tmpfs", "x"),
            nullptr},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QStringList volumes = MountTable::userVolumes(MountTable::parse(row.table));
        if (row.listed)
            EXPECT_EQ(volumes, QStringList{QString::fromUtf8(row.listed)});
        else
            EXPECT_TRUE(volumes.isEmpty()) << volumes.join(QLatin1Char(',')).toStdString();
    }
}

TEST(VolumeMonitor, ReportsChangedVolumesOnly)
{
    test::TempDir dir;
    const QString table = dir.file(QStringLiteral("mountinfo"));
    const QByteArray root = QByteArrayLiteral("28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n");
    ASSERT_TRUE(test::writeBytes(table, root));
    // The monitor reads the table when it is built. With only the root file system listed, there
    // is no user volume.
    VolumeMonitor watcher(table);
    EXPECT_TRUE(watcher.volumes().isEmpty());
    QSignalSpy spy(&watcher, &VolumeMonitor::volumesChanged);
    QSignalSpy mounted(&watcher, &VolumeMonitor::mounted);
    QSignalSpy unmounted(&watcher, &VolumeMonitor::unmounted);

    ASSERT_TRUE(test::writeBytes(table, root + line("/media/u/CARD", "vfat", "/dev/sdb1")));
    // check() rereads the file, and the test waits up to five seconds for the change signal.
    watcher.check();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(watcher.volumes(), QStringList{QStringLiteral("/media/u/CARD")});
    ASSERT_EQ(mounted.size(), 1);
    EXPECT_EQ(mounted.at(0).at(0).toString(), QStringLiteral("/media/u/CARD"));

    // Mounts the sidebar does not list (a container's tmpfs, a snap) are no volume change.
    ASSERT_TRUE(test::writeBytes(
        table, root + line("/media/u/CARD", "vfat", "/dev/sdb1") + line("/run/user/1000", "tmpfs", "tmpfs")));
    watcher.check();
    // The new tmpfs mount is filtered out, so the volume list stays the same and no signal should
    // arrive within 300 ms.
    EXPECT_FALSE(spy.wait(300));

    ASSERT_TRUE(test::writeBytes(table, root));
    watcher.check();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(watcher.volumes().isEmpty());
    // Removing the card emits one unmounted signal and no further mounted signal.
    EXPECT_EQ(unmounted.size(), 1);
    EXPECT_EQ(mounted.size(), 1);
}
