/*
 * Builds the on-disk and volume fixtures the import tests share: folders, JPEGs whose EXIF date
 * tags are set through Exiv2, a folder laid out like a camera card, and a fake list of mounted
 * volumes. FakeVolumes keeps that list in a mutex-guarded block shared with the VolumeMonitor's
 * reader lambda; set() replaces the list and then calls check() so the monitor reads it again.
 */
#include "ImportFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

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
    // The file must already exist as an image before Exiv2 can open it and add tags.
    if (!writeImage(path))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        // The tags are edited on a copy, so setExifData must hand them back before writeMetadata,
        // or the file keeps its old block.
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

QString cameraCard(const QString &root, const QString &name)
{
    const QString card = makeFolder(root, QStringLiteral("media/") + name);
    const QString dcim = makeFolder(card, QStringLiteral("DCIM/100CANON"));
    // Only the original date is given, so each of the three photos has no digitized tag.
    for (const char *file : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
        EXPECT_TRUE(writeJpegWithDates(dcim + QLatin1Char('/') + QString::fromUtf8(file), "2026:12:07 10:00:00"));
    EXPECT_TRUE(writeBytes(dcim + QStringLiteral("/MVI_0004.MP4"), QByteArray(4000, 'v')));
    return card;
}

FakeVolumes::FakeVolumes()
{
    // The lambda captures its own copy of the shared_ptr, so the Shared block lives as long as the
    // reader does.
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
