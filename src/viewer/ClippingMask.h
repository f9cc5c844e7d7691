#pragma once

#include "viewer/AsyncImage.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Lanes;

class MemoryCache;

// Where a photo clips: every blown-out highlight pixel painted red and every blocked-up shadow pixel blue,
// the rest transparent, computed on a 1600-pixel decode of the photo. Findings are kept per photo and
// revision (at most 48), the finding that nothing clips too, so returning to a photo costs nothing; a
// photo that cannot be decoded keeps nothing and is tried again next time.
//
// The mask is 8-bit RGBA with premultiplied alpha in sRGB, of the decode's pixel size, so that fitted into
// the same space as the photo its pixels lie on the photo's.
class ClippingMask
{
public:
    using Decoder = std::function<std::optional<QImage>(const QString &path, int maxPixel)>;

    static constexpr int kPixels = 1600;
    static constexpr int kCacheCountLimit = 48;

    // decoder gives the photo in display orientation (ImageLoader::decode unless a test says); the masks are made
    // on the interactive lane of lanes.
    ClippingMask(const Lanes &lanes, Decoder decoder);
    ~ClippingMask();
    ClippingMask(const ClippingMask &) = delete;
    ClippingMask &operator=(const ClippingMask &) = delete;

    // The photo's path as given, "#", the revision.
    static QString cacheKey(const QString &path, int revision);

    // The finding in memory: none when the photo was not analysed (or its entry went), else the mask,
    // which is a null image when nothing clips. Safe on any thread.
    std::optional<QImage> cached(const QString &path, int revision) const;

    // The mask, or none when nothing clips or the photo cannot be decoded. A finding in memory answers at
    // once on the calling thread; otherwise the work runs on a user-initiated worker and done runs there.
    // Work once started always finishes and keeps its finding, whoever still waits for it.
    void make(const QString &path, int revision, ImageCallback done);
    QFuture<ImageResult> make(const QString &path, int revision);

    // The mask of a decoded image; none when no pixel clips or the image is empty.
    static std::optional<QImage> mask(const QImage &image);

    // The mask's three pixel values as the bytes red, green, blue, alpha (premultiplied).
    static constexpr unsigned char kHighlight[4] = {230, 53, 43, 230};
    static constexpr unsigned char kShadow[4] = {42, 111, 230, 230};

private:
    const Lanes &m_lanes;
    Decoder m_decoder;
    // Shared with the work under way, which may finish after the mask's owner has gone.
    std::shared_ptr<MemoryCache> m_cache;
};

} // namespace quorl
