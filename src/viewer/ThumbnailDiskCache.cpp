#include "viewer/ThumbnailDiskCache.h"

namespace quorl
{

ThumbnailDiskCache &ThumbnailDiskCache::shared()
{
    static auto *s = new ThumbnailDiskCache;
    return *s;
}

void ThumbnailDiskCache::trimInBackground()
{
    // The thumbnail disk cache fills this in.
}

} // namespace quorl
