#pragma once

namespace quorl
{

// The thumbnail disk cache under $XDG_CACHE_HOME/org.quorl.Quorl/Thumbnails. The application shell trims
// it once at launch.
class ThumbnailDiskCache
{
public:
    static ThumbnailDiskCache &shared();

    // Returns at once; on the cache's writer, deletes the oldest entries down to 80 % of the size limit when
    // the cache is above it.
    void trimInBackground();
};

} // namespace quorl
