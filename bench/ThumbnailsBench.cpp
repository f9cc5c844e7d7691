// Cold 256-pixel thumbnails of camera JPEGs through the thumbnail loader, on all cores, against
// `vipsthumbnail -s 256` over the same files with the same parallelism (with its default threads and with
// one libvips thread per process, its best setting), and against the floor of any JPEG thumbnailer:
// libjpeg's own decode at 1/8 scale (`djpeg -scale 1/8`), one process per photo, as many as cores.
#include "BenchSupport.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"

#include <QStandardPaths>

#include <memory>

using namespace quorl;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    const QStringList photos = bench::corpusFiles(corpus, QStringLiteral("DCIM/100BENCH"), {QStringLiteral(".jpg")});
    if (photos.isEmpty())
        return 2;
    const int cores = QThread::idealThreadCount();
    const int runs = 7;
    std::printf("cold 256 px thumbnails: %lld camera JPEGs, %d cores, best of %d interleaved rounds\n",
        qlonglong(photos.size()),
        cores,
        runs);

    QTemporaryDir out;
    std::vector<QStringList> peerArguments;
    for (const QStringList &slice : bench::slices(photos, cores))
        peerArguments.push_back(QStringList{QStringLiteral("-s"),
                                    QStringLiteral("256"),
                                    QStringLiteral("-o"),
                                    out.path() + QStringLiteral("/%s.jpg")}
            + slice);
    auto peer = [&](const QByteArray &vipsConcurrency) {
        return [&, vipsConcurrency] {
            if (!vipsConcurrency.isEmpty())
                qputenv("VIPS_CONCURRENCY", vipsConcurrency);
            bench::runProcesses(QStringLiteral("vipsthumbnail"), peerArguments, cores);
            qunsetenv("VIPS_CONCURRENCY");
        };
    };

    Defaults defaults(home.path() + QStringLiteral("/config/settings.json"));
    int round = 0;

    struct Loaders {
        const Lanes lanes;
        ImageLoader images;
        std::unique_ptr<ThumbnailDiskCache> disk;
        std::unique_ptr<ThumbnailLoader> loader;
    };

    std::unique_ptr<Loaders> loaders;
    auto prepare = [&] {
        loaders = std::make_unique<Loaders>();
        loaders->disk =
            std::make_unique<ThumbnailDiskCache>(home.path() + QStringLiteral("/app-%1").arg(++round), defaults);
        loaders->loader = std::make_unique<ThumbnailLoader>(loaders->images, *loaders->disk, loaders->lanes);
    };
    auto ours = [&] {
        QList<QFuture<ThumbnailLoader::Image>> futures;
        for (const QString &photo : photos)
            futures << loaders->loader->thumbnail(photo, 256);
        int made = 0;
        for (auto &future : futures) {
            future.waitForFinished();
            made += future.result() ? 1 : 0;
        }
        loaders->disk->waitForWrites();
        if (made != photos.size())
            std::fprintf(stderr, "only %d of %lld thumbnails\n", made, qlonglong(photos.size()));
    };

    // djpeg writes its decode to nowhere: the floor is the decode alone, with no scaling or encoding.
    std::vector<QStringList> floorArguments;
    for (const QString &photo : photos)
        floorArguments.push_back({QStringLiteral("-scale"),
            QStringLiteral("1/8"),
            QStringLiteral("-outfile"),
            QStringLiteral("/dev/null"),
            photo});
    const bool haveFloor = !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty();

    // The loader's own decodes use one libvips thread each (one decode per core side by side); the peer
    // is measured with its default threads and with one thread per process, and both are reported.
    bench::Rounds rounds;
    rounds.add(QStringLiteral("peer"), nullptr, peer({}));
    rounds.add(QStringLiteral("peer1"), nullptr, peer("1"));
    if (haveFloor) {
        rounds.add(QStringLiteral("floor"), nullptr, [&] {
            bench::runProcesses(QStringLiteral("djpeg"), floorArguments, cores);
        });
    }
    rounds.add(QStringLiteral("ours"), prepare, ours);
    rounds.run(runs);

    const double ms = rounds.best(QStringLiteral("ours"));
    bench::report("ThumbnailLoader (memory, disk, desktop, decode)",
        ms,
        "vipsthumbnail -s 256",
        rounds.best(QStringLiteral("peer")),
        int(photos.size()),
        1.1);
    bench::report(
        "", ms, "  ... with VIPS_CONCURRENCY=1", rounds.best(QStringLiteral("peer1")), int(photos.size()), 1.1);
    if (haveFloor)
        bench::report(
            "", ms, "djpeg -scale 1/8 (floor)", rounds.best(QStringLiteral("floor")), int(photos.size()), 0.95);
    else
        std::printf("djpeg -scale 1/8 (floor): skipped, djpeg is not installed (libjpeg-turbo-progs)  BELOW TARGET\n");
    return 0;
}
