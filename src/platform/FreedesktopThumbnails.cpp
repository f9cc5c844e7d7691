/*
 * Reads thumbnails that desktop programs have stored for a file. lookup hashes the file's URI with
 * MD5 to name one PNG per size folder and takes the file's modification time from stat alone. It
 * then hands each candidate folder to validThumbnail, which reads the PNG through readRegularFile
 * and keeps it only if its Thumb::URI and Thumb::MTime match the file. A kept image is scaled down
 * to fit and converted to a 32-bit format; thumbnailPath builds the same name for one folder.
 */
#include "platform/FreedesktopThumbnails.h"

#include "platform/FileOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::FreedesktopThumbnails
{

namespace
{

struct Flavour {
    const char *name;
    int pixels;
};

// Kept in ascending order of pixels: lookup walks it forwards for the folders at least as large as
// asked, and backwards for the smaller ones, largest first.
constexpr std::array<Flavour, 4> kFlavours{{{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

// A thumbnail larger than the biggest size folder allows is not a thumbnail; this bounds the read.
constexpr qint64 kMaxThumbnailBytes = 32 * 1024 * 1024;

QString thumbnailRoot()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        + QStringLiteral("/thumbnails");
}

// Reads a regular file whole; anything else (a FIFO, a device, a folder) is refused without blocking.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the fstat check below then
    // refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;

    struct stat st {
    };

    std::optional<QByteArray> bytes;
    // An empty file or one over kMaxThumbnailBytes gives nothing, as does a short read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxThumbnailBytes) {
        QByteArray data;
        if (FileOps::readAll(fd, st.st_size, &data))
            bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

std::optional<QImage> validThumbnail(const QString &file, const QByteArray &uri, qint64 mtime, int pixels)
{
    const std::optional<QByteArray> bytes = readRegularFile(file);
    if (!bytes)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(*bytes, "PNG") || image.isNull())
        return std::nullopt;
    if (image.text(QStringLiteral("Thumb::URI")).toUtf8() != uri)
        return std::nullopt;
    bool ok = false;
    // Compared in whole seconds, because lookup passes only st_mtim.tv_sec; surrounding whitespace
    // in the stored text is ignored.
    const qint64 stored = image.text(QStringLiteral("Thumb::MTime")).trimmed().toLongLong(&ok);
    if (!ok || stored != mtime)
        return std::nullopt;
    // Only shrinks, keeping the aspect: a 256×192 image asked for at 128 pixels becomes 128×96,
    // while a smaller one stays as it is.
    if (image.width() > pixels || image.height() > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

QByteArray uri(const QString &path)
{
    return FileOps::fileUri(path);
}

QString thumbnailPath(const QString &path, const QString &flavour)
{
    const QByteArray digest = QCryptographicHash::hash(uri(path), QCryptographicHash::Md5).toHex();
    return thumbnailRoot() + QLatin1Char('/') + flavour + QLatin1Char('/') + QString::fromLatin1(digest)
        + QStringLiteral(".png");
}

std::optional<QImage> lookup(const QString &path, int pixels, bool acceptSmaller)
{
    if (pixels <= 0)
        return std::nullopt;
    const QByteArray fileUri = uri(path);
    if (fileUri.isEmpty())
        return std::nullopt;

    // stat, not open: the photo's content is never read here (it may be an online-only placeholder).
    struct stat st {
    };

    if (::stat(FileOps::resolvedNativePath(path).constData(), &st) != 0)
        return std::nullopt;
    const qint64 mtime = qint64(st.st_mtim.tv_sec);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(fileUri, QCryptographicHash::Md5).toHex())
        + QStringLiteral(".png");
    const QString root = thumbnailRoot();
    auto tryFlavour = [&](const Flavour &flavour) {
        return validThumbnail(
            root + QLatin1Char('/') + QLatin1String(flavour.name) + QLatin1Char('/') + digest, fileUri, mtime, pixels);
    };
    // For 300 pixels: "normal" and "large" are skipped, then "x-large" and "xx-large" are tried;
    // with acceptSmaller, "large" and then "normal" follow.
    for (const Flavour &flavour : kFlavours) {
        if (flavour.pixels < pixels)
            continue;
        if (auto image = tryFlavour(flavour))
            return image;
    }
    if (acceptSmaller) {
        for (auto it = kFlavours.rbegin(); it != kFlavours.rend(); ++it) {
            if (it->pixels >= pixels)
                continue;
            if (auto image = tryFlavour(*it))
                return image;
        }
    }
    return std::nullopt;
}

} // namespace quorl::FreedesktopThumbnails
