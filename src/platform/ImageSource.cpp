#include "platform/ImageSource.h"

#include "platform/FileOps.h"
#include "platform/JpegThumbnail.h"
#include "platform/LibRawRef.h"
#include "platform/PhotoFiles.h"
#include "platform/VipsRef.h"

#include <QFile>
#include <QTransform>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl
{

struct ImageSourceData {
    QString path;
    QByteArray nativePath;
    QSize size;
    int orientation = 1;
    bool hasIccProfile = false;
    bool decodesWhole = false; // the loader neither shrinks on load nor streams
    bool jpeg = false; // libvips reads it as a JPEG file
    std::unique_ptr<LibRaw> raw; // set for a file LibRaw opened
};

namespace
{

int longSide(QSize size)
{
    return std::max(size.width(), size.height());
}

// LibRaw keeps dcraw's flip code (bit 4 swaps axes, 2 mirrors vertically, 1 horizontally);
// dcraw derives it from the EXIF value with the table "50132467".
int exifFromFlip(int flip)
{
    static constexpr std::array<int, 8> exif{1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? exif[flip] : 1;
}

// The first bytes of a file, read without blocking on anything that is not a regular file.
QByteArray fileHead(const QByteArray &nativePath, int count)
{
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray head(count, '\0');
    const ssize_t got = ::read(fd, head.data(), count);
    ::close(fd);
    head.resize(got > 0 ? int(got) : 0);
    return head;
}

// libvips would hand anything ImageMagick recognises (vector drawings, text, scripts) to ImageMagick;
// Quorl asks it only for the two photo formats libvips has no loader of its own for.
bool magickMayLoad(const QByteArray &nativePath)
{
    const QByteArray head = fileHead(nativePath, 4);
    return head.startsWith("8BPS") || head.startsWith("BM");
}

bool claimsTooManyPixels(qint64 width, qint64 height)
{
    return width * height > ImageSource::kMaxPixels;
}

// libvips asks this on every progress tick of a computation; a kill ends it with an error.
void stopWhenCancelled(VipsImage *image, VipsProgress *, gpointer cancelled)
{
    if ((*static_cast<const std::function<bool()> *>(cancelled))())
        vips_image_set_kill(image, TRUE);
}

// LibRaw asks this between the stages of developing a photo; non-zero cancels.
int rawProgress(void *cancelled, LibRaw_progress, int, int)
{
    return (*static_cast<const std::function<bool()> *>(cancelled))() ? 1 : 0;
}

// Converts a libvips image of any interpretation and band format into a QImage in 8-bit sRGB.
// The bands are laid out in memory as QImage's 32-bit formats expect them, so the pixels arrive in
// place from libvips' own pipeline and need no second pass.
std::optional<QImage> toQImage(VipsImage *in, int threads, const std::function<bool()> &cancelled)
{
    VipsRef srgb;
    VipsImage *image = in;
    const VipsInterpretation interpretation = vips_image_guess_interpretation(image);
    if (interpretation != VIPS_INTERPRETATION_sRGB || image->BandFmt != VIPS_FORMAT_UCHAR) {
        if (vips_colourspace(image, srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) == 0) {
            image = srgb.get();
        } else {
            // An interpretation libvips cannot convert (multiband scientific data and the like): the
            // first bands are taken as they are, cast to 8 bits below.
            clearVipsError();
        }
    }
    VipsRef eightBit;
    if (image->BandFmt != VIPS_FORMAT_UCHAR) {
        if (vips_cast_uchar(image, eightBit.out(), nullptr) != 0) {
            clearVipsError();
            return std::nullopt;
        }
        image = eightBit.get();
    }
    const int bands = image->Bands;
    const bool alpha = bands == 2 || bands >= 4;
    // Band indices of red, green, blue and (when present) alpha in the source.
    const int r = 0, g = bands >= 3 ? 1 : 0, b = bands >= 3 ? 2 : 0, a = bands == 2 ? 1 : 3;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // QImage's 32-bit formats hold 0xAARRGGBB words: B, G, R, A in memory.
    const std::array<int, 4> order{b, g, r, a};
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
#else
    const std::array<int, 4> order{r, g, b, a};
    const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
#endif
    const int taken = alpha ? 4 : 3;
    std::array<VipsRef, 4> parts;
    std::array<VipsImage *, 4> ins{};
    for (int i = 0; i < taken; ++i) {
        if (vips_extract_band(image, parts[i].out(), order[i], nullptr) != 0) {
            clearVipsError();
            return std::nullopt;
        }
        ins[i] = parts[i].get();
    }
    VipsRef joined;
    if (vips_bandjoin(ins.data(), joined.out(), taken, nullptr) != 0) {
        clearVipsError();
        return std::nullopt;
    }
    if (!alpha) {
        VipsRef padded; // the fourth byte of an opaque pixel, 0xff
        if (vips_bandjoin_const1(joined.get(), padded.out(), 255.0, nullptr) != 0) {
            clearVipsError();
            return std::nullopt;
        }
        joined = std::move(padded);
    }
    if (threads > 0)
        vips_image_set_int(joined.get(), VIPS_META_CONCURRENCY, threads);
    if (cancelled) {
        if (cancelled())
            return std::nullopt;
        vips_image_set_progress(joined.get(), TRUE);
        g_signal_connect(
            joined.get(), "eval", G_CALLBACK(stopWhenCancelled), const_cast<std::function<bool()> *>(&cancelled));
    }
    size_t bytes = 0;
    void *pixels = vips_image_write_to_memory(joined.get(), &bytes);
    if (!pixels) {
        clearVipsError();
        return std::nullopt;
    }
    const int width = joined.get()->Xsize;
    const int height = joined.get()->Ysize;
    if (bytes != size_t(width) * size_t(height) * 4) {
        g_free(pixels);
        return std::nullopt;
    }
    QImage result(
        static_cast<uchar *>(pixels),
        width,
        height,
        qsizetype(width) * 4,
        format,
        [](void *data) {
            g_free(data);
        },
        pixels);
    if (result.isNull())
        return std::nullopt;
    if (result.format() != QImage::Format_RGB32)
        result = result.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return result;
}

// Shrinks 8-bit pixels already in memory (RGB or grey rows, no padding) to the size and converts them.
std::optional<QImage> pixelsThumbnail(const void *data,
    size_t size,
    int width,
    int height,
    int bands,
    int maxPixel,
    int threads,
    const std::function<bool()> &cancelled)
{
    if ((bands != 3 && bands != 1) || width <= 0 || height <= 0
        || size_t(width) * size_t(height) * size_t(bands) > size)
        return std::nullopt;
    VipsRef in(vips_image_new_from_memory(data, size, width, height, bands, VIPS_FORMAT_UCHAR));
    if (!in) {
        clearVipsError();
        return std::nullopt;
    }
    VipsRef tagged;
    if (vips_copy(in.get(),
            tagged.out(),
            "interpretation",
            bands == 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W,
            nullptr)
        != 0) {
        clearVipsError();
        return std::nullopt;
    }
    VipsRef out;
    if (vips_thumbnail_image(
            tagged.get(), out.out(), maxPixel, "height", maxPixel, "size", VIPS_SIZE_DOWN, "no_rotate", TRUE, nullptr)
        != 0) {
        clearVipsError();
        return std::nullopt;
    }
    return toQImage(out.get(), threads, cancelled);
}

// Shrinks an image already in memory (a RAW decode or a bitmap preview) to the size and converts it.
std::optional<QImage> memoryThumbnail(
    const libraw_processed_image_t &bitmap, int maxPixel, int threads, const std::function<bool()> &cancelled)
{
    if (bitmap.type != LIBRAW_IMAGE_BITMAP || bitmap.bits != 8)
        return std::nullopt;
    return pixelsThumbnail(
        bitmap.data, bitmap.data_size, bitmap.width, bitmap.height, bitmap.colors, maxPixel, threads, cancelled);
}

bool openRaw(ImageSourceData &d)
{
    auto raw = makeLibRaw();
    if (raw->open_file(d.nativePath.constData()) != LIBRAW_SUCCESS)
        return false;
    const auto &sizes = raw->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0 || claimsTooManyPixels(sizes.width, sizes.height))
        return false;
    d.size = QSize(sizes.width, sizes.height);
    d.orientation = exifFromFlip(sizes.flip);
    d.raw = std::move(raw);
    return true;
}

bool openVips(ImageSourceData &d)
{
    const char *loader = vips_foreign_find_load(d.nativePath.constData());
    if (!loader) {
        clearVipsError();
        return false;
    }
    if (std::strstr(loader, "Magick") && !magickMayLoad(d.nativePath))
        return false;
    // Only the header is read here; the pixels are decoded by thumbnail() with shrink-on-load.
    VipsRef header(vips_image_new_from_file(d.nativePath.constData(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!header) {
        clearVipsError();
        return false;
    }
    if (header.get()->Xsize <= 0 || header.get()->Ysize <= 0
        || claimsTooManyPixels(header.get()->Xsize, header.get()->Ysize))
        return false;
    static constexpr std::array<const char *, 4> streaming{"Jpeg", "Png", "Tiff", "Webp"};
    d.decodesWhole = std::none_of(streaming.begin(), streaming.end(), [loader](const char *name) {
        return std::strstr(loader, name) != nullptr;
    });
    d.jpeg = std::strstr(loader, "Jpeg") != nullptr;
    d.size = QSize(header.get()->Xsize, header.get()->Ysize);
    // libvips validates the EXIF value: anything outside 1 to 8 reads as 1.
    d.orientation = vips_image_get_orientation(header.get());
    if (d.orientation < 1 || d.orientation > 8)
        d.orientation = 1;
    d.hasIccProfile = vips_image_get_typeof(header.get(), VIPS_META_ICC_NAME) != 0;
    return true;
}

std::optional<QImage> vipsThumbnail(const ImageSourceData &d, const ImageSource::Options &options)
{
    if (d.decodesWhole && qint64(d.size.width()) * d.size.height() > ImageSource::kMaxWholeDecodePixels)
        return std::nullopt;
    // A small thumbnail of a JPEG straight from libjpeg: nearly all of its time is the entropy decoding,
    // and libvips' loader and pipeline around the same decoder cost about a quarter again on top. A photo
    // with a colour profile is left to libvips, which converts it to sRGB.
    if (d.jpeg && !d.hasIccProfile && options.maxPixel <= JpegThumbnail::kMaxPixel) {
        if (auto image = JpegThumbnail::decode(d.nativePath, options.maxPixel, options.cancelled)) {
            if (!options.applyOrientation)
                return image;
            QImage turned = orientedImage(*image, d.orientation);
            return turned.isNull() ? image : std::optional<QImage>(std::move(turned));
        }
        if (options.cancelled && options.cancelled())
            return std::nullopt;
    }
    VipsRef out;
    const gboolean noRotate = options.applyOrientation ? FALSE : TRUE;
    int rc;
    if (d.hasIccProfile) {
        // Wide-gamut photos (Display P3 from phones, Adobe RGB from cameras) are converted to sRGB.
        rc = vips_thumbnail(d.nativePath.constData(),
            out.out(),
            options.maxPixel,
            "height",
            options.maxPixel,
            "size",
            VIPS_SIZE_DOWN,
            "no_rotate",
            noRotate,
            "export_profile",
            "srgb",
            nullptr);
    } else {
        rc = vips_thumbnail(d.nativePath.constData(),
            out.out(),
            options.maxPixel,
            "height",
            options.maxPixel,
            "size",
            VIPS_SIZE_DOWN,
            "no_rotate",
            noRotate,
            nullptr);
    }
    if (rc != 0) {
        clearVipsError();
        return std::nullopt;
    }
    return toQImage(out.get(), options.threads, options.cancelled);
}

// A RAW file usually embeds several previews (a tiny EXIF thumbnail, a screen-sized one, a full-size JPEG);
// LibRaw offers only the largest, whose decode dominates a small thumbnail's cost. Uncompressed previews
// serve only in DNG files, whose format defines them as rendered colour: other cameras store theirs
// without white balance or in their own colours.
struct Preview {
    QByteArray bytes;
    QSize size; // empty: an encoded preview, whose own header tells
    bool rgb = false; // uncompressed 8-bit RGB rows of that size, else JPEG
};

// Where a TIFF-based RAW file's directories keep a preview, from the tags exiv2 parsed.
struct PreviewSpot {
    qint64 offset = 0;
    qint64 length = 0;
    QSize size; // empty when the directory does not say
    bool rgb = false;
};

// The previews a TIFF-based RAW file (DNG, CR2, NEF, ARW, ...) lists in its image directories. Read from
// the tags, because exiv2's own preview list copies every preview it finds, and wraps each uncompressed
// one into a TIFF file of its own, only to report their sizes: that was most of a RAW thumbnail's time.
std::vector<PreviewSpot> listedPreviews(const Exiv2::ExifData &exif, bool dng)
{
    static const std::array<const char *, 14> groups{"Image",
        "Image2",
        "Image3",
        "Thumbnail",
        "SubImage1",
        "SubImage2",
        "SubImage3",
        "SubImage4",
        "SubImage5",
        "SubImage6",
        "SubImage7",
        "SubImage8",
        "SubImage9",
        "SubThumb1"};
    std::vector<PreviewSpot> spots;
    for (const char *group : groups) {
        auto tag = [&](const char *name) -> Exiv2::ExifData::const_iterator {
            try {
                return exif.findKey(Exiv2::ExifKey(std::string("Exif.") + group + '.' + name));
            } catch (...) {
                return exif.end(); // a name this exiv2 does not know
            }
        };
        auto number = [&](const char *name, long fallback) {
            const auto it = tag(name);
            return it == exif.end() || it->count() == 0 ? fallback : it->toLong(0);
        };
        // The RAW data itself (a full-resolution directory, a colour mosaic, linear pixels, more than 8 bits)
        // is no preview.
        const long photometric = number("PhotometricInterpretation", -1);
        if (number("NewSubfileType", -1) == 0 || photometric == 32803 || photometric == 34892)
            continue;
        const auto bits = tag("BitsPerSample");
        bool eightBits = true;
        if (bits != exif.end()) {
            for (long i = 0; i < long(bits->count()); ++i)
                eightBits = eightBits && bits->toLong(i) == 8;
        }
        if (!eightBits)
            continue;
        const QSize size(int(number("ImageWidth", 0)), int(number("ImageLength", 0)));
        const long compression = number("Compression", -1);
        const long jpegAt = number("JPEGInterchangeFormat", 0);
        const long jpegLength = number("JPEGInterchangeFormatLength", 0);
        if (jpegAt > 0 && jpegLength > 0) {
            spots.push_back({jpegAt, jpegLength, size, false});
            continue;
        }
        const auto offsets = tag("StripOffsets");
        const auto counts = tag("StripByteCounts");
        if (offsets == exif.end() || counts == exif.end() || offsets->count() == 0
            || offsets->count() != counts->count())
            continue;
        // Strips lying one after the other make one run of bytes.
        const qint64 first = offsets->toLong(0);
        qint64 length = 0;
        bool contiguous = true;
        for (long i = 0; i < long(offsets->count()); ++i) {
            contiguous = contiguous && offsets->toLong(i) == first + length;
            length += counts->toLong(i);
        }
        if (!contiguous || first <= 0 || length <= 0)
            continue;
        if (compression == 6 || compression == 7) {
            spots.push_back({first, length, size, false});
        } else if (dng && compression == 1 && photometric == 2 && number("SamplesPerPixel", 0) == 3
            && number("PlanarConfiguration", 1) == 1 && !size.isEmpty()
            && length >= qint64(size.width()) * size.height() * 3) {
            spots.push_back({first, qint64(size.width()) * size.height() * 3, size, true});
        }
    }
    // From the fewest pixels up; a directory that does not give its size holds the small EXIF thumbnail.
    std::stable_sort(spots.begin(), spots.end(), [](const PreviewSpot &a, const PreviewSpot &b) {
        return qint64(a.size.width()) * a.size.height() < qint64(b.size.width()) * b.size.height();
    });
    return spots;
}

// The previews a RAW file embeds, from the fewest pixels up, each read only when asked for: those its
// directories list, else (a format that is not TIFF-based) those exiv2 finds.
class EmbeddedPreviews
{
public:
    explicit EmbeddedPreviews(const QByteArray &nativePath)
        : m_path(nativePath)
        , m_dng(PhotoName(QFile::decodeName(nativePath)).lowerExtension() == QLatin1String("dng"))
    {
        try {
            // A file reader of our own: ImageFactory::open(path) would fetch names that look like URLs.
            Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(nativePath.toStdString()));
            m_image = Exiv2::ImageFactory::open(std::move(io));
            if (!m_image.get())
                return;
            m_image->readMetadata();
            m_spots = listedPreviews(m_image->exifData(), m_dng);
            if (m_spots.empty()) {
                m_manager = std::make_unique<Exiv2::PreviewManager>(*m_image);
                m_properties = m_manager->getPreviewProperties();
            }
        } catch (...) {
            // exiv2 reports unknown formats and damaged files by throwing (Exiv2::AnyError): LibRaw's choice
            // serves instead.
            m_spots.clear();
            m_properties.clear();
        }
    }

    size_t count() const { return m_spots.empty() ? m_properties.size() : m_spots.size(); }

    // The size the file gives for preview i; empty when only its own header tells.
    QSize size(size_t i) const
    {
        if (!m_spots.empty())
            return m_spots[i].size;
        return QSize(int(m_properties[i].width_), int(m_properties[i].height_));
    }

    // Preview i, or none when it cannot serve (an uncompressed one outside a DNG) or cannot be read.
    std::optional<Preview> read(size_t i) const
    {
        if (!m_spots.empty()) {
            const PreviewSpot &spot = m_spots[i];
            // By the name's bytes: a name that is no text does not survive a trip through a QString.
            QFile file;
            const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                if (fd >= 0)
                    ::close(fd);
                return std::nullopt;
            }
            if (spot.offset + spot.length > file.size() || !file.seek(spot.offset))
                return std::nullopt;
            Preview preview{file.read(spot.length), spot.size, spot.rgb};
            if (preview.bytes.size() != spot.length)
                return std::nullopt;
            return preview;
        }
        const Exiv2::PreviewProperties &properties = m_properties[i];
        if (properties.mimeType_ != "image/jpeg" && !m_dng)
            return std::nullopt;
        try {
            const Exiv2::PreviewImage image = m_manager->getPreviewImage(properties);
            if (image.size() == 0)
                return std::nullopt;
            return Preview{
                QByteArray(reinterpret_cast<const char *>(image.pData()), qsizetype(image.size())), {}, false};
        } catch (...) {
            return std::nullopt;
        }
    }

private:
    QByteArray m_path;
    bool m_dng;
    Exiv2::Image::AutoPtr m_image;
    std::vector<PreviewSpot> m_spots;
    std::unique_ptr<Exiv2::PreviewManager> m_manager;
    Exiv2::PreviewPropertiesList m_properties;
};

// An encoded preview shrunk to maxPixel, when it is at least `needed` on its longer side.
std::optional<QImage> encodedPreviewThumbnail(
    const void *data, size_t size, int needed, const ImageSource::Options &options)
{
    VipsRef header(vips_image_new_from_buffer(data, size, "", nullptr));
    if (!header) {
        clearVipsError();
        return std::nullopt;
    }
    if (std::max(header.get()->Xsize, header.get()->Ysize) < needed
        || claimsTooManyPixels(header.get()->Xsize, header.get()->Ysize))
        return std::nullopt;
    const auto *bytes = static_cast<const unsigned char *>(data);
    const bool jpeg = size > 2 && bytes[0] == 0xff && bytes[1] == 0xd8;
    const int side = std::max(header.get()->Xsize, header.get()->Ysize);
    // A JPEG decodes straight to the smallest DCT scale that still covers the size, where vips_thumbnail
    // would keep twice that: the preview's decode is most of a thumbnail's cost, and libjpeg's scaling
    // averages the pixels it drops.
    int shrink = 8;
    while (shrink > 1 && side / shrink < options.maxPixel)
        shrink /= 2;
    VipsRef loaded;
    if (jpeg && shrink > 1) {
        if (vips_jpegload_buffer(const_cast<void *>(data), size, loaded.out(), "shrink", shrink, nullptr) != 0) {
            clearVipsError();
            loaded.reset();
        }
    }
    VipsRef out;
    // The preview's own EXIF orientation is ignored: the RAW file's orientation is applied by the caller,
    // and applying both would turn the picture twice.
    const int rc = vips_thumbnail_image(loaded ? loaded.get() : header.get(),
        out.out(),
        options.maxPixel,
        "height",
        options.maxPixel,
        "size",
        VIPS_SIZE_DOWN,
        "no_rotate",
        TRUE,
        nullptr);
    if (rc != 0) {
        clearVipsError();
        return std::nullopt;
    }
    return toQImage(out.get(), options.threads, options.cancelled);
}

std::optional<QImage> rawPreview(ImageSourceData &d, const ImageSource::Options &options)
{
    const int maxPixel = options.maxPixel;
    const int needed = std::min(maxPixel, longSide(d.size));
    // The smallest embedded preview whose longer side reaches `needed`.
    const EmbeddedPreviews previews(d.nativePath);
    for (size_t i = 0; i < previews.count(); ++i) {
        const QSize size = previews.size(i);
        if (!size.isEmpty() && (longSide(size) < needed || claimsTooManyPixels(size.width(), size.height())))
            continue;
        if (options.cancelled && options.cancelled())
            return std::nullopt;
        const auto preview = previews.read(i);
        if (!preview)
            continue;
        std::optional<QImage> image;
        if (preview->rgb) {
            image = pixelsThumbnail(preview->bytes.constData(),
                size_t(preview->bytes.size()),
                preview->size.width(),
                preview->size.height(),
                3,
                maxPixel,
                options.threads,
                options.cancelled);
        } else {
            image = encodedPreviewThumbnail(preview->bytes.constData(), size_t(preview->bytes.size()), needed, options);
        }
        if (image)
            return image;
        if (options.cancelled && options.cancelled())
            return std::nullopt;
    }
    if (d.raw->unpack_thumb() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = 0;
    LibRawImage preview(d.raw->dcraw_make_mem_thumb(&error));
    if (!preview || error != LIBRAW_SUCCESS)
        return std::nullopt;
    if (preview->type == LIBRAW_IMAGE_BITMAP) {
        if (std::max(preview->width, preview->height) < needed)
            return std::nullopt;
        return memoryThumbnail(*preview, maxPixel, options.threads, options.cancelled);
    }
    if (preview->type != LIBRAW_IMAGE_JPEG)
        return std::nullopt;
    return encodedPreviewThumbnail(preview->data, preview->data_size, needed, options);
}

std::optional<QImage> rawDecode(ImageSourceData &d, const ImageSource::Options &options)
{
    auto &params = d.raw->imgdata.params;
    params.output_bps = 8;
    params.output_color = 1; // sRGB
    params.use_camera_wb = 1; // as the camera's own preview shows it
    // Half size skips demosaicing and quarters the work; used only when it still covers the request.
    params.half_size = longSide(d.size) / 2 >= options.maxPixel ? 1 : 0;
    params.user_flip = options.applyOrientation ? -1 : 0; // -1: the file's own orientation
    if (options.cancelled)
        d.raw->set_progress_handler(rawProgress, const_cast<std::function<bool()> *>(&options.cancelled));
    const bool developed = d.raw->unpack() == LIBRAW_SUCCESS && !(options.cancelled && options.cancelled())
        && d.raw->dcraw_process() == LIBRAW_SUCCESS;
    d.raw->set_progress_handler(nullptr, nullptr);
    if (!developed)
        return std::nullopt;
    int error = 0;
    LibRawImage image(d.raw->dcraw_make_mem_image(&error));
    if (!image || error != LIBRAW_SUCCESS)
        return std::nullopt;
    return memoryThumbnail(*image, options.maxPixel, options.threads, options.cancelled);
}

} // namespace

ImageSource::ImageSource(std::unique_ptr<ImageSourceData> impl)
    : d(std::move(impl))
{
}

ImageSource::~ImageSource() = default;

std::unique_ptr<ImageSource> ImageSource::open(const QString &path, bool preferRaw)
{
    auto impl = std::make_unique<ImageSourceData>();
    impl->path = path;
    impl->nativePath = FileOps::resolvedNativePath(path);

    // Only regular files: a FIFO or device named like a photo would block a decoder thread forever.
    struct stat st {
    };

    if (::stat(impl->nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return nullptr;
    std::unique_ptr<ImageSource> source(new ImageSource(std::move(impl)));
    if (preferRaw && openRaw(*source->d))
        return source;
    if (openVips(*source->d))
        return source;
    return nullptr;
}

const QString &ImageSource::path() const
{
    return d->path;
}

bool ImageSource::isRaw() const
{
    return d->raw != nullptr;
}

QSize ImageSource::pixelSize() const
{
    return d->size;
}

int ImageSource::orientation() const
{
    return d->orientation;
}

std::optional<QImage> ImageSource::thumbnail(const Options &options)
{
    if (options.maxPixel <= 0)
        return std::nullopt;
    if (!d->raw)
        return vipsThumbnail(*d, options);
    if (options.allowEmbedded) {
        if (auto preview = rawPreview(*d, options)) {
            if (!options.applyOrientation)
                return preview;
            QImage turned = orientedImage(*preview, d->orientation);
            return turned.isNull() ? preview : std::optional<QImage>(turned);
        }
    }
    // LibRaw turns the developed image itself (user_flip), so no second turn is needed here.
    return rawDecode(*d, options);
}

QImage orientedImage(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5: {
        const QImage turned = image.transformed(QTransform().rotate(90));
        return turned.isNull() ? turned : turned.mirrored(true, false);
    }
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: {
        const QImage turned = image.transformed(QTransform().rotate(90));
        return turned.isNull() ? turned : turned.mirrored(false, true);
    }
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace quorl
