#pragma once

#include <QImage>
#include <QSize>
#include <QString>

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
