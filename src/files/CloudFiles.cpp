/*
 * Tells from the path alone which cloud sync service holds a file, and uses lstat to tell whether
 * a file is a placeholder whose contents are still in the cloud: a regular file with a nonzero
 * size and no allocated blocks. download fetches such a file through a process-wide backend, which
 * setFetchBackend swaps under a mutex. The default backend is readOneByte with kFetchTimeLimit:
 * the one-byte read makes the sync client bring the contents down, and a second lstat then judges
 * the outcome.
 */
#include "files/CloudFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::CloudFiles
{

namespace
{

QMutex &backendLock()
{
    static QMutex m;
    return m;
}

FetchBackend &backendSlot()
{
    static FetchBackend b;
    return b;
}

// Returns a copy taken under the lock, so the fetch itself runs unlocked and a concurrent
// setFetchBackend does not swap the function while it is being called.
FetchBackend currentBackend()
{
    QMutexLocker locker(&backendLock());
    if (backendSlot())
        return backendSlot();
    return [](const QString &path) {
        return readOneByte(path, kFetchTimeLimit);
    };
}

struct Status {
    bool readable = false;
    bool placeholder = false;
};

Status status(const QString &path)
{
    struct stat st {
    };

    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Zero blocks with a nonzero size marks a file whose data is not on disk. lstat looks at a
    // symbolic link itself, so a link is never a placeholder, and neither is an empty file.
    return {true, S_ISREG(st.st_mode) && st.st_size > 0 && st.st_blocks == 0};
}

} // namespace

std::optional<QString> provider(const QString &path)
{
    const QString standardized = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    static const QString mobileDocuments = QStringLiteral("/Library/Mobile Documents");
    if (standardized.contains(mobileDocuments + QLatin1Char('/')) || standardized.endsWith(mobileDocuments))
        return QStringLiteral("iCloud Drive");
    static const QString cloudStorage = QStringLiteral("/Library/CloudStorage/");
    const qsizetype at = standardized.indexOf(cloudStorage);
    if (at < 0)
        return std::nullopt;
    // The first component after CloudStorage names the account folder. A known lowercase prefix
    // gives its display name; otherwise the text before its first hyphen is used, so "Foo-Bar"
    // gives "Foo". With no usable folder name the result is "the cloud".
    const QStringList pieces = standardized.mid(at + cloudStorage.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString folderName = pieces.isEmpty() ? QString() : pieces.first();
    const QString lower = folderName.toLower();
    static const std::pair<const char *, const char *> known[] = {
        {"onedrive", "OneDrive"}, {"dropbox", "Dropbox"}, {"googledrive", "Google Drive"}, {"box", "Box"}};
    for (const auto &[prefix, name] : known) {
        if (lower.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(name);
    }
    const QStringList parts = folderName.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("the cloud") : parts.first();
}

bool isCloudOnly(const QString &path)
{
    return status(path).placeholder;
}

bool download(const QString &path)
{
    if (!isCloudOnly(path))
        return true;
    if (!currentBackend()(path))
        return false;
    const Status after = status(path);
    // The fetch counts as done when the file has gone or is no longer a placeholder.
    return !after.readable || !after.placeholder;
}

void setFetchBackend(FetchBackend backend)
{
    QMutexLocker locker(&backendLock());
    backendSlot() = std::move(backend);
}

std::optional<FolderCloudState> folderState(const QString &folder)
{
    // Judging folders by their photos comes with the cloud-storage folder states; until then no folder
    // has a state, which the views draw as a local folder.
    Q_UNUSED(folder);
    return std::nullopt;
}

bool readOneByte(const QString &path, std::chrono::milliseconds limit)
{
    // A sync client may hold a read for as long as the network takes; the caller waits only up to the
    // limit. The reader thread owns its descriptor and the shared state, so it may outlive this call.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool opened = false;
    };

    auto shared = std::make_shared<Shared>();
    const QByteArray file = QFile::encodeName(path);
    std::thread([shared, file] {
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(fd, &byte, 1); // its outcome is judged by lstat afterwards
            ::close(fd);
        }
        std::lock_guard lock(shared->mutex);
        shared->opened = fd >= 0;
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    // The wait ends on the thread's notify or at the limit. On a timeout false is returned while
    // the thread keeps running, and it later sets state that nobody reads.
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] {
            return shared->finished;
        }))
        return false;
    return shared->opened;
}

} // namespace quorl::CloudFiles
