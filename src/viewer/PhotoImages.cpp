#include "viewer/PhotoImages.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "platform/SharedNames.h"
#include "viewer/ImageLoader.h"
#include "viewer/MemoryCache.h"
#include "viewer/ThumbnailLoader.h"

namespace quorl
{

PhotoImages::PhotoImages(Browser &browser, ImageLoader &images, ThumbnailLoader &thumbnails, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_images(images)
    , m_thumbnails(thumbnails)
{
    connect(&browser, &Browser::selectionAssigned, this, &PhotoImages::prefetchAround);
    connect(&browser, &Browser::modeAssigned, this, &PhotoImages::prefetchAround);
}

QStringList PhotoImages::prefetchNeighbours() const
{
    QStringList wanted;
    const QStringList &photos = m_browser.photos();
    const int count = int(photos.size());
    if (count == 0)
        return wanted;
    const QSet<QString> &cloudOnly = m_browser.cloud().cloudOnly();
    for (int offset : {1, -1, 2}) {
        const QString &photo = photos.at(((m_browser.selection() + offset) % count + count) % count);
        // Of the online-only neighbours only the next one is fetched: it is the likeliest to be looked at.
        if (offset == 1 || !cloudOnly.contains(photo))
            wanted.append(photo);
    }
    return wanted;
}

void PhotoImages::prefetchAround()
{
    const QStringList &photos = m_browser.photos();
    if (photos.isEmpty())
        return;
    if (m_browser.mode() != ViewMode::loupe && !m_browser.isFullScreenOpen())
        return;
    m_images.prefetch(prefetchNeighbours(), kPrefetchPixels);

    // Online-only photos about to be shown are marked as downloading; the cloud watch clears the marks.
    CloudState &cloud = m_browser.cloud();
    const int count = int(photos.size());
    const QString next = photos.at(((m_browser.selection() + 1) % count + count) % count);
    QSet<QString> downloading = cloud.cloudDownloading();
    const QString shown = m_browser.current();
    if (!shown.isEmpty() && cloud.cloudOnly().contains(shown))
        downloading.insert(shown);
    if (cloud.cloudOnly().contains(next))
        downloading.insert(next);
    cloud.setCloudDownloading(downloading);
}

void PhotoImages::forget(const QString &photo)
{
    m_images.evictViewerImages(photo);
    m_thumbnails.forget(photo);
}

void PhotoImages::forget(const QStringList &photos)
{
    if (photos.size() < 2) {
        for (const QString &photo : photos)
            forget(photo);
        return;
    }
    // A cache holds a few thousand images at most, while the photos that go may be tens of thousands: the
    // cache's paths make the set each photo is looked up in. A set of every photo that went, made for the few
    // the cache held, was most of a bulk move's turn.
    const auto ofGone = [&photos](const QStringList &keys) {
        QList<QStringView> paths;
        paths.reserve(keys.size());
        for (const QString &key : keys)
            paths.append(ImageLoader::pathOfCacheKey(QStringView(key)));
        const SharedNames::TextSet held(paths);
        QList<QStringView> found;
        for (const QString &photo : photos) {
            if (held.contains(photo))
                found.append(photo);
        }
        const SharedNames::TextSet gone(found);
        std::vector<bool> going(size_t(keys.size()), false);
        for (qsizetype i = 0; i < keys.size() && !found.isEmpty(); ++i)
            going[size_t(i)] = gone.contains(paths.at(i));
        return going;
    };
    m_images.cache().removeChosen(ofGone);
    m_thumbnails.cache().removeChosen(ofGone);
}

void PhotoImages::cancelPrefetch()
{
    m_images.cancelPrefetch();
}

} // namespace quorl
