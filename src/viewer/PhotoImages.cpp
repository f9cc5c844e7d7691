#include "viewer/PhotoImages.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "platform/SharedNames.h"
#include "viewer/ImageLoader.h"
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
    const SharedNames::TextSet gone(photos);
    const auto ofGone = [&gone](const QString &key) {
        return gone.contains(ImageLoader::pathOfCacheKey(key));
    };
    m_images.cache().removeWhere(ofGone);
    m_thumbnails.cache().removeWhere(ofGone);
}

void PhotoImages::cancelPrefetch()
{
    m_images.cancelPrefetch();
}

} // namespace quorl
