#pragma once

#include "platform/Lanes.h"
#include "viewer/AsyncImage.h"
#include "viewer/CancelFlag.h"
#include "viewer/MemoryCache.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace quorl
{

// The full-size image pipeline: decodes a photo to at most a number of pixels on its longer side, in
// display orientation (the file's EXIF orientation, or its XMP sidecar's where that overrides it), keeps
// recent results in a memory cache bounded by decoded bytes, runs decodes on a queue of its own of the decodes'
// lane, and prefetches the neighbours of the current photo.
//
// Nothing here tests whether a file is an online-only placeholder: callers that must not read such a
// file test it first. Every failure is silent and gives no image. Decodes are standard dynamic range.
class ImageLoader
{
public:
    using Image = ImageResult;
    using Callback = ImageCallback;
    using Decoder = std::function<Image(const QString &path, int maxPixel, const CancelToken &cancel)>;

    static constexpr qint64 kCacheCostLimit = 1048576000; // 1000 MiB of decoded pixels
    static constexpr int kViewerPixels = 3200; // the photo views and the neighbour prefetch
    static constexpr int kZoomedPixels = 16384; // the photo view while zoomed in
    // The largest files cameras make: 400-megapixel pixel-shift composites.
    static constexpr qint64 kCameraPixels = 400'000'000;
    // How long a decode nobody waits for any more may go on before it gives its thread back: several
    // times a full RAW development of a 24-megapixel photo, far beyond any ordinary JPEG.
    static constexpr qint64 kCancelledDecodeBudgetMs = 2000;

    // The fitted copies (see Fit) of recent decodes, in bytes: a few dozen copies for a loupe's size.
    static constexpr qint64 kFittedCostLimit = 200 * 1048576;

    // Where a photo view shows a whole image: its size in points and its device pixel ratio. The view
    // paints a copy of the image scaled once with the best filter to the device pixels it fills there.
    struct Fit {
        QSizeF view;
        qreal dpr = 1;

        bool isEmpty() const { return view.isEmpty(); }

        // The device pixels an image of this size fills, fitted keeping its aspect ratio.
        QSize deviceSize(QSize image) const;

        bool operator==(const Fit &) const = default;
    };

    // decoder does the work of one request (the static decode() unless a test puts its own in place).
    explicit ImageLoader(Decoder decoder = &ImageLoader::decode, qint64 costLimit = kCacheCostLimit);
    ImageLoader(const ImageLoader &) = delete;
    ImageLoader &operator=(const ImageLoader &) = delete;

    // The key of a decoded image: the path as given (not normalised), "#", the pixel size ("/a/b.jpg#3200").
    static QString cacheKey(const QString &path, int maxPixel);
    // The path a cache key names.
    static QString pathOfCacheKey(const QString &key);
    static QStringView pathOfCacheKey(QStringView key);

    MemoryCache &cache() { return m_cache; }

    // The photo at maxPixel from the memory cache, or decoded on the queue and cached. A cache hit answers
    // at once on the calling thread; otherwise done runs on the decode thread. When cancel is set before
    // the queued work starts, nothing is decoded and the answer is none; a decode already running finishes
    // and fills the cache, unless decode() stops it (see there). There is no merging: two misses for one
    // key queue two decodes, and the second finds the first's result when it starts after it finished.
    void image(const QString &path, int maxPixel, const CancelToken &cancel, Callback done);
    QFuture<Image> image(const QString &path, int maxPixel, const CancelToken &cancel = {});

    // Starts filling the cache with these photos at maxPixel, below the priority of other requests, after
    // cancelling the previous prefetch, each with its fitted copy for prefetchFit(); photos already cached
    // with that copy are skipped, and one cached without it only gets the copy. Main thread only.
    void prefetch(const QStringList &paths, int maxPixel);
    void cancelPrefetch();

    // The number of requests of the latest prefetch (main thread).
    int prefetchCount() const { return int(m_prefetch.size()); }

    // The photo at pixels turned by the orientation its sidecar imposes, or none when the sidecar imposes
    // none. Runs on the decode queue; neither cached nor cancellable. done runs on the decode thread.
    void sidecarThumbnail(const QString &path, int pixels, Callback done);
    QFuture<Image> sidecarThumbnail(const QString &path, int pixels);

    // The image scaled with the best filter to the device pixels it fills in the fit (any thread).
    static QImage fitted(const QImage &image, const Fit &fit);
    // The fitted copy of this very image (these pixels, not another decode of the photo) at a device size,
    // when one was kept; any thread. A decode that replaces the image never finds the old one's copy.
    std::optional<QImage> fittedCopy(const QImage &image, QSize device);
    void keepFittedCopy(const QImage &image, const QImage &copy);
    bool lacksFittedCopy(const QImage &image, const Fit &fit);

    // The fit of the single photo view whose neighbours prefetch() decodes: each prefetched decode also
    // gets its fitted copy, so that stepping to it is a plain blit (main thread).
    void setPrefetchFit(const Fit &fit) { m_prefetchFit = fit; }

    const Fit &prefetchFit() const { return m_prefetchFit; }

    // The photo decoded straight to the device pixels it fills in the fit, with the best filter, for a
    // view to show while its larger decode is still running; neither cached nor kept. Only JPEG files
    // are worth it, because they shrink while they decode: for them this costs a fraction of the viewer's
    // decode and arrives well before it. Any other file, or an empty fit, gives none at once without
    // reading anything. Runs at the priority of the requests the user waits for; done runs on the decode
    // thread (or at once).
    void displayCopy(const QString &path, const Fit &fit, const CancelToken &cancel, Callback done);
    QFuture<Image> displayCopy(const QString &path, const Fit &fit, const CancelToken &cancel = {});
    static bool shrinksWhileDecoding(const QString &path);

    // Drops the photo's images of kViewerPixels and kZoomedPixels, after its file changed or went.
    void evictViewerImages(const QString &path);

    // Requests waiting in the queue for a decoder (any thread): what a cancellation can still stop before
    // any file is read.
    int waitingCount() const { return m_waiting.load(); }

    // Blocks until the queue is empty (tests, benchmarks, tools that exit after a request).
    void waitForIdle() { m_decodes.waitForDone(); }

    // At quit: queued work is dropped (its callbacks never run, its futures end cancelled) and running
    // decodes are waited for, so that no decoder thread is still inside libvips or LibRaw while the
    // process tears them down. The application context does this before it goes.
    void stop();

    // The decoder: the photo at most maxPixel on its longer side, never enlarged, in display orientation.
    // RAW files are developed in full (never from their embedded preview). Safe on any thread. A set cancel
    // stops the decode where it is and gives none only for a photo of more than kCameraPixels, or once the
    // decode has run kCancelledDecodeBudgetMs: no file holds a decoder thread for long, while an ordinary
    // photo finishes.
    static Image decode(const QString &path, int maxPixel, const CancelToken &cancel = {});

    // The worker of sidecarThumbnail(): an embedded preview may serve.
    static Image sidecarOrientedThumbnail(const QString &path, int maxPixel);

private:
    // A prefetch that comes up while a photo the user waits for is queued or decoding is kept aside, off
    // the queue, and again() queues it when the last such photo is done; true when it was kept. No thread
    // ever waits for another request, so a prefetch can never hold the thread the user's photo needs.
    bool deferWhileUserWaits(const CancelToken &cancel, std::function<void()> again);
    void userFinished();
    void enqueue(
        const QString &path, int maxPixel, const CancelToken &cancel, Callback done, int priority, const Fit &fit);
    // The start of queued work: false when the loader stopped (no answer) or the request was cancelled
    // (answered with none).
    bool stillWanted(const CancelToken &cancel, const Callback &done) const;
    // Queues work the user waits for, counted so that prefetches step aside meanwhile.
    void enqueueForUser(std::function<void()> work);

    Decoder m_decoder;
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_waiting{0};
    MemoryCache m_cache;
    MemoryCache m_fitted{kFittedCostLimit};
    Fit m_prefetchFit;
    QList<CancelToken> m_prefetch;

    struct Deferred {
        CancelToken cancel;
        std::function<void()> again;
    };

    QMutex m_userLock; // guards the two below
    int m_userRequests = 0; // asked for by a view, queued or decoding
    std::vector<Deferred> m_deferred; // prefetches kept aside meanwhile

    // Last: going, it waits for the queued and running work, which uses everything above.
    LaneQueue m_decodes{OwnedLane::decodes};
};

} // namespace quorl
