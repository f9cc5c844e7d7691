/*
 * Keeps mask findings in a MemoryCache shared with queued work, keyed by path and revision. make()
 * answers from that cache at once, or queues a decode and mask() on the interactive lane, which
 * stores the finding and calls done on the worker. mask() brings the image to 8-bit sRGB and marks
 * each opaque pixel whose channels reach the highlight or shadow thresholds.
 */
#include "viewer/ClippingMask.h"

#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/MemoryCache.h"

#include <QColorSpace>

#include <cstring>

namespace quorl
{

ClippingMask::ClippingMask(const Lanes &lanes, Decoder decoder)
    : m_lanes(lanes)
    , m_decoder(std::move(decoder))
    , m_cache(std::make_shared<MemoryCache>(kCacheCountLimit))
{
}

ClippingMask::~ClippingMask() = default;

QString ClippingMask::cacheKey(const QString &path, int revision)
{
    // For example "/a/b.jpg" with revision 3 gives "/a/b.jpg#3"; a new revision makes a new key,
    // so an older finding never answers for it.
    return path + QLatin1Char('#') + QString::number(revision);
}

std::optional<QImage> ClippingMask::cached(const QString &path, int revision) const
{
    return m_cache->object(cacheKey(path, revision));
}

void ClippingMask::make(const QString &path, int revision, ImageCallback done)
{
    const QString key = cacheKey(path, revision);
    if (const auto found = m_cache->object(key)) {
        // A cached null image records that nothing clips and is answered as none, the same as a
        // fresh finding.
        done(found->isNull() ? std::nullopt : found);
        return;
    }
    // The work holds what it uses rather than the mask itself, which may go first.
    m_lanes.queue(Lane::interactive).async([decoder = m_decoder, cache = m_cache, path, key, done = std::move(done)] {
        const std::optional<QImage> decoded = decoder(path, kPixels);
        // A failed decode stores nothing, so the next request decodes again.
        if (!decoded || decoded->isNull()) {
            done(std::nullopt);
            return;
        }
        const std::optional<QImage> result = mask(*decoded);
        // A null image records that nothing clips; one entry counts one against the limit.
        cache->insert(key, result.value_or(QImage()), 1);
        done(result);
    });
}

QFuture<ImageResult> ClippingMask::make(const QString &path, int revision)
{
    // futureOf runs this lambda before it returns, so path and revision are read while the
    // caller's references still live.
    return futureOf([&](ImageCallback done) {
        make(path, revision, std::move(done));
    });
}

std::optional<QImage> ClippingMask::mask(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1)
        return std::nullopt;
    // The thresholds are 8-bit sRGB values: the photo is brought there first.
    QImage canvas = image;
    if (canvas.colorSpace().isValid() && canvas.colorSpace() != QColorSpace(QColorSpace::SRgb))
        canvas.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    // An opaque pixel's premultiplied values equal its straight ones, so the thresholds below
    // apply unchanged to the pixels they test.
    canvas = canvas.convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    QImage out(w, h, QImage::Format_RGBA8888_Premultiplied);
    out.fill(Qt::transparent);
    out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    bool clips = false;
    for (int y = 0; y < h; ++y) {
        const uchar *in = canvas.constScanLine(y);
        uchar *row = out.scanLine(y);
        for (int x = 0; x < w; ++x, in += 4, row += 4) {
            // A pixel that is not fully opaque is never marked.
            if (in[3] != 255)
                continue;
            // The highlight test wins: any one channel at 254 or 255 marks the pixel, so (255, 0,
            // 0) is a highlight, while a shadow needs all three channels at 0 or 1.
            if (in[0] > 253 || in[1] > 253 || in[2] > 253) {
                std::memcpy(row, kHighlight, 4);
                clips = true;
            } else if (in[0] <= 1 && in[1] <= 1 && in[2] <= 1) {
                std::memcpy(row, kShadow, 4);
                clips = true;
            }
        }
    }
    // No clipping gives none rather than an all-transparent image; make() stores that as a null
    // image.
    if (!clips)
        return std::nullopt;
    return out;
}

} // namespace quorl
