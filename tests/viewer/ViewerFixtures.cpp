#include "ViewerFixtures.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryFile>

#include <exiv2/exiv2.hpp>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace quorl::test
{

QImage markedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, width / 3, height / 3), QColor(220, 20, 20));
    return image;
}

bool setExifOrientation(const QString &path, int orientation)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        image->setExifData(exif);
        image->writeMetadata();
        return true;
    } catch (const Exiv2::AnyError &) {
        return false;
    }
}

bool writeMarkedJpeg(const QString &path, int width, int height, std::optional<int> orientation)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!markedPicture(width, height).save(path, "JPEG", 95))
        return false;
    return !orientation || setExifOrientation(path, *orientation);
}

namespace
{

// Runs mkdng.py on the marked picture, writing the DNG at path.
bool makeMarkedDng(const QString &path, int width, int height, int orientation)
{
    const QImage picture = markedPicture(width, height).convertToFormat(QImage::Format_RGB888);
    const QString work = QFileInfo(path).absolutePath();
    const QString base = QFileInfo(path).fileName();
    // RGGB: even rows R G R G…, odd rows G B G B….
    QByteArray cfa(width * height, '\0');
    for (int y = 0; y < height; ++y) {
        const uchar *row = picture.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int channel = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            cfa[y * width + x] = char(row[x * 3 + channel]);
        }
    }
    const QString cfaPath = work + QStringLiteral("/.") + base + QStringLiteral(".cfa");
    const QString previewPath = work + QStringLiteral("/.") + base + QStringLiteral(".preview.jpg");
    const QString thumbPath = work + QStringLiteral("/.") + base + QStringLiteral(".thumb.rgb");
    const QImage thumb = picture.scaled(width / 2, height / 2);
    QByteArray thumbBytes;
    for (int y = 0; y < thumb.height(); ++y)
        thumbBytes.append(reinterpret_cast<const char *>(thumb.constScanLine(y)), thumb.width() * 3);
    if (!writeBytes(cfaPath, cfa) || !picture.save(previewPath, "JPEG", 90) || !writeBytes(thumbPath, thumbBytes))
        return false;
    QProcess python;
    python.start(QStringLiteral(QUORL_PYTHON3),
        {QStringLiteral(QUORL_MKDNG),
            QStringLiteral("--cfa"),
            cfaPath,
            QStringLiteral("--width"),
            QString::number(width),
            QStringLiteral("--height"),
            QString::number(height),
            QStringLiteral("--preview"),
            previewPath,
            QStringLiteral("--thumb"),
            thumbPath,
            QStringLiteral("--thumb-width"),
            QString::number(thumb.width()),
            QStringLiteral("--thumb-height"),
            QString::number(thumb.height()),
            QStringLiteral("--make"),
            QStringLiteral("Test Optics"),
            QStringLiteral("--model"),
            QStringLiteral("T-1"),
            QStringLiteral("--orientation"),
            QString::number(orientation),
            QStringLiteral("--datetime"),
            QStringLiteral("2024:06:15 07:30:00"),
            QStringLiteral("-o"),
            path});
    // A busy machine stretches the interpreter's start, not the script's work: the limit only catches a hang.
    const bool ok =
        python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    QFile::remove(cfaPath);
    QFile::remove(previewPath);
    QFile::remove(thumbPath);
    return ok;
}

} // namespace

bool writeMarkedDng(const QString &path, int width, int height, int orientation)
{
    // The same DNG comes out of the same script and arguments, so each is made once in the build's test folder
    // and copied from there: the test binaries run side by side, and an interpreter start for every case adds
    // up on a busy machine. A copy is made under a name of its own and renamed into place, so that two
    // processes making the same one never read it half written.
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(readBytes(QStringLiteral(QUORL_MKDNG)));
    key.addData(QStringLiteral("%1x%2 %3 Qt %4")
                    .arg(width)
                    .arg(height)
                    .arg(orientation)
                    .arg(QLatin1String(qVersion()))
                    .toUtf8());
    const QString cacheFolder = QStringLiteral(QUORL_TEST_TMP "/dng");
    const QString cached =
        cacheFolder + QLatin1Char('/') + QString::fromLatin1(key.result().toHex()) + QStringLiteral(".dng");
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::exists(cached)) {
        if (!QDir().mkpath(cacheFolder))
            return false;
        QTemporaryFile made(cacheFolder + QStringLiteral("/making-XXXXXX.dng"));
        if (!made.open() || !makeMarkedDng(made.fileName(), width, height, orientation))
            return false;
        if (std::rename(QFile::encodeName(made.fileName()).constData(), QFile::encodeName(cached).constData()) != 0)
            return false;
        made.setAutoRemove(false);
    }
    // Written anew rather than copied, so that the file has the mode and times of one just made.
    const QByteArray bytes = readBytes(cached);
    return !bytes.isEmpty() && writeBytes(path, bytes);
}

const char *toString(Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return "top left";
    case Corner::topRight:
        return "top right";
    case Corner::bottomLeft:
        return "bottom left";
    case Corner::bottomRight:
        return "bottom right";
    case Corner::none:
        break;
    }
    return "none";
}

Corner markedCorner(const QImage &image)
{
    const int w = image.width(), h = image.height();
    if (w < 6 || h < 6)
        return Corner::none;
    auto red = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 160 && c.green() < 100 && c.blue() < 100;
    };
    // Sample a little inside each corner, clear of edge ringing.
    const int dx = std::max(1, w / 12), dy = std::max(1, h / 12);
    const bool tl = red(dx, dy), tr = red(w - 1 - dx, dy), bl = red(dx, h - 1 - dy), br = red(w - 1 - dx, h - 1 - dy);
    if (tl + tr + bl + br != 1)
        return Corner::none;
    return tl ? Corner::topLeft : tr ? Corner::topRight : bl ? Corner::bottomLeft : Corner::bottomRight;
}

bool setModified(const QString &path, qint64 seconds, long nanoseconds)
{
    const struct timespec times[2] = {{time_t(seconds), nanoseconds}, {time_t(seconds), nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace quorl::test
