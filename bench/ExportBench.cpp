// Exporting camera JPEGs at a long edge of 2048 pixels as JPEG, one photo at a time as the export does,
// against `vipsthumbnail -s 2048` run on one file at a time over the same photos.
#include "BenchSupport.h"
#include "send/Export.h"
#include "send/SendTypes.h"

using namespace quorl;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    QStringList photos = bench::corpusFiles(corpus, QStringLiteral("DCIM/100BENCH"), {QStringLiteral(".jpg")});
    // Only the first 60 photos are used, or fewer if the corpus has fewer.
    photos = photos.mid(0, 60);
    if (photos.isEmpty())
        return 2;
    const int runs = 3;
    std::printf("export at 2048 px: %lld camera JPEGs one at a time, best of %d interleaved rounds\n",
        qlonglong(photos.size()),
        runs);

    // The output lies under the working folder, so both sides write to the same disk.
    QTemporaryDir out(QDir::currentPath() + QStringLiteral("/bench-export-XXXXXX"));
    const QString ours = out.path() + QStringLiteral("/quorl");
    const QString peer = out.path() + QStringLiteral("/vips");
    std::vector<QStringList> peerArguments;
    // One argument list per photo, so vipsthumbnail handles one file per call; in its output
    // pattern, %s stands for the input's name.
    for (const QString &photo : photos)
        peerArguments.push_back({QStringLiteral("-s"),
            QStringLiteral("2048"),
            QStringLiteral("-o"),
            peer + QStringLiteral("/%s.jpg"),
            photo});

    bench::Rounds rounds;
    // Runs before each round of either side: it empties both output folders and makes them again,
    // so no round writes over files left by an earlier one.
    auto clean = [&] {
        QDir(ours).removeRecursively();
        QDir(peer).removeRecursively();
        QDir().mkpath(ours);
        QDir().mkpath(peer);
    };
    // Failures add up over every round, so one photo that always fails counts once per round.
    int failed = 0;
    rounds.add(QStringLiteral("quorl"), clean, [&] {
        for (const QString &photo : photos)
            failed += Export::one(photo, ours, ExportFormat::jpg, 0.85, 2048, true, QStringLiteral("-export")) ? 0 : 1;
    });
    rounds.add(QStringLiteral("vipsthumbnail"), clean, [&] {
        // The 1 passed here matches the one-file-at-a-time rule of the header.
        bench::runProcesses(QStringLiteral("vipsthumbnail"), peerArguments, 1);
    });
    rounds.run(runs);
    if (failed > 0)
        std::fprintf(stderr, "%d exports failed\n", failed);
    // The comparison uses each side's best round.
    bench::report("export JPEG 2048 px, keep metadata",
        rounds.best(QStringLiteral("quorl")),
        "vipsthumbnail -s 2048, per file",
        rounds.best(QStringLiteral("vipsthumbnail")),
        int(photos.size()),
        1.0);
    return 0;
}
