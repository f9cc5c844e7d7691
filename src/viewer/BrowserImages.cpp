// The browser's calls into the image and thumbnail loaders.
#include "model/Browser.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"

namespace quorl
{

void Browser::forgetImages(const QString &photo)
{
    ImageLoader::shared().evictViewerImages(photo);
    ThumbnailLoader::shared().forget(photo);
}

void Browser::prefetchImages(const QStringList &photos, int maxPixel)
{
    ImageLoader::shared().prefetch(photos, maxPixel);
}

void Browser::cancelPrefetchImages()
{
    ImageLoader::shared().cancelPrefetch();
}

} // namespace quorl
