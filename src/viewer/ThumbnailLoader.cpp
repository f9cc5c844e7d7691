#include "viewer/ThumbnailLoader.h"

#include "metadata/RatingStore.h"
#include "platform/CloudFiles.h"
#include "platform/FileOps.h"
#include "platform/FreedesktopThumbnails.h"
#include "platform/ImageSource.h"
#include "platform/PhotoFiles.h"
#include "viewer/ImageLoader.h"
#include "viewer/Orientation.h"
#include "viewer/ThumbnailDiskCache.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace quorl
{

struct ThumbnailLoader::Request {
    QString path;
    int pixels;
    QString key;
    CancelToken cancel;
    Callback done;
    // Taken before any source reads the photo, so that a thumbnail of bytes that changed meanwhile is
    // neither kept in memory after a forget() nor filed on disk under the photo's new state.
    quint64 mark = 0;
    std::optional<QString> entryName; // none: not written to disk
};

namespace
{

bool fileExists(const QString &path)
{
    struct stat st {
    };

    return ::stat(FileOps::resolvedNativePath(path).constData(), &st) == 0;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(ImageLoader &images, ThumbnailDiskCache &disk, const Lanes &lanes)
    : m_images(images)
    , m_lanes(lanes)
    , m_disk(disk)
    , m_cache(kCacheCountLimit)
{
}

void ThumbnailLoader::stop()
{
    m_stopped = true;
    m_thumbnailer.drain();
}

void ThumbnailLoader::thumbnail(const QString &path, int pixels, const CancelToken &cancel, Callback done)
{
    const QString key = ImageLoader::cacheKey(path, pixels);
    if (auto hit = m_cache.object(key)) {
        done(std::move(hit));
        return;
    }
    auto request = std::make_shared<Request>(Request{path, pixels, key, cancel, std::move(done), m_cache.mark(), {}});
    m_disk.read(path, pixels, cancel, [this, request](Image image) {
        afterDisk(request, std::move(image));
    });
}

QFuture<ThumbnailLoader::Image> ThumbnailLoader::thumbnail(const QString &path, int pixels, const CancelToken &cancel)
{
    return futureOf([&](Callback done) {
        thumbnail(path, pixels, cancel, std::move(done));
    });
}

// On a disk-cache reader thread.
void ThumbnailLoader::afterDisk(const std::shared_ptr<Request> &request, Image image)
{
    if (image) {
        keep(*request, *image, false); // it came from disk: not written back
        request->done(std::move(image));
        return;
    }
    // A cell that scrolled away stops here, before the expensive sources.
    if (isCancelled(request->cancel)) {
        request->done(std::nullopt);
        return;
    }
    request->entryName = ThumbnailDiskCache::entryName(request->path, request->pixels);
    const bool local = !CloudFiles::isCloudOnly(request->path);
    if (local && fileExists(RatingStore::sidecarPath(request->path))) {
        m_images.sidecarThumbnail(request->path, request->pixels, [this, request](Image turned) {
            if (turned) {
                keep(*request, *turned, true);
                request->done(std::move(turned));
                return;
            }
            askDesktopThumbnailer(request, true);
        });
        return;
    }
    askDesktopThumbnailer(request, local);
}

void ThumbnailLoader::askDesktopThumbnailer(const std::shared_ptr<Request> &request, bool local)
{
    m_thumbnailer.async([this, request, local] {
        if (m_stopped)
            return;
        if (isCancelled(request->cancel)) {
            request->done(std::nullopt);
            return;
        }
        Image image = desktopThumbnail(request->path, request->pixels, local, request->cancel);
        // A request cancelled meanwhile stores nothing, even when a thumbnail arrived.
        if (isCancelled(request->cancel)) {
            request->done(std::nullopt);
            return;
        }
        if (image) {
            keep(*request, *image, true);
            request->done(std::move(image));
            return;
        }
        // The file may have become a placeholder since the first test: test again before reading it.
        if (!local || CloudFiles::isCloudOnly(request->path)) {
            request->done(std::nullopt);
            return;
        }
        m_images.image(request->path, request->pixels, request->cancel, [this, request](Image decoded) {
            if (decoded)
                keep(*request, *decoded, true);
            request->done(std::move(decoded));
        });
    });
}

void ThumbnailLoader::keep(const Request &request, const QImage &image, bool writeToDisk)
{
    if (!m_cache.insert(request.key, image, 1, request.mark))
        return; // forgotten while it was made: the photo changed, and this picture is of its older bytes
    if (writeToDisk && request.entryName)
        m_disk.writeEntry(image, request.path, *request.entryName);
}

ThumbnailLoader::Image ThumbnailLoader::anyCached(const QString &path)
{
    for (int size : kSizes) {
        if (auto hit = m_cache.object(ImageLoader::cacheKey(path, size)))
            return hit;
    }
    return std::nullopt;
}

void ThumbnailLoader::forget(const QString &path)
{
    for (int size : kSizes) {
        m_cache.remove(ImageLoader::cacheKey(path, size));
        // The last source decodes through the image loader, which keeps that image too.
        m_images.cache().remove(ImageLoader::cacheKey(path, size));
    }
}

ThumbnailLoader::Image ThumbnailLoader::desktopThumbnail(
    const QString &path, int pixels, bool mayReadContent, const CancelToken &cancel)
{
    if (auto cached = FreedesktopThumbnails::lookup(path, pixels, !mayReadContent))
        return cached;
    if (!mayReadContent)
        return std::nullopt;
    const auto source = ImageSource::open(path, PhotoKind::isRaw(path));
    if (!source)
        return std::nullopt;
    // One libvips thread: the desktop thumbnailer runs one decode per core side by side, and a small
    // shrink-on-load decode is bound by the serial JPEG entropy decoding anyway (bench_thumbnails).
    auto image = source->thumbnail(
        {.maxPixel = pixels, .allowEmbedded = true, .applyOrientation = true, .threads = 1, .cancelled = [cancel] {
             return isCancelled(cancel);
         }});
    if (!image)
        return std::nullopt;
    return Orientation::corrected(*image, *source);
}

} // namespace quorl
