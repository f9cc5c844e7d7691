// Folder loading against the floor of any loader: a plain loop that only lists the folder, lstat()s every
// entry and reads its tags attribute. Both run over the same generated folder in the same run, alternating,
// warm; the medians and their ratio are printed (target: within 2x of the floor).
//
//   bench_load [FILES]        default 10000; the folder is made once in ./bench-load-FILES (real disk:
//                             tags need user extended attributes, which tmpfs may not have)
#include "BenchSupport.h"
#include "browser/FolderLoader.h"
#include "model/Browser.h"
#include "platform/Defaults.h"
#include "platform/FileTags.h"
#include "platform/Libraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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
    if (QFile::exists(folder + QStringLiteral("/.complete")))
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
    const QByteArray sidecar = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description xmp:Rating=\"3\"/>"
                               "</rdf:RDF></x:xmpmeta>\n";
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
    return write(QStringLiteral(".complete"), "");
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

} // namespace

int main(int argc, char **argv)
{
    Libraries::initialize(argv[0]);
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;
    const QString folder = QDir::currentPath() + QStringLiteral("/bench-load-%1").arg(files);
    if (!makeFolder(folder, files)) {
        std::fprintf(stderr, "bench_load: cannot write %s\n", qPrintable(folder));
        return 1;
    }

    QTemporaryDir settings;
    bench::Context context(
        settings.filePath(QStringLiteral("settings.json")), settings.filePath(QStringLiteral("cache")));
    Browser &browser = context->browser();
    const QByteArray folderBytes = QFile::encodeName(folder);

    std::vector<double> loads, floors;
    QElapsedTimer timer;
    qint64 sink = 0;
    for (int round = 0; round < 13; ++round) {
        timer.start();
        sink += floorLoop(folderBytes);
        const double f = double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        context->loader().load(folder);
        const double l = double(timer.nsecsElapsed()) / 1e6;
        if (round >= 2) { // the first rounds warm the caches
            floors.push_back(f);
            loads.push_back(l);
        }
    }
    const double load = median(loads);
    const double floor = median(floors);
    std::printf("load of %d files (%lld photos, %lld rated, %lld flagged): %.1f ms\n",
        files,
        static_cast<long long>(browser.allPhotos().size()),
        static_cast<long long>(browser.ratings().size()),
        static_cast<long long>(browser.flags().size()),
        load);
    std::printf("floor, readdir + lstat + getxattr loop: %.1f ms (%lld)\n", floor, static_cast<long long>(sink));
    std::printf("ratio load / floor: %.2f (target <= 2)\n", load / floor);
    return 0;
}
