// Folder loading against the floor of any loader: a plain loop that only lists the folder, lstat()s every
// entry and reads its tags attribute. Both run over the same generated folder in the same run, alternating,
// warm; the medians and their ratio are printed (target: within 1.5x of the floor), with the process's peak
// memory over the loads (target for 100,000 files: 120 MB) and the longest the event loop went without a
// turn while the folder opened (target: under 100 ms), for a load on the event loop's thread and for the
// open that reads the folder on a worker.
//
//   bench_load [FILES...]     default 10000 and 100000; each folder is made once in ./bench-load-FILES
//                             (real disk: tags need user extended attributes, which tmpfs may not have)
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
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace quorl;

namespace
{

// Half the files in RAW+JPEG pairs, the rest single JPEGs; every third file tagged; every third photo
// with a sidecar. Content is a few bytes: loading never reads photo content.
bool makeFolder(const QString &folder, int files)
{
    // The name of the mark tells folders made with an older fixture, which are made again.
    const QString complete = QStringLiteral(".complete-2");
    if (QFile::exists(folder + QLatin1Char('/') + complete))
        return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    int written = 0;
    int photo = 0;
    bool tagsWork = true;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        if (name.endsWith(QLatin1String(".xmp")))
            return true;
        if (written++ % 3 == 0 && tagsWork) {
            tagsWork =
                FileTags::write(f.fileName(), {(written / 3) % 2 ? QStringLiteral("Pick") : QStringLiteral("Reject")});
        }
        return true;
    };
    // As raw converters write them: the packet, the namespaces, a few properties beside the rating.
    const QByteArray sidecar = "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
                               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                               "  <rdf:Description rdf:about=\"\"\n"
                               "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                               "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
                               "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
                               "   xmp:Rating=\"3\"\n"
                               "   xmp:CreatorTool=\"darktable 4.2.1\"\n"
                               "   tiff:Orientation=\"1\"\n"
                               "   exif:DateTimeOriginal=\"2024-06-15T07:30:00\"/>\n"
                               " </rdf:RDF>\n"
                               "</x:xmpmeta>\n"
                               "<?xpacket end=\"w\"?>\n";
    while (written < files) {
        const QString base = QStringLiteral("IMG_%1").arg(photo, 5, 10, QLatin1Char('0'));
        bool ok = true;
        if (written < files / 2) {
            ok = write(base + QStringLiteral(".CR2"), "raw") && write(base + QStringLiteral(".JPG"), "jpeg");
        } else {
            ok = write(base + QStringLiteral(".JPG"), "jpeg");
        }
        if (ok && photo % 3 == 0)
            ok = write(base + QStringLiteral(".xmp"), sidecar);
        if (!ok)
            return false;
        ++photo;
    }
    if (!tagsWork)
        std::fprintf(stderr, "bench_load: this filesystem keeps no user attributes; tags were not written\n");
    return write(complete, "");
}

// The floor: what any loader must do at least, with nothing kept.
qint64 floorLoop(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    qint64 found = 0;
    char value[256];
    QByteArray path;
    while (const dirent *d = ::readdir(dir)) {
        if (d->d_name[0] == '.')
            continue;
        path = folder + '/' + d->d_name;

        struct stat st {
        };

        if (::lstat(path.constData(), &st) == 0)
            ++found;
        if (::lgetxattr(path.constData(), FileTags::kAttribute, value, sizeof value) > 0)
            ++found;
    }
    ::closedir(dir);
    return found;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process's peak resident memory in MB since the last reset (Linux: VmHWM).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The longest time between two turns of the event loop while start() runs and until done() holds: a timer
// of no interval counts every turn.
template <typename Start, typename Done> double longestStall(Start start, Done done)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    probe.start();
    clock.start();
    QTimer::singleShot(0, [&] {
        start();
    });
    while (!done())
        loop.processEvents(QEventLoop::AllEvents, 50);
    // The turns after the load ends close the last gap.
    const qint64 end = clock.nsecsElapsed() + 20'000'000;
    while (clock.nsecsElapsed() < end)
        loop.processEvents(QEventLoop::AllEvents, 5);
    return double(longest) / 1e6;
}

// The project's wording: ABOVE TARGET when the goal is met, whichever way the figure has to go.
QByteArray verdict(bool met)
{
    return QByteArray("  ") + bench::verdict(met);
}

bool run(bench::Context &context, int files)
{
    const QString folder = QDir::currentPath() + QStringLiteral("/bench-load-%1").arg(files);
    if (!makeFolder(folder, files)) {
        std::fprintf(stderr, "bench_load: cannot write %s\n", qPrintable(folder));
        return false;
    }
    Browser &browser = context->browser();
    const QByteArray folderBytes = QFile::encodeName(folder);

    // Fewer rounds for the large folder; the first rounds warm the caches.
    const int rounds = files > 20000 ? 5 : 13;
    const int warm = files > 20000 ? 1 : 2;
    context->loader().load(QDir::tempPath()); // nothing of an earlier folder in the peak
    resetPeak();
    std::vector<double> loads, floors;
    QElapsedTimer timer;
    qint64 sink = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        sink += floorLoop(folderBytes);
        const double f = double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        context->loader().load(folder);
        const double l = double(timer.nsecsElapsed()) / 1e6;
        if (round >= warm) {
            floors.push_back(f);
            loads.push_back(l);
        }
    }
    const double peak = peakMegabytes();
    const double load = median(loads);
    const double floor = median(floors);
    std::printf("load of %d files (%lld photos, %lld rated, %lld flagged): %.1f ms, peak memory %.0f MB%s%s\n",
        files,
        static_cast<long long>(browser.allPhotos().size()),
        static_cast<long long>(browser.ratings().size()),
        static_cast<long long>(browser.flags().size()),
        load,
        peak,
        files >= 100000 ? " (target <= 120 MB)" : "",
        files >= 100000 ? verdict(peak <= 120).constData() : "");
    std::printf("floor, readdir + lstat + getxattr loop: %.1f ms (%lld)\n", floor, static_cast<long long>(sink));
    std::printf("ratio load / floor: %.2f (target <= 1.5)%s\n", load / floor, verdict(load / floor <= 1.5).constData());

    // The event loop while the folder opens: loaded on its own thread, then read on a worker.
    FolderLoader &loader = context->loader();
    loader.load(QDir::tempPath());
    const double onThread = longestStall(
        [&] {
            loader.load(folder);
        },
        [&] {
            return browser.folder() == folder;
        });
    loader.load(QDir::tempPath());
    const double onWorker = longestStall(
        [&] {
            loader.open(folder);
        },
        [&] {
            return browser.folder() == folder && !loader.isLoading();
        });
    std::printf("longest event-loop stall opening it: %.1f ms on a worker (target < 100)%s; %.1f ms loaded on "
                "the event loop's thread\n",
        onWorker,
        verdict(onWorker < 100).constData(),
        onThread);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Libraries::initialize(argv[0]);
    QCoreApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(10, std::atoi(argv[i])));
    if (counts.empty())
        counts = {10000, 100000};

    QTemporaryDir settings;
    bench::Context context(
        settings.filePath(QStringLiteral("settings.json")), settings.filePath(QStringLiteral("cache")));
    for (int files : counts) {
        if (!run(context, files))
            return 1;
    }
    return 0;
}
