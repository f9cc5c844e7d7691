#pragma once

#include "platform/Lanes.h"
#include "viewer/AsyncImage.h"
#include "viewer/CancelFlag.h"
#include "viewer/MemoryCache.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace quorl
{

class ImageLoader;
class Lanes;
class ThumbnailDiskCache;

// Small images of photos for the grid, the filmstrip and the photo view's placeholder, as fast as they
// can be had. A request is answered from the first source that has one, in order of cost: the memory
// cache, the thumbnail disk cache, a decode that honours an orientation the photo's XMP sidecar imposes,
// the desktop's thumbnailer (the freedesktop.org thumbnail cache, then a thumbnail made from the file:
// a RAW file's embedded preview or a shrink-on-load decode), and last a full decode through the image
// loader. What a source other than memory and disk gives is kept in memory and written to disk.
//
// Online-only photos (cloud placeholders) are never read: they get their thumbnail from the disk cache
// or the freedesktop.org cache, or none.
class ThumbnailLoader
{
public:
    using Image = ImageResult;
    using Callback = ImageCallback;

    // The only thumbnail sizes, largest first: grid cells ask for 256, 384 or 512, the filmstrip for 160.
    static constexpr std::array<int, 4> kSizes{512, 384, 256, 160};
    static constexpr int kCacheCountLimit = 4000;

    // The desktop thumbnailer step runs on the loader's queue of the thumbnailer's lane; the views scale its
    // thumbnails on the scaling lane of lanes.
    ThumbnailLoader(ImageLoader &images, ThumbnailDiskCache &disk, const Lanes &lanes);

    const Lanes &lanes() const { return m_lanes; }

    ThumbnailLoader(const ThumbnailLoader &) = delete;
    ThumbnailLoader &operator=(const ThumbnailLoader &) = delete;

    // Keys have the image loader's form: path, "#", the size.
    MemoryCache &cache() { return m_cache; }

    // A thumbnail whose longer side is at most pixels, or none. A memory hit answers at once on the
    // calling thread; otherwise done runs on a worker thread. Cancellation is honoured before each queued
    // step starts, after the disk miss and after the desktop thumbnailer (whose result is then dropped);
    // a decode already running still fills the image loader's cache.
    void thumbnail(const QString &path, int pixels, const CancelToken &cancel, Callback done);
    QFuture<Image> thumbnail(const QString &path, int pixels, const CancelToken &cancel = {});

    // The memory thumbnail of the largest size present, or none (memory only). Main thread.
    Image anyCached(const QString &path);

    // Drops the photo's memory thumbnails of every size (the image loader's images of those sizes too),
    // after its file changed or went; disk entries stop matching by themselves. A thumbnail being made
    // meanwhile is still answered but not kept. Main thread.
    void forget(const QString &path);

    // The desktop thumbnailer step: a valid freedesktop.org thumbnail of at least pixels (of any size
    // when the content may not be read), else, when mayReadContent, a thumbnail made from the file in
    // its own orientation (an embedded RAW preview may serve). Safe on any thread.
    static Image desktopThumbnail(const QString &path, int pixels, bool mayReadContent, const CancelToken &cancel = {});

    // Blocks until the desktop thumbnailer threads are idle (tests, benchmarks, tools).
    void waitForIdle() { m_thumbnailer.waitForDone(); }

    // At quit: queued thumbnailer work is dropped and running work waited for (see ImageLoader::stop).
    void stop();

private:
    struct Request;

    void afterDisk(const std::shared_ptr<Request> &request, Image image);
    void askDesktopThumbnailer(const std::shared_ptr<Request> &request, bool local);
    void keep(const Request &request, const QImage &image, bool writeToDisk);

    ImageLoader &m_images;
    const Lanes &m_lanes;
    ThumbnailDiskCache &m_disk;
    MemoryCache m_cache;
    std::atomic<bool> m_stopped{false};
    LaneQueue m_thumbnailer{OwnedLane::thumbnailer};
};

} // namespace quorl
