#include "ImportFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::test
{

QString makeFolder(const QString &root, const QString &relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

bool writeJpegWithDates(const QString &path, const char *original, const char *digitized)
{
    if (!writeImage(path))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (original)
            exif["Exif.Photo.DateTimeOriginal"] = std::string(original);
        if (digitized)
            exif["Exif.Photo.DateTimeDigitized"] = std::string(digitized);
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::AnyError &) {
        return false;
    }
    return true;
}

QString writeUndecodedFile(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString();
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written ? QFile::decodeName(path) : QString();
}

QString makeUndecodedFolder(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    return ::mkdir(path.constData(), 0755) == 0 ? QFile::decodeName(path) : QString();
}

QString cameraCard(const QString &root, const QString &name)
{
    const QString card = makeFolder(root, QStringLiteral("media/") + name);
    const QString dcim = makeFolder(card, QStringLiteral("DCIM/100CANON"));
    for (const char *file : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
        EXPECT_TRUE(writeJpegWithDates(dcim + QLatin1Char('/') + QString::fromUtf8(file), "2026:12:07 10:00:00"));
    EXPECT_TRUE(writeBytes(dcim + QStringLiteral("/MVI_0004.MP4"), QByteArray(4000, 'v')));
    return card;
}

FakeVolumes::FakeVolumes()
{
    const std::shared_ptr<Shared> shared = m_shared;
    m_monitor = std::make_unique<VolumeMonitor>(VolumeMonitor::Reader([shared] {
        QMutexLocker lock(&shared->lock);
        return shared->volumes;
    }));
}

void FakeVolumes::set(const QStringList &volumes)
{
    {
        QMutexLocker lock(&m_shared->lock);
        m_shared->volumes = volumes;
    }
    m_monitor->check();
}

} // namespace quorl::test
