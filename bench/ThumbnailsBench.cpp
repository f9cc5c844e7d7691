// Cold 256-pixel thumbnails of camera JPEGs through the thumbnail loader, on all cores, against
// `vipsthumbnail -s 256` over the same files with the same parallelism.
#include "BenchSupport.h"
#include "platform/Defaults.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"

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
    const int runs = 5;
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
        ImageLoader images;
        std::unique_ptr<ThumbnailDiskCache> disk;
        std::unique_ptr<ThumbnailLoader> loader;
    };

    std::unique_ptr<Loaders> loaders;
    auto prepare = [&](int threads) {
        return [&, threads] {
            Libraries::setVipsThreads(threads);
            loaders = std::make_unique<Loaders>();
            loaders->disk =
                std::make_unique<ThumbnailDiskCache>(home.path() + QStringLiteral("/app-%1").arg(++round), defaults);
            loaders->loader = std::make_unique<ThumbnailLoader>(loaders->images, *loaders->disk);
        };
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

    const int defaultThreads = Libraries::vipsThreads();
    const QList<int> threadCounts{1, 2, 4, cores};
    bench::Rounds rounds;
    rounds.add(QStringLiteral("peer"), nullptr, peer({}));
    rounds.add(QStringLiteral("peer1"), nullptr, peer("1"));
    for (int threads : threadCounts)
        rounds.add(QString::number(threads), prepare(threads), ours);
    rounds.run(runs);
    Libraries::setVipsThreads(defaultThreads);

    const double peerDefault = rounds.best(QStringLiteral("peer"));
    const double peerOneThread = rounds.best(QStringLiteral("peer1"));
    std::printf("  vipsthumbnail, %d processes: %.1f ms with its default threads, %.1f ms with VIPS_CONCURRENCY=1\n",
        cores,
        peerDefault,
        peerOneThread);
    for (int threads : threadCounts) {
        const double ms = rounds.best(QString::number(threads));
        const QByteArray label = QStringLiteral("ThumbnailLoader, libvips threads %1").arg(threads).toUtf8();
        bench::report(label.constData(), ms, "vipsthumbnail -s 256", peerDefault, int(photos.size()), 1.0);
        bench::report("", ms, "  ... VIPS_CONCURRENCY=1", peerOneThread, int(photos.size()), 1.0);
    }
    return 0;
}
