#include "platform/ImageMetadata.h"

#include "platform/FileOps.h"

#include <QByteArray>
#include <QFile>

#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>
#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include <lcms2.h>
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

bool finite(double value)
{
    return std::isfinite(value);
}

// One EXIF value in the form ImageDetails documents, or an invalid QVariant.
QVariant typedExif(const Exiv2::Exifdatum &datum)
{
    const long count = datum.count();
    if (count < 1)
        return {};
    switch (datum.typeId()) {
    case Exiv2::asciiString: {
        const std::string text = datum.toString();
        return QString::fromUtf8(text.c_str(), qsizetype(std::strlen(text.c_str())));
    }
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong: {
        if (count == 1)
            return QVariant::fromValue(qint64(datum.toLong(0)));
        QList<qint64> values;
        for (long i = 0; i < count; ++i)
            values.append(qint64(datum.toLong(i)));
        return QVariant::fromValue(values);
    }
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        QList<double> values;
        for (long i = 0; i < count; ++i) {
            double value = 0;
            if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) {
                // exiv2 turns n/0 into 0 (or inf for floats); a zero denominator means no value at all.
                const Exiv2::Rational r = datum.toRational(i);
                if (r.second == 0)
                    return {};
                value = double(r.first) / double(r.second);
            } else {
                value = double(datum.toFloat(i));
            }
            if (!finite(value))
                return {};
            values.append(value);
        }
        return count == 1 ? QVariant(values.first()) : QVariant::fromValue(values);
    }
    default:
        return {};
    }
}

void collectExif(const Exiv2::ExifData &exif, QHash<QString, QVariant> &tags)
{
    for (const Exiv2::Exifdatum &datum : exif) {
        const std::string group = datum.groupName();
        if (group != "Image" && group != "Photo" && group != "GPSInfo")
            continue;
        QVariant value = typedExif(datum);
        if (value.isValid())
            tags.insert(QString::fromStdString(datum.key()), std::move(value));
    }
}

void collectIptc(const Exiv2::IptcData &iptc, QHash<QString, QVariant> &tags)
{
    for (const Exiv2::Iptcdatum &datum : iptc) {
        if (datum.typeId() != Exiv2::string)
            continue;
        const QString key = QString::fromStdString(datum.key());
        const QString text = QString::fromStdString(datum.toString());
        if (key == QLatin1String("Iptc.Application2.Byline")) {
            QStringList list = tags.value(key).toStringList();
            list.append(text);
            tags.insert(key, list);
        } else if (!tags.contains(key)) {
            tags.insert(key, text);
        }
    }
}

void collectXmp(const Exiv2::XmpData &xmp, QHash<QString, QVariant> &tags)
{
    // Lens names that cameras leave only in XMP (aux:Lens), where EXIF has no LensModel.
    const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.aux.Lens"));
    if (it != xmp.end() && it->typeId() == Exiv2::xmpText)
        tags.insert(QStringLiteral("Xmp.aux.Lens"), QString::fromStdString(it->toString()));
}

struct Exiv2Result {
    bool opened = false;
    bool isBmff = false; // HEIF, AVIF, CR3: ISO base media files
    bool hasExif = false;
    ImageProperties properties;
};

// tags: when given, the image's EXIF, IPTC and XMP values are collected into it.
Exiv2Result readWithExiv2(const QByteArray &path, QHash<QString, QVariant> *tags = nullptr)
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
        if (tags) {
            collectExif(exif, *tags);
            collectIptc(image->iptcData(), *tags);
            collectXmp(image->xmpData(), *tags);
        }
    } catch (...) {
        if (tags)
            tags->clear();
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

bool readSizeWithLibRaw(const QByteArray &path, ImageProperties &properties, std::optional<int> *depth = nullptr)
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
    if (depth && raw->imgdata.color.raw_bps > 0)
        *depth = int(raw->imgdata.color.raw_bps);
    return true;
}

template <typename T> struct GObjectDeleter {
    void operator()(T *object) const { g_object_unref(object); }
};

template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct VipsResult {
    bool opened = false;
    QByteArray exif; // the EXIF block, starting with the TIFF header
    std::optional<int> depth; // bits per channel
    QByteArray icc; // the embedded ICC profile
};

std::optional<int> depthOf(VipsImage *image)
{
    int bits = 0;
    // PNG and TIFF say so when a channel has fewer bits than its storage type (1-, 2-, 4-bit files).
    if (vips_image_get_typeof(image, "bits-per-sample") && vips_image_get_int(image, "bits-per-sample", &bits) == 0
        && bits > 0)
        return bits;
    vips_error_clear();
    switch (vips_image_get_format(image)) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
        return 8;
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
        return 16;
    case VIPS_FORMAT_UINT:
    case VIPS_FORMAT_INT:
    case VIPS_FORMAT_FLOAT:
        return 32;
    case VIPS_FORMAT_DOUBLE:
        return 64;
    default:
        return std::nullopt;
    }
}

QByteArray blobOf(VipsImage *image, const char *name)
{
    const void *data = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(image, name) || vips_image_get_blob(image, name, &data, &length) != 0) {
        vips_error_clear();
        return {};
    }
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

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
    QByteArray blob = blobOf(image.get(), VIPS_META_EXIF_NAME);
    if (blob.startsWith(QByteArrayLiteral("Exif\0\0")))
        blob.remove(0, 6);
    if (blob.startsWith("II*\0") || blob.startsWith(QByteArrayLiteral("MM\0*")))
        result.exif = blob;
    result.depth = depthOf(image.get());
    result.icc = blobOf(image.get(), VIPS_META_ICC_NAME);
    return result;
}

void takeDatesFromBlob(const QByteArray &blob, ImageProperties &properties, QHash<QString, QVariant> *tags = nullptr)
{
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(blob.constData()), uint32_t(blob.size()));
        takeDates(exif, properties);
        if (tags)
            collectExif(exif, *tags);
    } catch (...) {
        // A damaged EXIF block leaves the dates and tags absent.
        if (tags)
            tags->clear();
    }
}

// The profile's description ("sRGB IEC61966-2.1", "Display P3"), in English where it has several.
QString profileDescription(const QByteArray &icc)
{
    if (icc.isEmpty())
        return {};
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!profile)
        return {};
    QString name;
    const cmsUInt32Number length = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (length > 1) {
        QByteArray text(qsizetype(length), '\0');
        cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text.data(), length);
        name = QString::fromLatin1(text.constData(), qsizetype(std::strlen(text.constData())));
    }
    cmsCloseProfile(profile);
    return name;
}

} // namespace

namespace
{

// The one pass behind read() and readDetails(); details, when given, receives tags, depth and profile.
std::optional<ImageProperties> readProperties(const QString &path, ImageDetails *details, bool preferRaw)
{
    const QByteArray encoded = FileOps::resolvedNativePath(path);
    if (!isRegularFile(encoded))
        return std::nullopt;

    QHash<QString, QVariant> *tags = details ? &details->tags : nullptr;
    const Exiv2Result exiv2 = readWithExiv2(encoded, tags);
    ImageProperties properties = exiv2.properties;
    const bool needSize = properties.pixelWidth == 0 || properties.pixelHeight == 0 || exiv2.isBmff;
    const bool needExif = !exiv2.hasExif && (!exiv2.opened || exiv2.isBmff);

    bool sized = !needSize;
    bool raw = false;
    if (needSize || (details && preferRaw)) {
        ImageProperties rawProperties;
        std::optional<int> rawDepth;
        raw = readSizeWithLibRaw(encoded, rawProperties, &rawDepth);
        if (needSize) {
            properties.pixelWidth = raw ? rawProperties.pixelWidth : 0;
            properties.pixelHeight = raw ? rawProperties.pixelHeight : 0;
            if (raw)
                properties.orientation = rawProperties.orientation;
            sized = raw;
        }
        if (details && raw)
            details->depth = rawDepth;
    }
    // A RAW file's TIFF structure would open in libvips as its small first-page preview: its depth and
    // profile would be the preview's.
    if (!sized || needExif || (details && !raw)) {
        ImageProperties header;
        const VipsResult vips = readWithVips(encoded, header);
        if (vips.opened && !sized) {
            properties.pixelWidth = header.pixelWidth;
            properties.pixelHeight = header.pixelHeight;
            properties.orientation = header.orientation;
            sized = true;
        }
        if (needExif && !vips.exif.isEmpty())
            takeDatesFromBlob(vips.exif, properties, tags);
        if (details && vips.opened && !raw) {
            details->depth = vips.depth;
            details->profileName = profileDescription(vips.icc);
        }
    }
    if (!exiv2.opened && !sized)
        return std::nullopt;
    return properties;
}

} // namespace

std::optional<ImageProperties> read(const QString &path)
{
    return readProperties(path, nullptr, false);
}

std::optional<ImageDetails> readDetails(const QString &path, bool preferRaw)
{
    ImageDetails details;
    std::optional<ImageProperties> properties = readProperties(path, &details, preferRaw);
    if (!properties)
        return std::nullopt;
    details.properties = std::move(*properties);
    return details;
}

} // namespace quorl::ImageMetadata
