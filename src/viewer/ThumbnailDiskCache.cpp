#include "viewer/ThumbnailDiskCache.h"

#include "browserstate/BrowserTypes.h"
#include "chrome/Prefs.h"
#include "metadata/RatingStore.h"
#include "platform/Defaults.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "platform/Places.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <charconv>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl
{

namespace
{

// A thumbnail entry is a few tens of kilobytes; anything much larger is not one of ours.
constexpr qint64 kMaxEntryBytes = 16 * 1024 * 1024;

// Seconds since 1970 in the shortest decimal form that reads back as the same double, always with a
// decimal point: 12.5 stays "12.5", 12 is "12.0".
QString secondsText(const struct timespec &time)
{
    const double seconds = double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Makes each missing folder of path with mode 0700, as the XDG base directory rules ask.
void makeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    QString partial;
    const QStringList parts = clean.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty()) {
            if (partial.isEmpty())
                partial = QStringLiteral("/");
            continue;
        }
        if (!partial.endsWith(QLatin1Char('/')))
            partial += QLatin1Char('/');
        partial += part;
        ::mkdir(QFile::encodeName(partial).constData(), 0700);
    }
}

// Opens a folder of ours: a real folder (not a symlink) that belongs to the user; -1 otherwise.
int openOwnFolder(int parentFd, const QByteArray &name)
{
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;

    struct stat st {
    };

    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Listed {
    QByteArray name;
    qint64 size;
    struct timespec modified;
};

// Every entry of the folder that is not a folder, with its own status (a symlink is listed as itself).
std::vector<Listed> listFolder(int dirFd)
{
    std::vector<Listed> files;
    if (dirFd < 0)
        return files;
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return files;
    }
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;

        struct stat st {
        };

        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        files.push_back({QByteArray(name), qint64(st.st_size), st.st_mtim});
    }
    ::closedir(dir);
    return files;
}

bool olderThan(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

ThumbnailDiskCache::ThumbnailDiskCache(const QString &appFolder, const Defaults &defaults)
    : m_folder(QDir::cleanPath(appFolder) + QStringLiteral("/Thumbnails"))
    , m_defaults(defaults)
{
    makeFolders(appFolder);
    const int appFd = openOwnFolder(AT_FDCWD, QFile::encodeName(QDir::cleanPath(appFolder)));
    if (appFd < 0)
        return;
    ::mkdirat(appFd, "Thumbnails", 0700);
    m_dirFd = openOwnFolder(appFd, "Thumbnails");
    ::close(appFd);
}

ThumbnailDiskCache::~ThumbnailDiskCache()
{
    m_readers.waitForDone();
    m_writer.waitForDone();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

void ThumbnailDiskCache::stop()
{
    m_stopped = true;
    m_readers.drain();
    m_writer.waitForDone(); // the queued writes are quick and save decoding them again next time
}

std::optional<QString> ThumbnailDiskCache::entryText(const QString &photo, int pixels)
{
    struct stat st {
    };

    if (::stat(FileOps::resolvedNativePath(photo).constData(), &st) != 0)
        return std::nullopt;

    struct timespec sidecarModified {
    };

    struct stat sidecar {
    };

    if (::stat(QFile::encodeName(RatingStore::sidecarPath(photo)).constData(), &sidecar) == 0)
        sidecarModified = sidecar.st_mtim;
    return QDir::cleanPath(photo) + QLatin1Char('|') + QString::number(qint64(st.st_size)) + QLatin1Char('|')
        + secondsText(st.st_mtim) + QLatin1Char('|') + secondsText(sidecarModified) + QLatin1Char('|')
        + QString::number(pixels);
}

std::optional<QString> ThumbnailDiskCache::entryName(const QString &photo, int pixels)
{
    const std::optional<QString> text = entryText(photo, pixels);
    if (!text)
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(text->toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

bool ThumbnailDiskCache::storesAsPng(const QImage &image, const QString &photo)
{
    return image.hasAlphaChannel() && PhotoKind::mayHaveTransparency(photo);
}

int ThumbnailDiskCache::limitMB() const
{
    const qint64 stored = Prefs::kThumbnailCacheLimitMB.read(m_defaults);
    if (stored <= 0)
        return int(Prefs::kThumbnailCacheLimitMB.fallback);
    return int(std::min<qint64>(stored, kMaxLimitMB));
}

void ThumbnailDiskCache::read(const QString &photo, int pixels, const CancelToken &cancel, Callback done)
{
    m_readers.async([this, photo, pixels, cancel, done = std::move(done)] {
        if (m_stopped)
            return;
        if (isCancelled(cancel)) {
            done(std::nullopt);
            return;
        }
        done(readNow(photo, pixels));
    });
}

QFuture<ThumbnailDiskCache::Image> ThumbnailDiskCache::read(const QString &photo, int pixels, const CancelToken &cancel)
{
    return futureOf([&](Callback done) {
        read(photo, pixels, cancel, std::move(done));
    });
}

ThumbnailDiskCache::Image ThumbnailDiskCache::readNow(const QString &photo, int pixels) const
{
    if (m_dirFd < 0)
        return std::nullopt;
    const std::optional<QString> name = entryName(photo, pixels);
    if (!name)
        return std::nullopt;
    for (const char *extension : {"jpg", "png"}) {
        const QByteArray file = name->toLatin1() + '.' + extension;
        // Non-blocking and never through a symlink: only a regular file of ours is read.
        const int fd = ::openat(m_dirFd, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;

        struct stat st {
        };

        QByteArray bytes;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxEntryBytes) {
            bytes.resize(qsizetype(st.st_size));
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
                if (got <= 0)
                    break;
                done += got;
            }
            bytes.resize(done);
        }
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes, extension[0] == 'j' ? "JPEG" : "PNG") && !image.isNull()) {
            ::futimens(fd, nullptr); // a hit moves the entry to the back of the trim order
            ::close(fd);
            return image.convertToFormat(
                image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        }
        ::close(fd);
    }
    return std::nullopt;
}

void ThumbnailDiskCache::write(const QImage &image, const QString &photo, int pixels)
{
    if (image.isNull())
        return;
    m_writer.async([this, image, photo, pixels] {
        if (const std::optional<QString> name = entryName(photo, pixels))
            writeNow(image, photo, *name);
    });
}

void ThumbnailDiskCache::writeEntry(const QImage &image, const QString &photo, const QString &entryName)
{
    if (image.isNull() || entryName.isEmpty())
        return;
    m_writer.async([this, image, photo, entryName] {
        writeNow(image, photo, entryName);
    });
}

void ThumbnailDiskCache::writeNow(const QImage &image, const QString &photo, const QString &name)
{
    if (m_dirFd < 0)
        return;
    const bool png = storesAsPng(image, photo);
    const QByteArray extension = png ? "png" : "jpg";
    const QByteArray entry = name.toLatin1() + '.' + extension;
    // The entry's own temporary: one cut short is removed by the next write of that entry (and counts
    // toward the cache's size until then, so the trim takes it in time); one another Quorl is writing is left
    // to it, and this write is not made.
    const QByteArray temporary = QFile::encodeName(
        FileOps::boundedName(QStringLiteral("."), QString::fromLatin1(entry), QStringLiteral(".quorl-tmp")));
    const int fd = FileOps::createTemporary(m_dirFd, temporary, 0600);
    if (fd < 0)
        return; // not counted: nothing was written
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, png ? "PNG" : "JPEG");
        if (!png)
            writer.setQuality(kJpegQuality);
        if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32)))
            bytes.clear();
    }
    const bool written = !bytes.isEmpty() && writeAll(fd, bytes);
    // The rename replaces an entry of the same name: it holds the same thumbnail, and a reader sees
    // either file whole. A failed write or rename removes the temporary rather than leaving it behind; both
    // while it is still open and locked.
    if (!written || ::renameat(m_dirFd, temporary.constData(), m_dirFd, entry.constData()) != 0)
        ::unlinkat(m_dirFd, temporary.constData(), 0);
    ::close(fd);
    if (++m_writesSinceTrim >= kWritesPerTrim) {
        m_writesSinceTrim = 0;
        trimInBackground();
    }
}

void ThumbnailDiskCache::trimInBackground()
{
    m_writer.async([this] {
        trimNow();
    });
}

void ThumbnailDiskCache::trimNow()
{
    std::vector<Listed> files = listFolder(m_dirFd);
    qint64 total = 0;
    for (const Listed &file : files)
        total += file.size;
    if (total <= qint64(limitMB()) * 1048576)
        return;
    std::stable_sort(files.begin(), files.end(), [](const Listed &a, const Listed &b) {
        return olderThan(a.modified, b.modified);
    });
    const qint64 target = qint64(limitMB()) * 8388608 / 10; // 80 % of the limit
    for (const Listed &file : files) {
        if (total <= target)
            break;
        ::unlinkat(m_dirFd, file.name.constData(), 0);
        total -= file.size; // also when the deletion failed, so that one stuck file cannot stall the trim
    }
}

qint64 ThumbnailDiskCache::size() const
{
    qint64 total = 0;
    for (const Listed &file : listFolder(m_dirFd))
        total += file.size;
    return total;
}

void ThumbnailDiskCache::clear()
{
    for (const Listed &file : listFolder(m_dirFd))
        ::unlinkat(m_dirFd, file.name.constData(), 0);
}

} // namespace quorl
