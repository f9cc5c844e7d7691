#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

struct ImageSourceData;

// A photo file opened for decoding: its stored pixel size, its EXIF orientation, and a decode to a
// maximum pixel size. JPEG, PNG, TIFF, WebP, GIF, HEIF/AVIF and JPEG XL go through libvips with
// shrink-on-load; RAW files through LibRaw; PSD and BMP through libvips' ImageMagick loader, and only
// when the file begins with their signature. Output is always 8-bit sRGB (QImage::Format_RGB32, or
// Format_ARGB32_Premultiplied when the image has an alpha channel).
//
// A source belongs to one thread at a time: a RAW source holds its own LibRaw decoder. Every failure
// (no such file, not a regular file, no loader, damaged data) gives nullptr or an empty result.
class ImageSource
{
public:
    // The most pixels a photo may claim: a gigapixel, over twice the largest camera files (400-megapixel
    // pixel-shift composites) and far above the stitched panoramas photographers shoot. A header claiming
    // more (a 74-byte PNG can claim 100,000 × 100,000) is refused when the file is opened, before any pixel
    // is allocated or read.
    static constexpr qint64 kMaxPixels = 1'000'000'000;
    // Formats that neither shrink on load nor stream (HEIF/AVIF, GIF, JPEG XL, PSD and BMP through
    // ImageMagick) are decoded whole in memory at 4 bytes a pixel or more: above 150 megapixels (600 MB)
    // they are not decoded at all, so no such file can take the memory of a folder's worth of thumbnails.
    // JPEG, PNG, TIFF and WebP shrink on load or stream in strips and only meet kMaxPixels.
    static constexpr qint64 kMaxWholeDecodePixels = 150'000'000;

    // preferRaw: try LibRaw first (the file's extension names a RAW format), then libvips, so that a
    // file whose extension lies still opens. Without it only libvips is asked, because TIFF-based RAW
    // files would otherwise open as their small first-page preview.
    static std::unique_ptr<ImageSource> open(const QString &path, bool preferRaw);

    ~ImageSource();
    ImageSource(const ImageSource &) = delete;
    ImageSource &operator=(const ImageSource &) = delete;

    const QString &path() const;
    bool isRaw() const;
    // The primary image as stored in the file, before its orientation is applied.
    QSize pixelSize() const;
    // EXIF orientation 1 to 8; 1 when the file has none or a value outside that range.
    int orientation() const;

    struct Options {
        int maxPixel = 0; // the longer side of the result is at most this; a smaller image is never enlarged
        bool allowEmbedded = false; // a RAW file's embedded preview may serve when it is at least that large
        bool applyOrientation = true; // turn the result into display orientation
        int threads = 0; // libvips worker threads for this decode; 0 = the process-wide setting
        // Asked while the decode runs, from its thread; true stops it and gives no image, so that a photo
        // nobody waits for any more frees its decoder thread.
        std::function<bool()> cancelled = {};
    };

    std::optional<QImage> thumbnail(const Options &options);

private:
    explicit ImageSource(std::unique_ptr<ImageSourceData> data);
    std::unique_ptr<ImageSourceData> d; // keeps libvips and LibRaw out of this header
};

// The image redrawn in display orientation for an EXIF orientation: 2 mirrors left to right, 3 turns by
// 180°, 4 mirrors top to bottom, 5 mirrors along the main diagonal, 6 needs a quarter turn clockwise, 7
// mirrors along the other diagonal, 8 needs a quarter turn counter-clockwise. Any other value returns
// the image itself. A null image comes back when memory runs out.
QImage orientedImage(const QImage &image, int orientation);

} // namespace quorl
