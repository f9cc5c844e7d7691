#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quorl::FileOps
{

// True when any directory entry has this name (a dangling symlink counts): lstat, never followed.
bool entryExists(const QString &path);
bool isDirectory(const QString &path); // follows symlinks, like a file manager's "is a folder"
bool isRegularFile(const QString &path); // lstat: the entry itself is a regular file
// Both paths name one existing folder, however spelled: through symlinks, bind mounts, "..": one device
// and inode.
bool sameDirectory(const QString &a, const QString &b);

// True when the path came from a file name whose bytes are not valid text in the locale's encoding: decoding
// put U+FFFD in it, and no entry has the name it encodes back to. A write under such a path would miss the
// real file or create a stray one under the mangled name, so every write refuses it (errno EILSEQ).
bool isUndecodedName(const QString &path);

// Which file an entry is, never following a link: a rename keeps it, a new file of the same name has another.
// Birth time and inode generation join device and inode because filesystems hand a freed inode number to the
// next new file, and the birth time only ticks at the kernel's coarse clock.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0; // 0 where the filesystem keeps no birth time
    quint32 bornNanoseconds = 0;
    quint64 generation = 0; // 0 where the filesystem does not tell
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identity(const QString &path);
// The same of an open file, which may have no name (O_TMPFILE).
std::optional<FileIdentity> identity(int fd);

// The slot the kernel fills with a file's inode generation: the request's number declares a long, and a FUSE
// filesystem (fusefat, bindfs, ntfs-3g, exfat-fuse, sshfs) writes all of it, even when it keeps none.
using GenerationSlot = long;
// Reads the inode generation of the file open as fd into *slot; false where the filesystem does not tell.
bool readGeneration(int fd, GenerationSlot *slot);

// rename(2) that never replaces: an existing target is a failure (errno EEXIST). Both paths must be on
// one filesystem. errorCode receives errno on failure when given. A path whose name is no text
// (isUndecodedName()) is refused (EILSEQ); the form that takes the paths as the filesystem has them renames
// any entry.
bool renameNoReplace(const QString &from, const QString &to, int *errorCode = nullptr);
bool renameNoReplace(const QByteArray &from, const QByteArray &to, int *errorCode = nullptr);

// The path, as the filesystem has it, of the entry that a path decoded with U+FFFD (isUndecodedName()) stands
// for: its folder is read by the names' bytes (and so is each folder above it whose name is no text), and the
// one entry whose name decodes to the path's is it. None when no entry, or more than one, decodes so. Reads the
// folder: off the UI thread.
std::optional<QByteArray> undecodedEntry(const QString &path);

// The names of files whose names are no text, as a folder's listing read them: each path decoded with U+FFFD,
// with the bytes of the entry it stands for (empty when two entries of the folder decode to that one path, so
// that neither stands for it). Kept for the process, so that a view may name such a file by its bytes (a drag, a
// file manager) without reading the disk; at most kMaxKeptNames paths, the oldest forgotten first.
void keepNativeNames(const QHash<QString, QByteArray> &names);
inline constexpr qsizetype kMaxKeptNames = 100'000;

// The path as the filesystem has it: its encoding, or for a path decoded with U+FFFD the bytes its folder's
// listing found (keepNativeNames()). Reads no disk; a path no listing found such bytes for gives its encoding,
// which names no entry.
QByteArray nativePath(const QString &path);

// As nativePath(), and where no listing found the bytes of a path decoded with U+FFFD, the one entry of its
// folder that decodes to it (undecodedEntry()). Reads the disk for such a path: off the UI thread.
QByteArray resolvedNativePath(const QString &path);

// The file's "file://" URI from the bytes of its path (nativePath()), every byte outside the URI's plain
// characters percent-encoded, as GLib writes it for the desktop's file managers and thumbnailers; empty for a
// path that is not absolute. Reads no disk.
QByteArray fileUri(const QString &path);

// The longest file name Linux filesystems take, in bytes (NAME_MAX).
inline constexpr int kMaxNameBytes = 255;

// The one maker of names Quorl derives from a photo's name (temporaries, cache entries): prefix, then name
// or a stand-in for it, then suffix, never longer than kMaxNameBytes in the filesystem's encoding. A name
// that fits is kept whole; a longer one keeps its first whole characters and ends in "~" and 16 hex digits
// of a hash of the whole name, so the result is the same for the same name (a later run finds a leftover
// temporary by it) and differs for names that share a long beginning. prefix and suffix are short.
QString boundedName(const QString &prefix, const QString &name, const QString &suffix);

// The last component of a path, as a report names a folder: "Trip" for "/photos/Trip/" as for "/photos/Trip".
// No disk is read.
QString lastComponent(const QString &path);

// A new, hidden file name in folder that no entry has: "." + stem + "-<uuid>" + suffix, bounded as
// boundedName() says whatever the stem's length.
QString hiddenTempPath(const QString &folder, const QString &stem, const QString &suffix);

// Quorl's temporaries: "." + the target's name + ".quorl-" + kind (bounded as boundedName() says) beside the
// target, the same name for every write of that target, so that the next write finds a leftover of a write
// that was cut short (the program killed, the power gone). kind is "tmp" for whole-file replacements
// (sidecars, settings), "copy", "import" or "rotate".
QString temporaryPath(const QString &target, const QString &kind);

// True for a name Quorl gives its temporaries: ".<name>.quorl-<kind>", one with "-<uuid>" before the kind
// (taken while another writer held the fixed one), or an earlier version's ".quorl-rotate-<UUID>.<ext>" or
// ".<name>-<uuid>.tmp" where name is one Quorl writes whole (a sidecar "*.xmp", "settings.json", the login
// item): other programs use that last form for their own files too.
bool isTemporaryName(QStringView name);

// Creates the temporary at path (in the folder open as dirFd, or AT_FDCWD) for writing, as createExclusive()
// does, and holds an exclusive lock (flock) on it until the descriptor is closed: a temporary whose writer
// still runs, in this process or another, is never taken for a leftover. A leftover of that name that no
// writer holds is removed first. -1 with errorCode EBUSY while another writer holds the name. The path form
// also removes the folder's leftovers the first time this process writes into it (removeLeftoversOnce()).
int createTemporary(int dirFd, const QByteArray &path, unsigned mode = 0644, int *errorCode = nullptr);
int createTemporary(const QString &path, unsigned mode = 0644, int *errorCode = nullptr);

// The same under a fresh name of the same pattern ("-<uuid>" before the kind) while another writer holds the
// fixed one; path then names the temporary taken.
int createTemporaryOrFresh(QString *path, unsigned mode = 0644, int *errorCode = nullptr);

// Removes the temporary name in the folder open as dirFd unless an open file holds a lock on it (flock, or a
// POSIX record lock as other programs and network file systems take) or, for older versions' temporaries,
// which took no lock, until they are a minute old. True when nothing is left under it.
bool removeUnlessHeld(int dirFd, const QByteArray &name);

// Removes every temporary of Quorl's (isTemporaryName()) in folder that no running writer holds; how many.
int removeLeftovers(const QString &folder);

// removeLeftovers() the first time this process writes into folder; later calls return at once. Leftovers
// come from processes that were cut short, so one sweep per folder and process finds them all.
void removeLeftoversOnce(const QString &folder);

// Creates a new regular file for writing, never through a symlink and never over an existing entry
// (O_CREAT | O_EXCL | O_NOFOLLOW). Returns the descriptor, or -1 with errorCode set to errno.
int createExclusive(const QString &path, unsigned mode = 0644, int *errorCode = nullptr);

// The size of a regular file in bytes, read from its attributes (lstat: a symlink is no regular file);
// none for anything else or when it cannot be read.
std::optional<qint64> regularFileSize(const QString &path);

// Copies the extended attributes of one open file to another: the user.* ones only (the Pick/Reject tags and
// other tools' notes), or every one the target accepts (userOnly false: a file that replaces another keeps
// its ACLs and labels too). A target that cannot hold attributes loses them; that is no failure.
void copyExtendedAttributes(int fromFd, int toFd, bool userOnly);

// Flushes a folder's entries (a rename into it, a new name) to the disk.
bool syncFolder(const QString &folder);

// How long a write waits for another writer of the same path to let go of the temporary.
inline constexpr int kHeldWaitMs = 5000;

// Writes bytes to path through its temporary (temporaryPath(path, "tmp")), flushed and renamed into place;
// an existing file is replaced as a whole (its permission bits are kept). The temporary is removed on any
// failure and the old file stays untouched. Writes of one path wait for each other (waitMs at most, then
// errorCode EBUSY); the first write of the process into a folder removes the leftovers there
// (createTemporary()). errorCode receives errno on failure when given.
bool atomicWrite(const QString &path, const QByteArray &bytes, int *errorCode = nullptr, int waitMs = kHeldWaitMs);

// The last write a process makes of path (the settings as it ends): as atomicWrite(), but a temporary another
// writer holds is waited for waitMs at most, and then the write goes through a fresh temporary of its own
// (createTemporaryOrFresh()), so that it lands whatever that writer is stuck on. Only that writer's own
// rename, should it come later, replaces it.
bool atomicWriteLast(const QString &path, const QByteArray &bytes, int waitMs, int *errorCode = nullptr);

// Many atomic writes that share their flushes: stage() writes each file's temporary (held as atomicWrite()
// holds it), commit() flushes the temporaries' filesystems once (a filesystem that cannot promise that a
// flush of the whole reaches the disk, FUSE and network mounts, has each temporary flushed on its own, a few
// side by side: their round trips overlap), renames each into place and then flushes their folders. At a
// crash every target holds its old bytes or its new ones, whole. commit() tells each write apart: not written
// (the old bytes stay), written and on the disk, or in place but unconfirmed, when its folder's flush failed
// after the rename: every reader finds the new bytes, yet a crash may bring the old ones back. A staged write
// not committed is removed when the batch goes.
class AtomicWriteBatch
{
public:
    enum class Committed {
        failed, // nothing changed
        flushed, // in place and on the disk
        unconfirmed, // in place; its folder's flush failed, so a crash may still lose the new name
    };

    // The flush of one open file or folder: fsync(2). A test hands in one that fails, as no disk can be made
    // to fail on purpose.
    using Flush = int (*)(int fd);

    explicit AtomicWriteBatch(Flush flush = nullptr)
        : m_flush(flush)
    {
    }

    ~AtomicWriteBatch();
    AtomicWriteBatch(const AtomicWriteBatch &) = delete;
    AtomicWriteBatch &operator=(const AtomicWriteBatch &) = delete;

    // Writes bytes to path's temporary; false, and nothing staged, when it cannot.
    bool stage(const QString &path, const QByteArray &bytes);
    // A staged write of path is waiting: a second write or a read of it must wait for commit().
    bool holds(const QString &path) const;

    qsizetype size() const { return m_staged.size(); }

    // Every staged write's outcome, in the order staged; the batch is empty after.
    QList<Committed> commit();

private:
    struct Staged {
        QString path;
        QString folder;
        QString temp;
        int fd = -1;
    };

    void discard();
    int flush(int fd) const;

    Flush m_flush;
    QList<Staged> m_staged;
    QSet<QString> m_paths;
};

// An open file descriptor that closes itself; close() reports what closing did (a late write error).
class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }

    ~Fd();
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }

    bool close();

private:
    int m_fd;
};

// Writes all of bytes to fd, again after interruptions; false on any error.
bool writeAll(int fd, const QByteArray &bytes);

// Reads exactly size bytes from fd into bytes, again after interruptions; false on an error or when the
// file ends sooner.
bool readAll(int fd, qint64 size, QByteArray *bytes);

// Removes a temporary file when it goes out of scope unless release() was called after the final rename.
class TempFileGuard
{
public:
    explicit TempFileGuard(QString path)
        : m_path(std::move(path))
    {
    }

    ~TempFileGuard();
    TempFileGuard(const TempFileGuard &) = delete;
    TempFileGuard &operator=(const TempFileGuard &) = delete;

    const QString &path() const { return m_path; }

    void release() { m_path.clear(); }

private:
    QString m_path;
};

} // namespace quorl::FileOps
