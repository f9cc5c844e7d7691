#pragma once

// Writing EXIF into fixture photos with exiv2, the way a camera or another tool would leave it.

#include <QFile>
#include <QString>

#include <exiv2/exiv2.hpp>

#include <functional>

namespace quorl::test
{

// Rewrites the EXIF block of an image file.
inline void editExif(const QString &path, const std::function<void(Exiv2::ExifData &)> &edit)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
}

// A value of the given type read from its text form, such as "48/1 51/1 30/1" for a GPS coordinate.
inline void setExifValue(Exiv2::ExifData &exif, const char *key, Exiv2::TypeId type, const char *text)
{
    Exiv2::Value::AutoPtr value = Exiv2::Value::create(type);
    value->read(text);
    exif.add(Exiv2::ExifKey(key), value.get());
}

} // namespace quorl::test
