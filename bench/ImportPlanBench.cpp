// The plan of a card that was imported before (every file already in the library) against the plan of the
// same card into an empty library, both from cold caches, as when a card goes back into the reader. The
// card is made here: N camera-like files (a JPEG with the capture time in its EXIF data, then image bytes
// of its own) of 1 MB each, named and dated as a camera names and dates them.
//   bench_import_plan [N]      N: photos on the card (1000; QUORL_PLAN_N too)
#include "BenchSupport.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "platform/Defaults.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Libraries.h"
#include "platform/VolumeMonitor.h"
#include "shell/WindowlessShell.h"

#include <QDirIterator>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

constexpr qint64 kFileBytes = qint64(1) << 20;
constexpr qint64 kFirstShot = 1718436600; // 2024-06-15 07:30:00 UTC

// An APP1 segment with one Exif IFD that holds DateTimeOriginal, little-endian.
QByteArray exifSegment(const QByteArray &date)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto u16 = [&tiff](quint16 v) {
        tiff.append(char(v & 0xff)).append(char(v >> 8));
    };
    const auto u32 = [&tiff](quint32 v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((v >> (8 * i)) & 0xff));
    };
    // IFD0 at 8: one entry, the Exif IFD pointer; the Exif IFD follows at 26.
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    // Exif IFD at 26: one entry, DateTimeOriginal (20 ASCII bytes at 44).
    u16(1);
    u16(0x9003), u16(2), u32(20), u32(44);
    u32(0);
    tiff.append(date.left(19)).append('\0');
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = quint16(2 + 6 + tiff.size());
    segment.append(char(length >> 8)).append(char(length & 0xff));
    segment.append("Exif\0\0", 6).append(tiff);
    return segment;
}

QByteArray photoBytes(int index, const QByteArray &jpeg)
{
    const QByteArray date = QDateTime::fromSecsSinceEpoch(kFirstShot + index, Qt::UTC)
                                .toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"))
                                .toLatin1();
    QByteArray bytes = jpeg.left(2) + exifSegment(date) + jpeg.mid(2);
    // The rest of the file stands for the image data: different in every photo, as a sensor's noise is.
    quint64 state = 0x9e3779b97f4a7c15ULL * quint64(index + 1);
    bytes.reserve(kFileBytes);
    while (bytes.size() < kFileBytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const quint64 word = qToLittleEndian(state);
        bytes.append(reinterpret_cast<const char *>(&word), sizeof word);
    }
    bytes.truncate(kFileBytes);
    return bytes;
}

bool writeDated(const QString &path, const QByteArray &bytes, qint64 seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Drops the files' pages from the page cache (written pages are flushed first), as for a card just
// inserted and a library not read since the last import.
void evict(const QString &folder)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const FileOps::Fd fd(::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            continue;
        ::fdatasync(fd.get());
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home.path());
    bench::startLibraries(argv[0]);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : qEnvironmentVariableIntValue("QUORL_PLAN_N");
    const int n = count > 0 ? count : 1000;

    // The card and the library lie in the working folder (the build tree: a real disk).
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-plan-XXXXXX"));
    const QString card = work.path() + QStringLiteral("/card");
    const QString library = work.path() + QStringLiteral("/library");
    const QString empty = work.path() + QStringLiteral("/empty");
    QDir().mkpath(empty);
    const QByteArray jpeg = bench::flatJpeg(QSize(160, 120), QColor(90, 120, 60), 90);
    for (int i = 0; i < n; ++i) {
        const QString name =
            QStringLiteral("/DCIM/%1BENCH/IMG_%2.JPG").arg(100 + i / 9999).arg(i % 9999 + 1, 4, 10, QLatin1Char('0'));
        if (!writeDated(card + name, photoBytes(i, jpeg), kFirstShot + i))
            return 2;
    }

    Defaults defaults(home.path() + QStringLiteral("/config/settings.json"));
    ImportSettings settings(defaults);
    settings.setSeparateVideos(false);
    settings.setPhotoFolder(library);
    VolumeMonitor volumes(VolumeMonitor::Reader([] {
        return QStringList();
    }));
    WindowlessShell shell;
    ImportState state;
    const Lanes lanes;
    ImportPlanner planner(state, settings, volumes, shell, lanes);
    const auto settled = [&] {
        return bench::waitFor([&] {
            return state.phase() == ImportState::Phase::ready && !state.checking();
        });
    };

    // The earlier import: every card file at its planned place with the card's time, as an import leaves it.
    planner.select({card, QStringLiteral("BENCH"), true});
    if (!settled() || state.plan().size() != n)
        return 2;
    for (const ImportItem &item : state.plan()) {
        QFile from(item.file.url);
        if (!from.open(QIODevice::ReadOnly)
            || !writeDated(item.root + QLatin1Char('/') + item.relative,
                from.readAll(),
                QFileInfo(from).lastModified().toSecsSinceEpoch()))
            return 2;
    }
    std::printf("plan of a %d-photo card (%lld MB), cold caches, best of 5 interleaved rounds\n",
        n,
        qlonglong(n * kFileBytes >> 20));

    bool ok = true;
    bench::Rounds rounds;
    const auto prepare = [&](const QString &root) {
        return [&, root] {
            // Nothing is known from an earlier round: a card put in again after Quorl started anew.
            planner.clearSource();
            settings.setPhotoFolder(root);
            evict(card);
            evict(library);
        };
    };
    rounds.add(QStringLiteral("again"), prepare(library), [&] {
        planner.select({card, QStringLiteral("BENCH"), true});
        ok = ok && settled() && state.alreadyCount() == n;
    });
    rounds.add(QStringLiteral("first"), prepare(empty), [&] {
        planner.select({card, QStringLiteral("BENCH"), true});
        ok = ok && settled() && state.newItems().size() == n;
    });
    rounds.run(5);
    if (!ok) {
        std::fprintf(stderr, "a plan was wrong\n");
        return 1;
    }
    std::printf("re-import plan:   %8.1f ms\nfirst-import plan: %7.1f ms\n",
        rounds.best(QStringLiteral("again")),
        rounds.best(QStringLiteral("first")));
    bench::report("plan of a card imported before",
        rounds.best(QStringLiteral("again")),
        "plan of the card into an empty library",
        rounds.best(QStringLiteral("first")),
        n,
        0);
    return 0;
}
