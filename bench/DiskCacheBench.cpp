// A warm thumbnail disk-cache hit against a cold decode of the same photo at the same size (256 px).
#include "BenchSupport.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"

using namespace quorl;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // The temporary home is handed to the setup before the application object exists, so the whole
    // run uses it instead of the real one.
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    const QStringList photos = bench::corpusFiles(corpus, QStringLiteral("DCIM/100BENCH"), {QStringLiteral(".jpg")});
    // Exit code 2 means the corpus held no JPEGs under that folder, so nothing is timed.
    if (photos.isEmpty())
        return 2;
    const int runs = 3;
    std::printf(
        "256 px thumbnails of %lld camera JPEGs, one at a time, best of %d runs\n", qlonglong(photos.size()), runs);
    Defaults defaults(home.path() + QStringLiteral("/config/settings.json"));
    ThumbnailDiskCache disk(home.path() + QStringLiteral("/app"), defaults);
    // The cold pass decodes each photo at 256 px and stores it in the disk cache, so that this
    // loop is what fills the cache the warm pass reads.
    const double cold = bench::bestOf(runs, nullptr, [&] {
        for (const QString &photo : photos) {
            auto image = ImageLoader::decode(photo, 256);
            if (image)
                disk.write(*image, photo, 256);
        }
    });
    // Waits for the cache writes the cold pass started, so the warm reads do not race an entry
    // still being written.
    disk.waitForWrites();
    const double warm = bench::bestOf(runs, nullptr, [&] {
        for (const QString &photo : photos) {
            auto future = disk.read(photo, 256);
            // Each read finishes before the next starts, so photos are timed one at a time and
            // never overlap.
            future.waitForFinished();
            // A miss is only reported; its time still counts in the warm total.
            if (!future.result())
                std::fprintf(stderr, "miss: %s\n", qPrintable(photo));
        }
    });
    bench::report("disk-cache hit (name, read, decode)", warm, "cold decode", cold, int(photos.size()), 50);
    // The same through the thumbnail loader with an empty memory cache, as a grid cell asks.
    ImageLoader images;
    const Lanes lanes;
    const double loaderWarm = bench::bestOf(runs, nullptr, [&] {
        // The loader is built anew inside each run, so nothing it holds in memory from an earlier
        // run can answer instead of the disk cache.
        ThumbnailLoader loader(images, disk, lanes);
        for (const QString &photo : photos) {
            auto future = loader.thumbnail(photo, 256);
            future.waitForFinished();
        }
    });
    bench::report("thumbnail loader, disk hit", loaderWarm, "cold decode", cold, int(photos.size()), 50);
    return 0;
}
