/*
 * Encodes a QImage as JPEG, PNG, TIFF or HEIC through libvips, optionally carrying over a source
 * photo's camera data with exiv2. encode turns the image into a vips image with toVips, reads the
 * source's EXIF and IPTC with cameraData, and saves with all metadata stripped. For JPEG, PNG and
 * TIFF, withCamera then reopens the encoded bytes in memory and writes the camera data in. For
 * HEIC, the EXIF instead goes onto the vips image as a blob before saving. encodeLzwTiff uses the
 * same conversion and saves an LZW TIFF without metadata.
 */
#include "platform/ImageExport.h"

#include "platform/VipsRef.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>

namespace quorl::ImageExport
{

namespace
{

struct Camera {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
};

// The source's camera data, upright and without its own preview; none when it cannot be read.
std::optional<Camera> cameraData(const QString &photo, const QImage &image)
{
    try {
        auto source = Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
        if (!source.get())
            return std::nullopt;
        source->readMetadata();
        Camera camera{source->exifData(), source->iptcData()};
        if (!camera.exif.empty()) {
            // Only when the source has EXIF: its embedded preview is dropped, orientation becomes
            // 1 and the pixel dimensions become the exported image's; IPTC is copied unchanged
            // either way.
            Exiv2::ExifThumb(camera.exif).erase();
            camera.exif["Exif.Image.Orientation"] = uint16_t(1);
            camera.exif["Exif.Photo.PixelXDimension"] = uint32_t(image.width());
            camera.exif["Exif.Photo.PixelYDimension"] = uint32_t(image.height());
        }
        return camera;
    } catch (const Exiv2::AnyError &) {
        return std::nullopt;
    }
}

// Writes the camera data into an encoded file held in memory.
std::optional<QByteArray> withCamera(const QByteArray &encoded, const Camera &camera)
{
    try {
        // The image is opened on the memory buffer, so writeMetadata rewrites that in-memory copy;
        // the result is read back from the start of its io.
        auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(encoded.constData()), long(encoded.size()));
        if (!image.get())
            return std::nullopt;
        image->setExifData(camera.exif);
        image->setIptcData(camera.iptc);
        // Any XMP is cleared, so none ever reaches the output.
        image->clearXmpData();
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        QByteArray out(qsizetype(io.size()), Qt::Uninitialized);
        // A read shorter than io.size() gives nothing rather than a truncated file.
        if (io.read(reinterpret_cast<Exiv2::byte *>(out.data()), long(out.size())) != long(out.size()))
            return std::nullopt;
        return out;
    } catch (const Exiv2::AnyError &) {
        return std::nullopt;
    }
}

// The EXIF block as libvips hands it to a HEIF encoder: the APP1 form with its "Exif\0\0" header.
QByteArray exifBlock(const Exiv2::ExifData &exif)
{
    Exiv2::Blob blob;
    try {
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    } catch (const Exiv2::AnyError &) {
        return QByteArray();
    }
    if (blob.empty())
        return QByteArray();
    return QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

VipsRef toVips(const QImage &image, bool alpha)
{
    // RGBA8888 has 4 bytes a pixel, so one 4-channel uchar vips image can be made straight from
    // these bytes.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return VipsRef();
    // QImage rows are already 4-byte aligned at 4 bytes a pixel: the buffer is packed.
    VipsRef all(vips_image_new_from_memory_copy(
        rgba.constBits(), size_t(rgba.sizeInBytes()), rgba.width(), rgba.height(), 4, VIPS_FORMAT_UCHAR));
    // A failed image, or one that keeps its alpha, is returned as is; otherwise bands 0 to 2 are
    // extracted, dropping the alpha.
    if (!all.get() || alpha)
        return all;
    VipsImage *rgb = nullptr;
    if (vips_extract_band(all.get(), &rgb, 0, "n", 3, nullptr) != 0)
        return VipsRef();
    return VipsRef(rgb);
}

} // namespace

std::optional<QByteArray> encode(const QImage &image, Type type, double quality, const QString &metadataFrom)
{
    if (image.isNull())
        return std::nullopt;
    // JPEG never gets alpha, even from an image that has it.
    const bool alpha = image.hasAlphaChannel() && type != Type::jpeg;
    VipsRef in = toVips(image, alpha);
    if (!in.get())
        return std::nullopt;
    std::optional<Camera> camera;
    // If the source cannot be read, camera stays empty and the export goes on with no metadata.
    if (!metadataFrom.isEmpty())
        camera = cameraData(metadataFrom, image);

    // Example: quality 0.853 gives lround(85.3) = 85; 0 is raised to 1 and 1.2 is lowered to 100.
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    void *data = nullptr;
    size_t size = 0;
    int rc = -1;
    switch (type) {
    case Type::jpeg:
        // Every format is saved with "strip", so vips writes no metadata of its own; for JPEG, PNG
        // and TIFF, the camera data is added afterwards by withCamera.
        rc = vips_jpegsave_buffer(in.get(), &data, &size, "Q", q, "strip", TRUE, nullptr);
        break;
    case Type::png:
        rc = vips_pngsave_buffer(in.get(), &data, &size, "strip", TRUE, nullptr);
        break;
    case Type::tiff:
        rc = vips_tiffsave_buffer(in.get(), &data, &size, "strip", TRUE, nullptr);
        break;
    case Type::heic: {
        // exiv2 cannot write HEIF here: the EXIF goes in through the encoder.
        const QByteArray exif = camera ? exifBlock(camera->exif) : QByteArray();
        if (!exif.isEmpty()) {
            // The blob is set on a fresh copy, which replaces in; if the copy fails, break leaves
            // rc at -1 and encode returns nothing.
            VipsImage *copy = nullptr;
            if (vips_copy(in.get(), &copy, nullptr) != 0)
                break;
            in = VipsRef(copy);
            vips_image_set_blob_copy(in.get(), VIPS_META_EXIF_NAME, exif.constData(), size_t(exif.size()));
        }
        rc = vips_heifsave_buffer(in.get(),
            &data,
            &size,
            "Q",
            q,
            "compression",
            VIPS_FOREIGN_HEIF_COMPRESSION_HEVC,
            "strip",
            exif.isEmpty() ? TRUE : FALSE,
            nullptr);
        // Resetting camera keeps withCamera from running on HEIF bytes, so HEIC output carries
        // EXIF but no IPTC.
        camera.reset();
        break;
    }
    }
    // The vips error is cleared before returning, so it does not linger for the next call on this
    // thread.
    if (rc != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    QByteArray encoded(static_cast<const char *>(data), qsizetype(size));
    // The buffer vips allocated has already been copied into encoded, so it is freed here with
    // g_free.
    g_free(data);
    if (camera)
        return withCamera(encoded, *camera);
    return encoded;
}

std::optional<QByteArray> encodeLzwTiff(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    VipsRef in = toVips(image, image.hasAlphaChannel());
    if (!in.get())
        return std::nullopt;
    void *data = nullptr;
    size_t size = 0;
    if (vips_tiffsave_buffer(
            in.get(), &data, &size, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW, "strip", TRUE, nullptr)
        != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    QByteArray encoded(static_cast<const char *>(data), qsizetype(size));
    g_free(data);
    return encoded;
}

} // namespace quorl::ImageExport
