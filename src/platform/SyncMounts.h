#pragma once

// Where Linux cloud-sync clients keep their files as mounts: FUSE file systems of sync clients (rclone,
// onedriver, google-drive-ocamlfuse) and the Google Drive and OneDrive shares of gvfs's FUSE mount. The table
// is read from /proc/self/mountinfo once, kept, and read again whenever the volume monitor hears a change of
// the mount table, so that asking it is string work that never touches the disk or a hung mount.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quorl
{

struct SyncMount {
    QString mountPoint; // unescaped; for gvfs, the share's folder below the gvfs mount
    QString fsType; // "fuse.rclone"
    std::optional<QString> provider; // a fixed provider name, or none: named after the folder
};

namespace SyncMounts
{

// The sync-client mounts of a mountinfo text, in table order.
QList<SyncMount> parse(const QByteArray &mountInfo);

// The mounts of the current table. Thread-safe; the first call reads the table, and on the main thread of a
// running application it also starts the change watch.
QList<SyncMount> current();

// The mount that holds a cleaned absolute path (the deepest one), or none.
std::optional<SyncMount> containing(const QString &path);

// Reads the table from another file from now on (tests pass a fixture; empty: /proc/self/mountinfo), at
// once.
void setSource(const QString &path);
// Reads the table again now.
void refresh();

} // namespace SyncMounts
} // namespace quorl
