#include "platform/ImageMetadata.h"

#include <QByteArray>
#include <QFile>

#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace quorl::ImageMetadata
{

namespace
{

const char *const kDateTimeOriginal = "Exif.Photo.DateTimeOriginal";
const char *const kDateTimeDigitized = "Exif.Photo.DateTimeDigitized";
const char *const kDateTime = "Exif.Image.DateTime";
const char *const kOrientation = "Exif.Image.Orientation";

bool isRegularFile(const QByteArray &path)
{
    // A FIFO or device would block or never end a read.
    struct stat status {
    };

    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// A tag's value as the readers see it: text for ASCII values (up to the first NUL, as a C string
// reads), the raw bytes for any other type, invalid when the tag is absent.
QVariant exifText(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end())
        return {};
    if (it->typeId() == Exiv2::asciiString) {
        const std::string text = it->toString();
        return QString::fromUtf8(text.c_str(), qsizetype(std::strlen(text.c_str())));
    }
    QByteArray bytes(qsizetype(it->size()), '\0');
    if (!bytes.isEmpty())
        it->copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

std::optional<int> exifInteger(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() < 1)
        return std::nullopt;
    switch (it->typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return int(it->toLong(0));
    default:
        return std::nullopt;
    }
}

void takeDates(const Exiv2::ExifData &exif, ImageProperties &properties)
{
    properties.dateTimeOriginal = exifText(exif, kDateTimeOriginal);
    properties.dateTimeDigitized = exifText(exif, kDateTimeDigitized);
    properties.dateTime = exifText(exif, kDateTime);
}

struct Exiv2Result {
    bool opened = false;
    bool isBmff = false; // HEIF, AVIF, CR3: ISO base media files
    bool hasExif = false;
    ImageProperties properties;
};

Exiv2Result readWithExiv2(const QByteArray &path)
{
    Exiv2Result result;
    try {
        // A file reader of our own: ImageFactory::open(path) would fetch names that look like URLs.
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(path.toStdString()));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(io));
        if (!image.get())
            return result;
        image->readMetadata();
        result.opened = true;
#ifdef EXV_ENABLE_BMFF
        result.isBmff = image->imageType() == Exiv2::ImageType::bmff;
#endif
        const Exiv2::ExifData &exif = image->exifData();
        result.hasExif = !exif.empty();
        takeDates(exif, result.properties);
        result.properties.orientation = exifInteger(exif, kOrientation);
        result.properties.pixelWidth = std::max(0, image->pixelWidth());
        result.properties.pixelHeight = std::max(0, image->pixelHeight());
    } catch (...) {
        // exiv2 reports unknown formats and damaged files by throwing (Exiv2::AnyError); whatever it
        // read before stays unused.
        return Exiv2Result{};
    }
    return result;
}

// LibRaw's flip codes as orientation values.
int orientationFromFlip(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

bool readSizeWithLibRaw(const QByteArray &path, ImageProperties &properties)
{
    // One instance per call: LibRaw's state is not shared between threads. It is large, so not on the stack.
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(path.constData()) != LIBRAW_SUCCESS)
        return false;
    const auto &sizes = raw->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0)
        return false;
    properties.pixelWidth = sizes.width;
    properties.pixelHeight = sizes.height;
    properties.orientation = orientationFromFlip(sizes.flip);
    return true;
}

template <typename T> struct GObjectDeleter {
    void operator()(T *object) const { g_object_unref(object); }
};

template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct VipsResult {
    bool opened = false;
    QByteArray exif; // the EXIF block, starting with the TIFF header
};

// The header of the file as libvips reads it, without its pixels.
VipsResult readWithVips(const QByteArray &path, ImageProperties &properties)
{
    VipsResult result;
    // A source, not vips_image_new_from_file: that one reads "[options]" out of the file name.
    GObjectPtr<VipsSource> source(vips_source_new_from_file(path.constData()));
    if (!source) {
        vips_error_clear();
        return result;
    }
    const char *loader = vips_foreign_find_load_source(source.get());
    // ImageMagick guesses at anything; a file exiv2 and LibRaw could not read is not handed to it.
    if (!loader || std::strncmp(loader, "magick", 6) == 0) {
        vips_error_clear();
        return result;
    }
    GObjectPtr<VipsImage> image(
        vips_image_new_from_source(source.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!image) {
        vips_error_clear();
        return result;
    }
    result.opened = true;
    properties.pixelWidth = vips_image_get_width(image.get());
    properties.pixelHeight = vips_image_get_height(image.get());
    // libheif has already applied the file's own rotation to that size and libvips drops the
    // orientation then, so the orientation must come from the same reader as the size.
    properties.orientation = vips_image_get_typeof(image.get(), VIPS_META_ORIENTATION)
        ? std::optional<int>(vips_image_get_orientation(image.get()))
        : std::nullopt;
    const void *data = nullptr;
    size_t length = 0;
    if (vips_image_get_typeof(image.get(), VIPS_META_EXIF_NAME)
        && vips_image_get_blob(image.get(), VIPS_META_EXIF_NAME, &data, &length) == 0) {
        QByteArray blob(static_cast<const char *>(data), qsizetype(length));
        if (blob.startsWith(QByteArrayLiteral("Exif\0\0")))
            blob.remove(0, 6);
        if (blob.startsWith("II*\0") || blob.startsWith(QByteArrayLiteral("MM\0*")))
            result.exif = blob;
    }
    return result;
}

void takeDatesFromBlob(const QByteArray &blob, ImageProperties &properties)
{
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(blob.constData()), uint32_t(blob.size()));
        takeDates(exif, properties);
    } catch (...) {
        // A damaged EXIF block leaves the dates absent.
    }
}

} // namespace

std::optional<ImageProperties> read(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (!isRegularFile(encoded))
        return std::nullopt;

    const Exiv2Result exiv2 = readWithExiv2(encoded);
    ImageProperties properties = exiv2.properties;
    const bool needSize = properties.pixelWidth == 0 || properties.pixelHeight == 0 || exiv2.isBmff;
    const bool needExif = !exiv2.hasExif && (!exiv2.opened || exiv2.isBmff);

    bool sized = !needSize;
    if (needSize) {
        properties.pixelWidth = 0;
        properties.pixelHeight = 0;
        sized = readSizeWithLibRaw(encoded, properties);
    }
    if (!sized || needExif) {
        ImageProperties header;
        const VipsResult vips = readWithVips(encoded, header);
        if (vips.opened && !sized) {
            properties.pixelWidth = header.pixelWidth;
            properties.pixelHeight = header.pixelHeight;
            properties.orientation = header.orientation;
            sized = true;
        }
        if (needExif && !vips.exif.isEmpty())
            takeDatesFromBlob(vips.exif, properties);
    }
    if (!exiv2.opened && !sized)
        return std::nullopt;
    return properties;
}

} // namespace quorl::ImageMetadata
