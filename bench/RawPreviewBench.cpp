// RAW thumbnails (256 px) from the embedded preview, as the thumbnail loader makes them, against a full
// LibRaw development of the same files.
#include "BenchSupport.h"
#include "platform/ImageSource.h"
#include "viewer/ThumbnailLoader.h"

using namespace quorl;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    const QStringList raws =
        bench::corpusFiles(corpus, QStringLiteral("DCIM"), {QStringLiteral(".dng"), QStringLiteral(".cr2")});
    if (raws.isEmpty())
        return 2;
    const int runs = 3;
    std::printf("RAW thumbnails at 256 px: %lld files (DNG 24 MP, CR2 8 MP), one at a time, best of %d runs\n",
        qlonglong(raws.size()),
        runs);
    const double preview = bench::bestOf(runs, nullptr, [&] {
        for (const QString &raw : raws) {
            // A failed preview is only reported; its time still counts.
            if (!ThumbnailLoader::desktopThumbnail(raw, 256, true))
                std::fprintf(stderr, "no preview: %s\n", qPrintable(raw));
        }
    });
    const double full = bench::bestOf(runs, nullptr, [&] {
        for (const QString &raw : raws) {
            auto source = ImageSource::open(raw, true);
            // A maxPixel of 1 << 16 (65536) is larger than the long edge of either camera, so
            // nothing is scaled down, and allowEmbedded false makes every file go through a full
            // development instead of its preview.
            if (!source || !source->thumbnail({.maxPixel = 1 << 16, .allowEmbedded = false, .applyOrientation = true}))
                std::fprintf(stderr, "no development: %s\n", qPrintable(raw));
        }
    });
    // The 50 is passed through to the report as it stands.
    bench::report(
        "thumbnail from the embedded preview", preview, "full LibRaw development", full, int(raws.size()), 50);
    return 0;
}
