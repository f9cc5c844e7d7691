#include "files/Wallpaper.h"

#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/PhotoFiles.h"
#include "platform/Places.h"
#include "shell/Desktop.h"
#include "viewer/ImageLoader.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quorl::Wallpaper
{

namespace
{

constexpr int kConvertedPixels = 8192;
constexpr int kJpegQuality = 92;

std::optional<QString> failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

// A JPEG of the photo at the new name, never over an existing file.
bool writeJpeg(const QString &photo, const QString &target, QString *error)
{
    const auto image = ImageLoader::decode(photo, kConvertedPixels);
    if (!image || image->isNull()) {
        if (error)
            *error = QStringLiteral("The photo could not be read");
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image->convertToFormat(QImage::Format_RGB32))) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    int code = 0;
    FileOps::Fd fd(FileOps::createExclusive(target, 0644, &code));
    if (fd.get() < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    FileOps::TempFileGuard guard(target);
    const bool complete = FileOps::writeAll(fd.get(), buffer.data()) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !complete) {
        if (error)
            *error = QStringLiteral("The copy could not be written");
        return false;
    }
    guard.release();
    return true;
}

} // namespace

const QSet<QString> &direct()
{
    return PhotoKind::classic();
}

QString folder()
{
    return Places::applicationData() + QStringLiteral("/Wallpapers");
}

QString copyName(const QString &photo, qint64 seconds)
{
    const PhotoName name(photo);
    const QString extension = name.lowerExtension();
    const bool copied = direct().contains(extension);
    return name.base() + QLatin1Char('-') + QString::number(seconds) + QLatin1Char('.')
        + (copied ? extension : QStringLiteral("jpg"));
}

std::optional<QString> set(Desktop &desktop, const QString &photo, QString *error)
{
    if (FileOps::isUndecodedName(photo))
        return failed(error, QStringLiteral("The name isn’t valid text"));
    const QString wallpapers = folder();
    if (!QDir().mkpath(wallpapers))
        return failed(error, QStringLiteral("The folder %1 could not be made").arg(wallpapers));
    const QString target = wallpapers + QLatin1Char('/') + copyName(photo, QDateTime::currentSecsSinceEpoch());
    if (direct().contains(PhotoName(photo).lowerExtension())) {
        // No replace: a second copy of the same photo within one second fails rather than overwrite the
        // file the desktop may be showing.
        if (!FileTransfer::copyFile(photo, target, error))
            return std::nullopt;
    } else if (!writeJpeg(photo, target, error)) {
        return std::nullopt;
    }
    bool named = false;
    if (!desktop.setDesktopPicture(target, error, &named)) {
        // A copy no setting names is shown nowhere: it goes, so that failed attempts do not pile up. Once
        // one names it the desktop may be showing it, and it stays.
        if (!named)
            QFile::remove(target);
        return std::nullopt;
    }
    return target;
}

} // namespace quorl::Wallpaper
