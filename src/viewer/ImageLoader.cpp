#include "viewer/ImageLoader.h"

#include "metadata/RatingStore.h"
#include "platform/ImageSource.h"
#include "platform/PhotoFiles.h"
#include "viewer/Orientation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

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
{
}

void ImageLoader::stop()
{
    m_stopped = true;
    m_prefetch.clear();
    {
        QMutexLocker lock(&m_userLock);
        m_waiting -= int(m_deferred.size());
        m_deferred.clear();
    }
    m_decodes.drain();
}

QString ImageLoader::cacheKey(const QString &path, int maxPixel)
{
    return path + QLatin1Char('#') + QString::number(maxPixel);
}

QString ImageLoader::pathOfCacheKey(const QString &key)
{
    return pathOfCacheKey(QStringView(key)).toString();
}

QStringView ImageLoader::pathOfCacheKey(QStringView key)
{
    return key.first(qMax<qsizetype>(0, key.lastIndexOf(QLatin1Char('#'))));
}

void ImageLoader::image(const QString &path, int maxPixel, const CancelToken &cancel, Callback done)
{
    enqueue(path, maxPixel, cancel, std::move(done), kUserPriority, Fit());
}

void ImageLoader::enqueue(
    const QString &path, int maxPixel, const CancelToken &cancel, Callback done, int priority, const Fit &fit)
{
    const QString key = cacheKey(path, maxPixel);
    // A decode in memory answers at once, unless it still lacks the fitted copy asked for: that is made on
    // the queue, never on the calling thread.
    if (auto hit = m_cache.object(key); hit && !lacksFittedCopy(*hit, fit)) {
        done(std::move(hit));
        return;
    }
    ++m_waiting;
    const bool user = priority == kUserPriority;
    auto work = [this, path, maxPixel, key, cancel, user, fit, done = std::move(done)] {
        // A prefetch steps aside while a photo the user waits for is outstanding, by leaving the queue
        // rather than waiting on a thread: it comes back when the last such photo is done.
        if (!user && deferWhileUserWaits(cancel, [this, path, maxPixel, cancel, done, fit] {
                enqueue(path, maxPixel, cancel, done, kPrefetchPriority, fit);
            }))
            return;
        --m_waiting;
        // Runs when the work ends, whichever way: the last photo the user waited for sends the prefetch
        // that stepped aside back to the queue.
        const auto finished = qScopeGuard([this, user] {
            if (user)
                userFinished();
        });
        if (!stillWanted(cancel, done))
            return;
        // Taken before the file is read: an eviction while it decodes means the file changed under it.
        const quint64 mark = m_cache.mark();
        // Another request may have filled the key while this one waited.
        if (auto hit = m_cache.object(key)) {
            if (lacksFittedCopy(*hit, fit))
                keepFittedCopy(*hit, fitted(*hit, fit));
            done(std::move(hit));
            return;
        }
        Image decoded = m_decoder(path, maxPixel, cancel);
        if (decoded && !decoded->isNull()) {
            if (m_cache.insert(key, *decoded, MemoryCache::byteCost(*decoded), mark) && !fit.isEmpty())
                keepFittedCopy(*decoded, fitted(*decoded, fit));
        } else {
            decoded.reset();
        }
        done(std::move(decoded));
    };
    if (!user) {
        m_decodes.async(std::move(work), priority);
        return;
    }
    enqueueForUser(std::move(work));
}

void ImageLoader::enqueueForUser(std::function<void()> work)
{
    // Counted and queued in one step under the lock a prefetch reads the count under: no prefetch can see
    // a photo the user waits for that is not in the queue yet.
    QMutexLocker lock(&m_userLock);
    ++m_userRequests;
    m_decodes.async(std::move(work), kUserPriority);
}

bool ImageLoader::stillWanted(const CancelToken &cancel, const Callback &done) const
{
    if (m_stopped)
        return false;
    if (isCancelled(cancel)) {
        done(std::nullopt);
        return false;
    }
    return true;
}

bool ImageLoader::deferWhileUserWaits(const CancelToken &cancel, std::function<void()> again)
{
    QMutexLocker lock(&m_userLock);
    if (m_userRequests == 0 || m_stopped || isCancelled(cancel))
        return false;
    // Still waiting, not decoding: m_waiting keeps counting it.
    m_deferred.push_back({cancel, std::move(again)});
    return true;
}

void ImageLoader::userFinished()
{
    std::vector<Deferred> resumed;
    {
        QMutexLocker lock(&m_userLock);
        if (--m_userRequests > 0)
            return;
        resumed.swap(m_deferred);
    }
    for (Deferred &deferred : resumed) {
        --m_waiting; // enqueue() counts it again
        deferred.again();
    }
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
        if (const auto cached = m_cache.object(cacheKey(path, maxPixel));
            cached && !lacksFittedCopy(*cached, m_prefetchFit))
            continue;
        auto flag = std::make_shared<CancelFlag>();
        m_prefetch.append(flag);
        enqueue(
            path, maxPixel, flag, [](Image) {}, kPrefetchPriority, m_prefetchFit);
    }
}

void ImageLoader::cancelPrefetch()
{
    for (const CancelToken &flag : std::as_const(m_prefetch))
        flag->cancel();
    m_prefetch.clear();
    // Prefetches that stepped aside and are no longer wanted leave at once.
    QMutexLocker lock(&m_userLock);
    const auto gone = std::remove_if(m_deferred.begin(), m_deferred.end(), [](const Deferred &deferred) {
        return isCancelled(deferred.cancel);
    });
    m_waiting -= int(std::distance(gone, m_deferred.end()));
    m_deferred.erase(gone, m_deferred.end());
}

QSize ImageLoader::Fit::deviceSize(QSize image) const
{
    const QSizeF fitted = QSizeF(image).scaled(view, Qt::KeepAspectRatio);
    return (fitted * dpr).toSize().expandedTo(QSize(1, 1));
}

QImage ImageLoader::fitted(const QImage &image, const Fit &fit)
{
    return image.scaled(fit.deviceSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace
{

// A copy belongs to the image's pixels (QImage::cacheKey), not to the photo's path: a new decode of a
// changed file never meets the copy of the old one, and stale copies simply age out.
QString fittedKey(const QImage &image, QSize device)
{
    return QString::number(image.cacheKey()) + QLatin1Char('@') + QString::number(device.width()) + QLatin1Char('x')
        + QString::number(device.height());
}

} // namespace

std::optional<QImage> ImageLoader::fittedCopy(const QImage &image, QSize device)
{
    if (image.isNull())
        return std::nullopt;
    return m_fitted.object(fittedKey(image, device));
}

bool ImageLoader::lacksFittedCopy(const QImage &image, const Fit &fit)
{
    return !fit.isEmpty() && !image.isNull() && !m_fitted.contains(fittedKey(image, fit.deviceSize(image.size())));
}

void ImageLoader::keepFittedCopy(const QImage &image, const QImage &copy)
{
    if (!image.isNull() && !copy.isNull())
        m_fitted.insert(fittedKey(image, copy.size()), copy, MemoryCache::byteCost(copy));
}

bool ImageLoader::shrinksWhileDecoding(const QString &path)
{
    const QString extension = PhotoName(path).lowerExtension();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

void ImageLoader::displayCopy(const QString &path, const Fit &fit, const CancelToken &cancel, Callback done)
{
    if (fit.isEmpty() || !shrinksWhileDecoding(path)) {
        done(std::nullopt);
        return;
    }
    const QSizeF box = fit.view * fit.dpr;
    const int longSide = std::max(1, int(std::ceil(std::max(box.width(), box.height()))));
    ++m_waiting;
    enqueueForUser([this, path, fit, longSide, cancel, done = std::move(done)] {
        --m_waiting;
        const auto finished = qScopeGuard([this] {
            userFinished();
        });
        if (!stillWanted(cancel, done))
            return;
        Image decoded = m_decoder(path, longSide, cancel);
        if (!decoded || decoded->isNull()) {
            done(std::nullopt);
            return;
        }
        // The decode's long side fills the box; a photo of the other orientation is scaled down once more.
        const QSize device = fit.deviceSize(decoded->size());
        if (decoded->size() != device)
            decoded = decoded->scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        done(std::move(decoded));
    });
}

QFuture<ImageLoader::Image> ImageLoader::displayCopy(const QString &path, const Fit &fit, const CancelToken &cancel)
{
    return futureOf([&](Callback done) {
        displayCopy(path, fit, cancel, std::move(done));
    });
}

void ImageLoader::sidecarThumbnail(const QString &path, int pixels, Callback done)
{
    m_decodes.async(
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
    QElapsedTimer clock;
    clock.start();
    const auto source = ImageSource::open(path, PhotoKind::isRaw(path));
    if (!source)
        return std::nullopt;
    std::function<bool()> cancelled;
    if (cancel) {
        // An ordinary photo nobody waits for any more still finishes and fills the cache, so that stepping
        // back to it is instant; only one beyond any camera's, or one that has run past the budget, gives
        // its thread back.
        const bool beyondCameras = qint64(source->pixelSize().width()) * source->pixelSize().height() > kCameraPixels;
        cancelled = [cancel, clock, beyondCameras] {
            return cancel->isCancelled() && (beyondCameras || clock.hasExpired(kCancelledDecodeBudgetMs));
        };
    }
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
