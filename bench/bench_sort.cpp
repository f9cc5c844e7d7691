// Sorting and filtering a large folder, and reading capture dates in the background.
//
//   bench_sort            resort() and applyFilter() over 10,000 photos (per-photo cost), then capture
//                         dates of 1,000 JPEGs read in the background against exiftool reading the same
//                         dates in one process (the peer), in the same run. Folders are made once in
//                         ./bench-sort-10000 and ./bench-dates-1000.
#include "BenchSupport.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "platform/Defaults.h"
#include "platform/FileTags.h"
#include "platform/Libraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

// Takes the vector by value, so the caller's order is kept. With nine rounds, index 4 is the fifth
// smallest. With an even count, it picks the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// True only when the file opens and every byte is written; QFile closes the file when it goes out
// of scope.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// 10,000 photos with spread names, modification dates, ratings and flags.
bool makeSortFolder(const QString &folder)
{
    // The folder is kept between runs. A run that stops partway leaves no mark, so the next run
    // wipes the folder and builds it again.
    if (QFile::exists(folder + QStringLiteral("/.complete")))
        return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray sidecar = "<x:xmpmeta><rdf:RDF><rdf:Description xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta>";
    for (int i = 0; i < 10000; ++i) {
        // Names in a shuffled order of numbers, so the sort has work to do.
        const int n = int((quint64(i) * 7919) % 10000);
        // 7919 has no factor in common with 10000, so i maps to every number from 0 to 9999
        // exactly once, in scrambled order: i=1 gives 7919, i=2 gives 5838.
        const QString base = folder + QStringLiteral("/DSC_%1").arg(n);
        const QString photo = base + QStringLiteral(".jpg");
        if (!writeFile(photo, "x"))
            return false;
        // Access and modification times are both set to 1,700,000,000 plus (n*37)%5000 seconds. 37
        // has no factor in common with 5000, so n and n+5000 share a time: each time is held by
        // two photos. n=1 gives 1,700,000,037.
        const struct timespec times[2] = {{1700000000 + (n * 37) % 5000, 0}, {1700000000 + (n * 37) % 5000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(photo).constData(), times, 0);
        // Only even i get a sidecar, so the ratings written are 0, 2 or 4.
        if (i % 2 == 0)
            writeFile(base + QStringLiteral(".xmp"), QByteArray(sidecar).replace("%1", QByteArray::number(i % 6)));
        // Every third photo is tagged: i=3 is a Pick, while i=0 and i=6 are Rejects.
        if (i % 3 == 0)
            FileTags::write(photo, {i % 2 ? QStringLiteral("Pick") : QStringLiteral("Reject")});
    }
    // The mark is written last, so only a folder that was fully made is reused.
    return writeFile(folder + QStringLiteral("/.complete"), "");
}

// 1,000 small JPEGs carrying an EXIF capture date (copies of one file written by exiftool).
bool makeDatesFolder(const QString &folder, const QString &exiftool)
{
    if (QFile::exists(folder + QStringLiteral("/.complete")))
        return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/IMG_0000.jpg");
    // The small filled image is saved as a JPEG, chosen by the .jpg suffix.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (!image.save(first))
        return false;
    QProcess p;
    // exiftool writes the capture date into this one file in place. -overwrite_original leaves no
    // backup copy in the folder.
    p.start(exiftool,
        {QStringLiteral("-q"),
            QStringLiteral("-overwrite_original"),
            QStringLiteral("-DateTimeOriginal=2024:02:29 13:05:00"),
            first});
    // A timeout after 60 seconds or a non-zero exit makes the fixture fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    // Copies IMG_0001 to IMG_0999; with the first file, that makes 1000 photos sharing one date.
    for (int i = 1; i < 1000; ++i) {
        if (!QFile::copy(first, folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))))
            return false;
    }
    return writeFile(folder + QStringLiteral("/.complete"), "");
}

} // namespace

int main(int argc, char **argv)
{
    Libraries::initialize(argv[0]);
    QCoreApplication app(argc, argv);
    // Holds the settings and cache files of every context and is removed when main returns.
    QTemporaryDir settings;

    // ---- resort() and applyFilter() over 10,000 photos ----
    const QString sortFolder = QDir::currentPath() + QStringLiteral("/bench-sort-10000");
    if (!makeSortFolder(sortFolder)) {
        std::fprintf(stderr, "bench_sort: cannot write %s\n", qPrintable(sortFolder));
        return 1;
    }
    {
        // Scoped to this block, so this browser is gone before the dates rounds start.
        bench::Context context(
            settings.filePath(QStringLiteral("sort.json")), settings.filePath(QStringLiteral("cache")));
        Browser &browser = context->browser();
        context->loader().load(sortFolder);
        const double n = double(browser.allPhotos().size());

        const struct {
            const char *name;
            PhotoSort sort;
        } sorts[] = {
            {"name", PhotoSort::name}, {"dateModified", PhotoSort::dateModified}, {"rating", PhotoSort::rating}};

        QElapsedTimer timer;
        for (const auto &s : sorts) {
            // The sort order is set outside the timed part; only the reversal is measured.
            browser.setSortOrder(s.sort);
            std::vector<double> times;
            for (int round = 0; round < 9; ++round) {
                timer.start();
                // Alternates true and false, so every round changes the value. The times are in
                // nanoseconds.
                browser.setSortReversed(round % 2 == 0); // each assignment re-sorts
                times.push_back(double(timer.nsecsElapsed()));
            }
            // The median in nanoseconds divided by 1e6 gives milliseconds; divided by n, it gives
            // nanoseconds per photo.
            std::printf("resort by %-12s %6.2f ms for %.0f photos, %5.0f ns per photo\n",
                s.name,
                median(times) / 1e6,
                n,
                median(times) / n);
        }
        std::vector<double> times;
        // Cycling through three filters makes each round differ from the one before; nine rounds
        // give three of each.
        const FlagFilter filters[] = {FlagFilter::picks, FlagFilter::unreviewed, FlagFilter::all};
        for (int round = 0; round < 9; ++round) {
            timer.start();
            browser.setFilter(filters[round % 3]); // each assignment re-filters
            times.push_back(double(timer.nsecsElapsed()));
        }
        std::printf("applyFilter            %6.2f ms for %.0f photos, %5.0f ns per photo\n",
            median(times) / 1e6,
            n,
            median(times) / n);
    }

    // ---- capture dates of 1,000 JPEGs in the background, against exiftool ----
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    // The sort figures are already printed, so a missing exiftool still exits with 0.
    if (exiftool.isEmpty()) {
        std::printf("capture dates: skipped, exiftool is not installed (it writes the fixture and is the peer)\n");
        return 0;
    }
    const QString datesFolder = QDir::currentPath() + QStringLiteral("/bench-dates-1000");
    if (!makeDatesFolder(datesFolder, exiftool)) {
        std::fprintf(stderr, "bench_sort: cannot make %s\n", qPrintable(datesFolder));
        return 1;
    }
    std::vector<double> ours, peers;
    // Each round times our reading and then exiftool's, so both meet the same moment of the
    // machine.
    for (int round = 0; round < 5; ++round) {
        // A new browser each round: capture dates survive loads within one.
        bench::Context context(settings.filePath(QStringLiteral("dates%1.json").arg(round)),
            settings.filePath(QStringLiteral("cache%1").arg(round)));
        Browser &browser = context->browser();
        // The load is outside the timer. The time runs from the switch to date-taken order until
        // the poll sees a date for every photo.
        context->loader().load(datesFolder);
        // The result may leave the order as it was, so no change is announced: look every millisecond.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (browser.captureDates().size() >= browser.allPhotos().size())
                loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        browser.setSortOrder(PhotoSort::dateTaken);
        poll.start(1);
        loop.exec();
        ours.push_back(double(timer.nsecsElapsed()));

        QProcess peer;
        timer.start();
        // -s3 prints only the values. One process reads the whole folder, and its start-up is part
        // of the time. The output is never read.
        peer.start(
            exiftool, {QStringLiteral("-q"), QStringLiteral("-s3"), QStringLiteral("-DateTimeOriginal"), datesFolder});
        peer.waitForFinished(120000);
        peers.push_back(double(timer.nsecsElapsed()));
    }
    // Milliseconds for 1000 photos equal microseconds per photo, so the same figure is printed
    // twice: 250 ms in all is 250 us per photo.
    std::printf("capture dates, background: %7.1f ms for 1000 JPEGs, %6.1f us per photo\n",
        median(ours) / 1e6,
        median(ours) / 1e6);
    std::printf("exiftool, same files:      %7.1f ms for 1000 JPEGs, %6.1f us per photo\n",
        median(peers) / 1e6,
        median(peers) / 1e6);
    // Above 1 means our background reading was slower than exiftool.
    std::printf("ratio ours / exiftool: %.2f\n", median(ours) / median(peers));
    return 0;
}
