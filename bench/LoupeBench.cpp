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
    photos = photos.mid(0, 8);
    if (photos.isEmpty())
        return 2;
    const int runs = 3;
    std::printf("loupe decode at 3200 px: %lld camera JPEGs (24 MP) one at a time, best of %d runs\n",
        qlonglong(photos.size()),
        runs);

    QTemporaryDir out;
    auto vipsThumbnail = [&](const QStringList &files, const QString &size) {
        std::vector<QStringList> argumentLists;
        for (const QString &file : files)
            argumentLists.push_back({QStringLiteral("thumbnail"), file, out.path() + QStringLiteral("/out.v"), size});
        bench::runProcesses(QStringLiteral("vips"), argumentLists, 1);
    };
    const double peer = bench::bestOf(runs, nullptr, [&] {
        vipsThumbnail(photos, QStringLiteral("3200"));
    });
    // The peer pays for starting libvips in every process; a thumbnail of a tiny image measures that.
    const QString tiny = out.path() + QStringLiteral("/tiny.png");
    QImage(8, 8, QImage::Format_RGB32).save(tiny);
    const double startup = bench::bestOf(runs, nullptr, [&] {
        vipsThumbnail(QStringList(photos.size(), tiny), QStringLiteral("8"));
    });
    std::printf("  vips thumbnail: %.1f ms/photo, of which %.1f ms is starting the process\n",
        peer / photos.size(),
        startup / photos.size());

    const int defaultThreads = Libraries::vipsThreads();
    for (int threads : {1, 2, 4, QThread::idealThreadCount()}) {
        Libraries::setVipsThreads(threads);
        const double ours = bench::bestOf(runs, nullptr, [&] {
            for (const QString &photo : photos) {
                if (!ImageLoader::decode(photo, 3200))
                    std::fprintf(stderr, "no image: %s\n", qPrintable(photo));
            }
        });
        const QByteArray label = QStringLiteral("ImageLoader::decode, libvips threads %1").arg(threads).toUtf8();
        bench::report(label.constData(), ours, "vips thumbnail 3200", peer, int(photos.size()), 0);
        bench::report("  (the same without the peer's start)",
            ours,
            "vips thumbnail 3200",
            peer - startup,
            int(photos.size()),
            0);
    }
    Libraries::setVipsThreads(defaultThreads);
    return 0;
}
