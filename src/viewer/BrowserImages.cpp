// The browser's calls into the image and thumbnail loaders.
#include "browser/Browser.h"

namespace quorl
{

void Browser::forgetImages(const QString &photo)
{
    Q_UNUSED(photo);
}

void Browser::prefetchImages(const QStringList &photos, int maxPixel)
{
    Q_UNUSED(photos);
    Q_UNUSED(maxPixel);
}

void Browser::cancelPrefetchImages() { }

} // namespace quorl
