// The loupe's decode: a 24-megapixel camera JPEG at 3200 pixels, one photo at a time as the viewer asks
// for it, against `vips thumbnail FILE OUT 3200` on the same files.
#include "BenchSupport.h"
#include "viewer/ImageLoader.h"

using namespace quorl;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    QStringList photos = bench::corpusFiles(corpus, QStringLiteral("DCIM/100BENCH"), {QStringLiteral(".jpg")});
    // Only the first 8 photos are decoded, since each is 24 MP.
    photos = photos.mid(0, 8);
    if (photos.isEmpty())
        return 2;
    const int runs = 5;
    std::printf("loupe decode at 3200 px: %lld camera JPEGs (24 MP) one at a time, best of %d interleaved rounds\n",
        qlonglong(photos.size()),
        runs);

    QTemporaryDir out;
    // Every vips call writes the same out.v, and each call overwrites the one before it; only the
    // time matters.
    auto vipsThumbnail = [&](const QStringList &files, const QString &size) {
        std::vector<QStringList> argumentLists;
        for (const QString &file : files)
            argumentLists.push_back({QStringLiteral("thumbnail"), file, out.path() + QStringLiteral("/out.v"), size});
        bench::runProcesses(QStringLiteral("vips"), argumentLists, 1);
    };
    // The peer pays for starting libvips in every process; a thumbnail of a tiny image measures that.
    const QString tiny = out.path() + QStringLiteral("/tiny.png");
    // An 8 by 8 image, so that thumbnailing it costs almost nothing beyond starting vips.
    QImage(8, 8, QImage::Format_RGB32).save(tiny);
    // Kept so that the count can be restored after the rounds have changed it.
    const int defaultThreads = Libraries::vipsThreads();
    const QList<int> threadCounts{1, 2, 4, QThread::idealThreadCount()};
    bench::Rounds rounds;
    rounds.add(QStringLiteral("peer"), nullptr, [&] {
        vipsThumbnail(photos, QStringLiteral("3200"));
    });
    rounds.add(QStringLiteral("startup"), nullptr, [&] {
        // The same number of processes as the peer round, each on the tiny image at 8 px, so this
        // round measures process start-up alone.
        vipsThumbnail(QStringList(photos.size(), tiny), QStringLiteral("8"));
    });
    for (int threads : threadCounts) {
        rounds.add(
            QString::number(threads),
            [threads] {
                // The rounds are interleaved, so each decode round sets its own thread count
                // before it runs instead of inheriting the count of the round before it.
                Libraries::setVipsThreads(threads);
            },
            [&] {
                for (const QString &photo : photos) {
                    if (!ImageLoader::decode(photo, 3200))
                        std::fprintf(stderr, "no image: %s\n", qPrintable(photo));
                }
            });
    }
    rounds.run(runs);
    // Puts back the thread count that was in use before the rounds.
    Libraries::setVipsThreads(defaultThreads);

    const double peer = rounds.best(QStringLiteral("peer"));
    const double startup = rounds.best(QStringLiteral("startup"));
    // Per-photo figures: a best peer round of 800 ms over 8 photos prints 100.0 ms/photo.
    std::printf("  vips thumbnail: %.1f ms/photo, of which %.1f ms is starting the process\n",
        peer / photos.size(),
        startup / photos.size());
    for (int threads : threadCounts) {
        const double ours = rounds.best(QString::number(threads));
        // The label marks the thread count that was the default when the benchmark started.
        const QByteArray label = QStringLiteral("ImageLoader::decode, libvips threads %1%2")
                                     .arg(threads)
                                     .arg(threads == defaultThreads ? QStringLiteral(" (Quorl's)") : QString())
                                     .toUtf8();
        bench::report(label.constData(), ours, "vips thumbnail 3200", peer, int(photos.size()), 0);
        // Compares against the peer time with process start-up taken out: with a peer of 800 ms
        // and a start-up of 240 ms, the peer counts as 560 ms.
        bench::report("  ... against the peer without its start",
            ours,
            "vips thumbnail 3200",
            peer - startup,
            int(photos.size()),
            0);
    }
    return 0;
}
