/*
 * Reads and rewrites the EXIF Orientation tag of an image file held in memory, using exiv2. Both
 * entry points parse the bytes through open(). written() sets the tag and mirrors it into XMP only
 * when an XMP value is already there. It then has exiv2 rewrite the metadata in its memory IO,
 * copies the bytes back out and keeps them only when read() finds the new value. Any exiv2 or
 * standard exception becomes an empty result.
 */
#include "platform/OrientationTag.h"

#include <exiv2/exiv2.hpp>

#include <memory>
#include <string>

namespace quorl::OrientationTag
{

namespace
{

const char *const kExifKey = "Exif.Image.Orientation";
const char *const kXmpKey = "Xmp.tiff.Orientation";

Exiv2::Image::AutoPtr open(const QByteArray &file)
{
    // Metadata is read only when exiv2 recognised the bytes; callers check for a null image.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(file.constData()), long(file.size()));
    if (image.get())
        image->readMetadata();
    return image;
}

int orientationOf(const Exiv2::ExifData &exif)
{
    const auto it = exif.findKey(Exiv2::ExifKey(kExifKey));
    // An absent tag, or one with no values, counts as 1, the EXIF value for an unrotated image.
    if (it == exif.end() || it->count() < 1)
        return 1;
    // Only integer-typed entries give their first value; a rational or text entry counts as 1.
    switch (it->typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return int(it->toLong(0));
    default:
        return 1;
    }
}

} // namespace

std::optional<int> read(const QByteArray &file)
{
    try {
        auto image = open(file);
        if (!image.get())
            return std::nullopt;
        return orientationOf(image->exifData());
    } catch (const Exiv2::AnyError &) {
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> written(const QByteArray &file, int value)
{
    try {
        auto image = open(file);
        if (!image.get())
            return std::nullopt;
        Exiv2::ExifData &exif = image->exifData();
        // Stored as a 16-bit unsigned short, the type EXIF gives this tag.
        exif[kExifKey] = uint16_t(value);
        Exiv2::XmpData &xmp = image->xmpData();
        // A file without an XMP orientation gets none, so no XMP packet is added just for this.
        if (xmp.findKey(Exiv2::XmpKey(kXmpKey)) != xmp.end())
            xmp[kXmpKey] = std::to_string(value);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        // The rewritten file lives in the image's IO, which is opened again so its bytes can be
        // copied from the start.
        if (io.open() != 0)
            return std::nullopt;
        const long size = long(io.size());
        QByteArray out(size, Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(reinterpret_cast<Exiv2::byte *>(out.data()), size);
        io.close();
        // A short read gives nothing rather than a truncated file.
        if (got != size)
            return std::nullopt;
        // Kept only when another read finds the value: some writers quietly drop what they cannot store.
        if (read(out) != value)
            return std::nullopt;
        return out;
    } catch (const Exiv2::AnyError &) {
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace quorl::OrientationTag
