#pragma once

// The browser's side of the image loaders: it prefetches the neighbours of the photo on screen whenever
// the selection or the view is assigned, marks online-only photos about to be shown as downloading, and
// drops a photo's decoded images when its file changed.

#include <QObject>
#include <QStringList>

namespace quorl
{

class Browser;
class ImageLoader;
class ThumbnailLoader;

class PhotoImages : public QObject
{
    Q_OBJECT
public:
    // The size the neighbours are decoded at: the loupe's.
    static constexpr int kPrefetchPixels = 3200;

    PhotoImages(Browser &browser, ImageLoader &images, ThumbnailLoader &thumbnails, QObject *parent = nullptr);

    // The neighbours prefetchAround() asks for: +1, -1, +2 around the selection, wrapping, without the
    // online-only ones except the next photo.
    QStringList prefetchNeighbours() const;
    // Only a single photo on screen prefetches: the loupe or full screen, neither the grid nor compare.
    void prefetchAround();
    // Drops the photo's decoded 3200 and 16384 pixel images and its thumbnails.
    void forget(const QString &photo);
    // The same for many photos, in one pass over what the caches hold.
    void forget(const QStringList &photos);
    // Whatever was asked for and has not started is no longer wanted.
    void cancelPrefetch();

private:
    Browser &m_browser;
    ImageLoader &m_images;
    ThumbnailLoader &m_thumbnails;
};

} // namespace quorl
