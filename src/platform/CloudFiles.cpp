/*
 * Tells whether a path lies in a cloud-synced folder and names its provider, recognises
 * placeholder files that have no local content, and sums up a folder's cloud state from its photos
 * or from its first subfolders. Content is fetched by reading one byte on the cloudDownloads lane
 * within a time limit. CloudClient keeps swappable fetch and evict backends and the fetch limit
 * behind a mutex, copying them out before use.
 */
#include "platform/CloudFiles.h"

#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/SyncMounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::CloudFiles
{

namespace
{

// The sync client fetches a placeholder's content when it is read: open it (never through a symlink) and
// read one byte. True when the file could be opened.
bool readFirstByte(const QByteArray &file)
{
    // O_NOFOLLOW makes open fail on a symlink, so a link yields false and is never followed.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char byte = 0;
    // True means only that the file opened; whether content arrived is checked by the caller
    // through status.
    [[maybe_unused]] const ssize_t n = ::read(fd, &byte, 1); // its outcome is judged by lstat afterwards
    ::close(fd);
    return true;
}

// readable is true when lstat succeeded. placeholder marks a regular file with a nonzero size but
// no allocated blocks, such as a 4 MB photo reporting 0 blocks.
struct Status {
    bool readable = false;
    bool placeholder = false;
};

Status status(const QString &path)
{
    struct stat st {
    };

    // A failed lstat, for example on a missing file, leaves both flags false. Because lstat does
    // not follow links, a symlink is never a placeholder.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISREG(st.st_mode) && st.st_size > 0 && st.st_blocks == 0};
}

} // namespace

QString providerName(const QString &folderName)
{
    const QString lower = folderName.toLower();
    // Prefixes are matched on the lowercased name, so "OneDrive-Personal" yields "OneDrive".
    static const std::pair<const char *, const char *> known[] = {
        {"onedrive", "OneDrive"}, {"dropbox", "Dropbox"}, {"googledrive", "Google Drive"}, {"box", "Box"}};
    for (const auto &[prefix, name] : known) {
        if (lower.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(name);
    }
    // Otherwise the first dash-separated piece is the name ("Sync-Team" gives "Sync"), and an
    // empty or all-dash name gives "the cloud".
    const QStringList parts = folderName.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("the cloud") : parts.first();
}

namespace
{

// Where Linux sync clients keep files: a client's FUSE mount, or its usual folder in the home folder.
std::optional<QString> linuxProvider(const QString &standardized)
{
    // A mount's own provider wins; without one, the name comes from the mount point's folder name.
    if (const std::optional<SyncMount> mount = SyncMounts::containing(standardized))
        return mount->provider ? *mount->provider : providerName(QFileInfo(mount->mountPoint).fileName());
    static const QString home = QDir::cleanPath(QDir::homePath());
    for (const char *name : kHomeSyncFolders) {
        const QString folder = home + QLatin1Char('/') + QLatin1String(name);
        // The trailing "/" check keeps a sibling such as "Dropbox2" from matching "Dropbox".
        if (standardized == folder || standardized.startsWith(folder + QLatin1Char('/')))
            return providerName(QLatin1String(name));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> provider(const QString &path)
{
    // The path is made absolute and cleaned first, so relative paths and ".." segments match like
    // their resolved form.
    const QString standardized = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    static const QString mobileDocuments = QStringLiteral("/Library/Mobile Documents");
    if (standardized.contains(mobileDocuments + QLatin1Char('/')) || standardized.endsWith(mobileDocuments))
        return QStringLiteral("iCloud Drive");
    static const QString cloudStorage = QStringLiteral("/Library/CloudStorage/");
    const qsizetype at = standardized.indexOf(cloudStorage);
    if (at < 0)
        return linuxProvider(standardized);
    // The first component after CloudStorage names the provider. With nothing after it, the empty
    // string gives "the cloud".
    const QStringList pieces = standardized.mid(at + cloudStorage.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return providerName(pieces.isEmpty() ? QString() : pieces.first());
}

bool isCloudOnly(const QString &path)
{
    return status(path).placeholder;
}

namespace
{

struct Listing {
    QStringList photos;
    QStringList folders;
};

// The folder's visible entries in the order the file system returns them (not sorted: the first subfolders
// judged are the first listed). Packages do not exist here; a symlink to a folder is no folder (lstat).
Listing listUnsorted(const QString &folder)
{
    Listing listing;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listing;
    while (const dirent *entry = ::readdir(dir)) {
        // Skips hidden entries, including "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const QString path = folder + QLatin1Char('/') + name;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {
            };

            // When d_type is unknown, lstat decides, so a symlink to a folder is not taken for
            // one.
            isDirectory = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        // The image-extension test comes first, so a folder with an image-like name is listed as a
        // photo.
        if (hasImageExtension(name))
            listing.photos.append(path);
        else if (isDirectory)
            listing.folders.append(path);
    }
    ::closedir(dir);
    return listing;
}

// No photos gives no state. Otherwise, all placeholders give cloudOnly, none give local, and a mix
// such as 3 of 5 gives partial.
std::optional<FolderCloudState> judge(const QStringList &photos)
{
    if (photos.isEmpty())
        return std::nullopt;
    qsizetype online = 0;
    for (const QString &photo : photos)
        online += isCloudOnly(photo) ? 1 : 0;
    if (online == 0)
        return FolderCloudState::local;
    return online == photos.size() ? FolderCloudState::cloudOnly : FolderCloudState::partial;
}

} // namespace

std::optional<FolderCloudState> folderState(const QString &folder)
{
    // Paths outside any known provider get no state at all.
    if (!provider(folder))
        return std::nullopt;
    if (isCloudOnly(folder))
        return FolderCloudState::cloudOnly;
    const Listing listing = listUnsorted(folder);
    // Photos directly in the folder decide alone, and subfolders are then ignored.
    if (!listing.photos.isEmpty())
        return judge(listing.photos);

    QList<FolderCloudState> states;
    // Only the first kMaxJudgedSubfolders in listing order are judged. Subfolders without photos
    // add nothing.
    for (const QString &sub : listing.folders.mid(0, kMaxJudgedSubfolders)) {
        if (isCloudOnly(sub)) {
            states.append(FolderCloudState::cloudOnly);
            continue;
        }
        if (const auto state = judge(listUnsorted(sub).photos))
            states.append(*state);
    }
    if (states.isEmpty())
        return std::nullopt;
    // Combining: all cloudOnly gives cloudOnly; any non-local, as in {cloudOnly, local}, gives
    // partial; otherwise local.
    if (std::all_of(states.cbegin(), states.cend(), [](FolderCloudState s) {
            return s == FolderCloudState::cloudOnly;
        }))
        return FolderCloudState::cloudOnly;
    if (std::any_of(states.cbegin(), states.cend(), [](FolderCloudState s) {
            return s != FolderCloudState::local;
        }))
        return FolderCloudState::partial;
    return FolderCloudState::local;
}

bool readOneByte(const QString &path, std::chrono::milliseconds limit)
{
    // The encoded path is captured by value, so the lane task holds its own copy.
    return Lanes::ofProcess().answerWithin(
        Lane::cloudDownloads,
        [file = QFile::encodeName(path)] {
            return readFirstByte(file);
        },
        limit);
}

} // namespace quorl::CloudFiles

namespace quorl
{

bool CloudClient::download(const QString &path) const
{
    // Files that are not placeholders, missing ones included, count as already downloaded.
    if (!CloudFiles::isCloudOnly(path))
        return true;
    CloudFiles::FetchBackend backend;
    std::chrono::milliseconds limit;
    {
        QMutexLocker locker(&m_lock);
        backend = m_fetch;
        limit = m_limit;
    }
    // Without an installed backend, the default reads one byte.
    if (!backend) {
        backend = [](const QString &file) {
            return CloudFiles::readFirstByte(QFile::encodeName(file));
        };
    }
    if (!Lanes::ofProcess().answerWithin(
            Lane::cloudDownloads,
            [backend = std::move(backend), path] {
                return backend(path);
            },
            limit))
        return false;
    // Success means the file is now gone or unreadable, or no longer a placeholder; a file still
    // showing 0 blocks gives false.
    const CloudFiles::Status after = CloudFiles::status(path);
    return !after.readable || !after.placeholder;
}

void CloudClient::setFetchBackend(CloudFiles::FetchBackend backend)
{
    QMutexLocker locker(&m_lock);
    m_fetch = std::move(backend);
}

void CloudClient::setFetchTimeLimit(std::chrono::milliseconds limit)
{
    QMutexLocker locker(&m_lock);
    // A zero or negative limit restores kFetchTimeLimit.
    m_limit = limit.count() > 0 ? limit : std::chrono::milliseconds(CloudFiles::kFetchTimeLimit);
}

bool CloudClient::evict(const QString &path) const
{
    CloudFiles::EvictBackend backend;
    {
        QMutexLocker locker(&m_lock);
        backend = m_evict;
    }
    // With no evict backend installed, eviction reports false.
    return backend && backend(path);
}

void CloudClient::setEvictBackend(CloudFiles::EvictBackend backend)
{
    QMutexLocker locker(&m_lock);
    m_evict = std::move(backend);
}

} // namespace quorl
