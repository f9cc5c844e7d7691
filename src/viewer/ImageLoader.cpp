#include "viewer/ImageLoader.h"

#include "metadata/RatingStore.h"
#include "platform/ImageSource.h"
#include "platform/PhotoFiles.h"
#include "viewer/Orientation.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace quorl
{

namespace
{

// Requests the user waits for run before the neighbour prefetch.
constexpr int kUserPriority = 1;
constexpr int kPrefetchPriority = 0;

} // namespace

ImageLoader::ImageLoader(Decoder decoder, qint64 costLimit)
    : m_decoder(std::move(decoder))
    , m_cache(costLimit)
    , m_queue(QStringLiteral("quorl.decode"), kQueueWidth)
{
}

void ImageLoader::stop()
{
    m_stopped = true;
    m_prefetch.clear();
    m_queue.pool()->clear();
    m_queue.waitForDone();
}

QString ImageLoader::cacheKey(const QString &path, int maxPixel)
{
    return path + QLatin1Char('#') + QString::number(maxPixel);
}

void ImageLoader::image(const QString &path, int maxPixel, const CancelToken &cancel, Callback done)
{
    enqueue(path, maxPixel, cancel, std::move(done), kUserPriority);
}

void ImageLoader::enqueue(const QString &path, int maxPixel, const CancelToken &cancel, Callback done, int priority)
{
    const QString key = cacheKey(path, maxPixel);
    if (auto hit = m_cache.object(key)) {
        done(std::move(hit));
        return;
    }
    ++m_waiting;
    const bool user = priority == kUserPriority;
    if (user)
        userStarted();
    m_queue.async(
        [this, path, maxPixel, key, cancel, user, done = std::move(done)] {
            --m_waiting;
            // Runs when the work ends, whichever way: a photo the user waits for no longer holds back the
            // prefetch.
            const auto finished = qScopeGuard([this, user] {
                if (user)
                    userFinished();
            });
            if (m_stopped)
                return;
            // A prefetch steps aside while a photo the user waits for decodes: decoding it beside the
            // neighbours would share the cores and make the shown photo later.
            if (!user)
                waitForUserRequests(cancel);
            if (isCancelled(cancel)) {
                done(std::nullopt);
                return;
            }
            // Taken before the file is read: an eviction while it decodes means the file changed under it.
            const quint64 mark = m_cache.mark();
            // Another request may have filled the key while this one waited.
            if (auto hit = m_cache.object(key)) {
                done(std::move(hit));
                return;
            }
            Image decoded = m_decoder(path, maxPixel, cancel);
            if (decoded && !decoded->isNull())
                m_cache.insert(key, *decoded, MemoryCache::byteCost(*decoded), mark);
            else
                decoded.reset();
            done(std::move(decoded));
        },
        priority);
}

void ImageLoader::userStarted()
{
    QMutexLocker lock(&m_userLock);
    ++m_userRequests;
}

void ImageLoader::userFinished()
{
    QMutexLocker lock(&m_userLock);
    if (--m_userRequests == 0)
        m_userIdle.wakeAll();
}

void ImageLoader::waitForUserRequests(const CancelToken &cancel)
{
    QMutexLocker lock(&m_userLock);
    // Woken when the last one ends; the bound lets a cancelled or stopped prefetch leave without it.
    while (m_userRequests > 0 && !m_stopped && !isCancelled(cancel))
        m_userIdle.wait(&m_userLock, 50);
}

QFuture<ImageLoader::Image> ImageLoader::image(const QString &path, int maxPixel, const CancelToken &cancel)
{
    return futureOf([&](Callback done) {
        image(path, maxPixel, cancel, std::move(done));
    });
}

void ImageLoader::prefetch(const QStringList &paths, int maxPixel)
{
    cancelPrefetch();
    for (const QString &path : paths) {
        if (m_cache.contains(cacheKey(path, maxPixel)))
            continue;
        auto flag = std::make_shared<CancelFlag>();
        m_prefetch.append(flag);
        enqueue(
            path, maxPixel, flag, [](Image) {}, kPrefetchPriority);
    }
}

void ImageLoader::cancelPrefetch()
{
    for (const CancelToken &flag : std::as_const(m_prefetch))
        flag->cancel();
    m_prefetch.clear();
}

void ImageLoader::sidecarThumbnail(const QString &path, int pixels, Callback done)
{
    m_queue.async(
        [this, path, pixels, done = std::move(done)] {
            if (m_stopped)
                return;
            done(sidecarOrientedThumbnail(path, pixels));
        },
        kUserPriority);
}

QFuture<ImageLoader::Image> ImageLoader::sidecarThumbnail(const QString &path, int pixels)
{
    return futureOf([&](Callback done) {
        sidecarThumbnail(path, pixels, std::move(done));
    });
}

void ImageLoader::evictViewerImages(const QString &path)
{
    m_cache.remove(cacheKey(path, kViewerPixels));
    m_cache.remove(cacheKey(path, kZoomedPixels));
}

ImageLoader::Image ImageLoader::decode(const QString &path, int maxPixel, const CancelToken &cancel)
{
    std::function<bool()> cancelled;
    if (cancel) {
        cancelled = [cancel] {
            return cancel->isCancelled();
        };
    }
    const auto source = ImageSource::open(path, PhotoKind::isRaw(path));
    if (!source)
        return std::nullopt;
    // There is no high-dynamic-range output on this platform: every decode is standard dynamic range.
    const int fileOrientation = Orientation::value(*source);
    const std::optional<int> override = RatingStore::sidecarOrientation(path, fileOrientation);
    if (!override) {
        auto image = source->thumbnail(
            {.maxPixel = maxPixel, .allowEmbedded = false, .applyOrientation = true, .cancelled = cancelled});
        if (!image)
            return std::nullopt;
        return Orientation::corrected(*image, *source);
    }
    auto image = source->thumbnail(
        {.maxPixel = maxPixel, .allowEmbedded = false, .applyOrientation = false, .cancelled = cancelled});
    if (!image)
        return std::nullopt;
    return Orientation::apply(*override, *image).value_or(*image);
}

ImageLoader::Image ImageLoader::sidecarOrientedThumbnail(const QString &path, int maxPixel)
{
    const auto source = ImageSource::open(path, PhotoKind::isRaw(path));
    if (!source)
        return std::nullopt;
    const std::optional<int> override = RatingStore::sidecarOrientation(path, Orientation::value(*source));
    if (!override)
        return std::nullopt;
    auto image = source->thumbnail({.maxPixel = maxPixel, .allowEmbedded = true, .applyOrientation = false});
    if (!image)
        return std::nullopt;
    return Orientation::apply(*override, *image).value_or(*image);
}

} // namespace quorl
