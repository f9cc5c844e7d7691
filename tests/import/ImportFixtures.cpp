#include "ImportFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <exiv2/exiv2.hpp>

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
