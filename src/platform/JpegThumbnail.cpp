#include "platform/JpegThumbnail.h"

#include "platform/JpegErrors.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::JpegThumbnail
{

namespace
{

// The libjpeg part, between setjmp and a longjmp from the decoder: no object with a destructor lives in
// this frame.
bool decodeScaled(std::FILE *file, int maxPixel, const std::function<bool()> *cancelled, QImage *out, QSize *fullSize)
{
    jpeg_decompress_struct info;
    JpegErrors error;
    error.attach(info);
    jpeg_create_decompress(&info);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE
            && info.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *fullSize = QSize(int(info.image_width), int(info.image_height));
    const long longer = long(std::max(info.image_width, info.image_height));
    const long wanted = std::min<long>(maxPixel, longer);
    // The smallest factor n/8 whose longer side still reaches the size wanted.
    int factor = 1;
    while (factor < 8 && (longer * factor + 7) / 8 < wanted)
        ++factor;
    info.scale_num = unsigned(factor);
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX; // the memory layout of QImage::Format_RGB32 on little-endian
    jpeg_start_decompress(&info);
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        if (*cancelled && (info.output_scanline % 32) == 0 && (*cancelled)()) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<QImage> decode(const QByteArray &nativePath, int maxPixel, const std::function<bool()> &cancelled)
{
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    return std::nullopt; // the row layout above is little-endian's
#endif
    if (maxPixel <= 0)
        return std::nullopt;
    // Only a regular file, opened without waiting: a FIFO named like a photo must not hold the thread.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    struct stat st {
    };

    std::FILE *file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        ::close(fd);
        return std::nullopt;
    }
    QImage scaled;
    QSize full;
    const bool decoded = decodeScaled(file, maxPixel, &cancelled, &scaled, &full);
    std::fclose(file);
    if (!decoded || full.isEmpty())
        return std::nullopt;
    // The longer side becomes maxPixel and the shorter one is rounded, as libvips sizes its thumbnails.
    const double ratio = std::min(1.0, double(maxPixel) / std::max(full.width(), full.height()));
    const QSize target(
        std::max(1, int(std::lround(full.width() * ratio))), std::max(1, int(std::lround(full.height() * ratio))));
    if (scaled.size() == target)
        return scaled;
    QImage fitted = scaled.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fitted.isNull())
        return std::nullopt;
    return fitted;
}

} // namespace quorl::JpegThumbnail
