#include "files/ImagePasteData.h"

#include "files/StripPng.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/ImageSource.h"
#include "platform/JpegErrors.h"
#include "platform/LargeMemory.h"
#include "platform/PhotoFiles.h"
#include "viewer/ImageLoader.h"
#include "viewer/Orientation.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorl
{

namespace
{

// Rows per strip of a streamed picture: small enough that the strips left when the decode ends take
// little time, large enough that each compresses well.
constexpr int kStreamedStripRows = 128;
// Rows the decoder reads between reports to the strip encoders.
constexpr int kDecodeBatchRows = 32;
// A JPEG file larger than this is left to the whole decode (no camera writes one).
constexpr qint64 kMaxStreamedFileBytes = qint64(512) << 20;

int coreCount()
{
    return int(std::max(1U, std::thread::hardware_concurrency()));
}

struct Jpeg {
    jpeg_decompress_struct info{};
    JpegErrors error{};
    bool created = false;

    Jpeg() = default;
    Jpeg(const Jpeg &) = delete;
    Jpeg &operator=(const Jpeg &) = delete;

    ~Jpeg()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Starts decoding a JPEG to 8-bit RGB rows. False for data that is no JPEG, and for one this path leaves
// to the whole decode: an embedded colour profile (converted to sRGB there), CMYK, or a side longer than
// maxPixel (shrunk there). The functions that call libjpeg hold no object with a destructor, since a
// failure jumps out of them.
bool startJpeg(Jpeg &jpeg, const QByteArray &data, int maxPixel)
{
    jpeg.error.attach(jpeg.info);
    if (setjmp(jpeg.error.jump))
        return false;
    jpeg_create_decompress(&jpeg.info);
    jpeg.created = true;
    jpeg_mem_src(
        &jpeg.info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&jpeg.info, JPEG_APP0 + 2, 0xffff);
    if (jpeg_read_header(&jpeg.info, TRUE) != JPEG_HEADER_OK)
        return false;
    JOCTET *profile = nullptr;
    unsigned int profileSize = 0;
    if (jpeg_read_icc_profile(&jpeg.info, &profile, &profileSize)) {
        std::free(profile);
        return false;
    }
    const J_COLOR_SPACE stored = jpeg.info.jpeg_color_space;
    if (stored != JCS_YCbCr && stored != JCS_GRAYSCALE && stored != JCS_RGB)
        return false;
    if (jpeg.info.image_width == 0 || jpeg.info.image_height == 0 || jpeg.info.image_width > JDIMENSION(maxPixel)
        || jpeg.info.image_height > JDIMENSION(maxPixel))
        return false;
    jpeg.info.out_color_space = JCS_EXT_RGB;
    return jpeg_start_decompress(&jpeg.info) && jpeg.info.output_components == 3;
}

bool readJpegRows(Jpeg &jpeg, unsigned char **rows, int count)
{
    if (setjmp(jpeg.error.jump))
        return false;
    int done = 0;
    while (done < count) {
        const JDIMENSION read = jpeg_read_scanlines(&jpeg.info, rows + done, JDIMENSION(count - done));
        if (read == 0)
            return false;
        done += int(read);
    }
    return true;
}

// Where row y of the upright picture comes from in the stored rows (width × height, 3 bytes a pixel),
// for an EXIF orientation.
class UprightRows
{
public:
    UprightRows(const unsigned char *pixels, int width, int height, int orientation)
        : m_pixels(pixels)
        , m_width(width)
        , m_height(height)
        , m_orientation(orientation >= 1 && orientation <= 8 ? orientation : 1)
    {
    }

    int width() const { return Orientation::isQuarterTurned(m_orientation) ? m_height : m_width; }

    int height() const { return Orientation::isQuarterTurned(m_orientation) ? m_width : m_height; }

    // Upright rows come from stored rows top down (1, 2), bottom up (3, 4), or from every stored row.
    bool topDown() const { return m_orientation <= 2; }

    bool bottomUp() const { return m_orientation == 3 || m_orientation == 4; }

    // The stored rows an upright strip needs, as a count of stored rows decoded from the top.
    int storedRowsNeeded(int first, int end) const
    {
        if (topDown())
            return end;
        if (bottomUp())
            return m_height - std::max(0, first - 1);
        return m_height;
    }

    const unsigned char *row(int y, unsigned char *scratch) const
    {
        const int w = m_width, h = m_height;
        switch (m_orientation) {
        case 1:
            return stored(0, y);
        case 4:
            return stored(0, h - 1 - y);
        case 2:
        case 3: {
            const unsigned char *from = stored(0, m_orientation == 2 ? y : h - 1 - y);
            for (int x = 0; x < w; ++x)
                std::copy_n(from + 3 * (w - 1 - x), 3, scratch + 3 * x);
            return scratch;
        }
        default:
            // A quarter turn: the upright row is a stored column.
            for (int x = 0; x < h; ++x) {
                int sx = y, sy = x; // 5, the main diagonal
                if (m_orientation == 6)
                    sy = h - 1 - x;
                else if (m_orientation == 7)
                    sx = w - 1 - y, sy = h - 1 - x;
                else if (m_orientation == 8)
                    sx = w - 1 - y;
                std::copy_n(stored(sx, sy), 3, scratch + 3 * x);
            }
            return scratch;
        }
    }

private:
    const unsigned char *stored(int x, int y) const { return m_pixels + (size_t(y) * size_t(m_width) + size_t(x)) * 3; }

    const unsigned char *m_pixels;
    int m_width, m_height, m_orientation;
};

// The picture of a JPEG, decoded top down on this thread while strips of the upright picture are
// compressed on every core as soon as the rows they need are decoded, so that the picture is ready
// shortly after the decode ends. None when this path does not take the file (see startJpeg) or the
// decode fails.
std::optional<QByteArray> streamedJpeg(const QString &photo, int orientation, int maxPixel)
{
    QFile file(photo);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStreamedFileBytes)
        return std::nullopt;
    QByteArray data = LargeMemory::uninitialisedBytes(file.size());
    if (file.read(data.data(), data.size()) != data.size())
        return std::nullopt;
    file.close();
    Jpeg jpeg;
    if (!startJpeg(jpeg, data, maxPixel))
        return std::nullopt;
    const int width = int(jpeg.info.output_width);
    const int height = int(jpeg.info.output_height);
    const size_t rowBytes = size_t(width) * 3;
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[rowBytes * size_t(height)]);
    if (!pixels)
        return std::nullopt;
    LargeMemory::adviseHugePages(pixels.get(), rowBytes * size_t(height));
    const UprightRows upright(pixels.get(), width, height, orientation);
    StripPng png(upright.width(), upright.height(), 3, kStreamedStripRows);

    // What the encoders share with the decoder: how far it got, and which strip goes next.
    std::mutex mutex;
    std::condition_variable changed;
    int decoded = 0;
    bool stopped = false; // the decode failed, or a strip did
    int taken = 0;
    const auto stripAt = [&png, &upright](int turn) {
        return upright.bottomUp() ? png.strips() - 1 - turn : turn;
    };
    const auto encodeStrips = [&] {
        for (;;) {
            int strip;
            {
                std::unique_lock lock(mutex);
                if (taken == png.strips())
                    return;
                strip = stripAt(taken);
                const int needed = upright.storedRowsNeeded(png.firstRow(strip), png.endRow(strip));
                changed.wait(lock, [&] {
                    return stopped || decoded >= needed;
                });
                if (stopped)
                    return;
                // Another encoder may have taken it while this one waited.
                if (stripAt(taken) != strip)
                    continue;
                ++taken;
            }
            const bool encoded = png.encode(strip, [&upright](int y, unsigned char *scratch) {
                return upright.row(y, scratch);
            });
            if (!encoded) {
                const std::lock_guard lock(mutex);
                stopped = true;
                changed.notify_all();
                return;
            }
        }
    };
    // One core stays with the decoder, which joins the encoders when it is done.
    // An encoder that cannot start leaves its strips to the others and to the decoder's thread after it.
    JoinedThreads encoders;
    for (int i = 1; i < std::max(2, coreCount()); ++i)
        encoders.start(encodeStrips);

    bool ok = true;
    std::vector<unsigned char *> rows(kDecodeBatchRows);
    for (int y = 0; y < height && ok;) {
        const int count = std::min(kDecodeBatchRows, height - y);
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = pixels.get() + rowBytes * size_t(y + i);
        ok = readJpegRows(jpeg, rows.data(), count);
        y += count;
        const std::lock_guard lock(mutex);
        decoded = y;
        stopped = stopped || !ok;
        ok = !stopped;
        changed.notify_all();
    }
    if (ok)
        encodeStrips();
    encoders.join();
    if (!ok)
        return std::nullopt;
    pixels.reset();
    QByteArray result = png.finish();
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

ImagePasteData::ImagePasteData(const QString &photo, const std::optional<QByteArray> &png)
    : m_photo(photo)
{
    setUrls({QUrl::fromLocalFile(photo)});
    if (png)
        setData(QStringLiteral("image/png"), *png);
}

std::optional<QByteArray> ImagePasteData::render(const QString &photo, const Decoder &decoder)
{
    if (!decoder && !PhotoKind::isRaw(photo)) {
        if (const auto source = ImageSource::open(photo, false)) {
            const int fileOrientation = Orientation::value(*source);
            const int orientation = RatingStore::sidecarOrientation(photo, fileOrientation).value_or(fileOrientation);
            if (auto png = streamedJpeg(photo, orientation, kMaxPixel))
                return png;
        }
    }
    const std::optional<QImage> image = decoder ? decoder(photo, kMaxPixel) : ImageLoader::decode(photo, kMaxPixel);
    if (!image || image->isNull())
        return std::nullopt;
    QByteArray png = fastPng(*image);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

QByteArray ImagePasteData::fastPng(const QImage &image, int threads)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int height = image.height();
    if (threads <= 0)
        threads = coreCount();
    // Strips of at least 64 rows, so that each compresses well and a small picture takes one thread.
    const int count = std::clamp(height / 64, 1, threads);
    StripPng png(image.width(), height, alpha ? 4 : 3, (height + count - 1) / count);
    const auto work = [&](int strip) {
        // The strip's rows in the file's pixel format, with the row above it for the filter.
        const int from = std::max(0, png.firstRow(strip) - 1);
        const QImage rows = image.copy(0, from, image.width(), png.endRow(strip) - from).convertToFormat(format);
        if (!rows.isNull()) {
            png.encode(strip, [&rows, from](int y, unsigned char *) {
                return rows.constScanLine(y - from);
            });
        }
    };
    JoinedThreads workers;
    for (int i = 1; i < png.strips(); ++i) {
        // A strip whose thread cannot start is encoded here.
        if (!workers.start([&work, i] {
                work(i);
            }))
            work(i);
    }
    work(0);
    workers.join();
    return png.finish();
}

} // namespace quorl
