// Flushing a batch of atomic writes on a FUSE mount, where a flush of the whole file system promises nothing
// and each temporary is flushed on its own (the sidecars of a whole folder rated at once, finished as the
// session ends): FileOps::AtomicWriteBatch against the same system calls made in a plain loop, one flush after
// another, and with the flushes side by side on 2, 4 and 8 threads, in interleaved rounds of the same run.
// Two mounts of a folder of the build tree through bindfs: its daemon serving one request at a time (its
// default) and serving several at once (--multithreaded, as network shares do).
//
//   bench_batch_flush [ROUNDS] [FOLDER]   ROUNDS: 24 by default; FOLDER: measure there too (an NFS or SMB
//                                         mount, say) besides the FUSE mounts
// Skips a mount it cannot make (no bindfs, no /dev/fuse, no permission) and says why.
#include "BenchSupport.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

using namespace quorl;

namespace
{

// Writes per batch, as the sidecar writer commits them.
constexpr int kPerBatch = 256;

// The batch ahead of the peers: it is to be as fast as the fastest of them, less what its locks cost.
constexpr double kTarget = 0.9;

QStringList targets(const QString &folder, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(folder + QStringLiteral("/IMG_%1.xmp").arg(i, 6, 10, QLatin1Char('0')));
    return files;
}

QByteArray contents(int round)
{
    return QByteArray(600, char('a' + round % 26));
}

// The batch as the sidecar writer uses it.
bool batchWrite(const QStringList &files, int round)
{
    bool ok = true;
    for (qsizetype first = 0; first < files.size(); first += kPerBatch) {
        FileOps::AtomicWriteBatch batch;
        for (qsizetype i = first; i < std::min(files.size(), first + kPerBatch); ++i)
            ok = batch.stage(files[i], contents(round)) && ok;
        for (const FileOps::AtomicWriteBatch::Committed committed : batch.commit())
            ok = ok && committed == FileOps::AtomicWriteBatch::Committed::flushed;
    }
    return ok;
}

// The floor: each temporary created as the batch makes it (the target's permissions looked up, the new file
// locked and checked to be the one named), written, flushed on `threads` threads side by side (1: one after
// another), renamed into place, and the folder flushed, per batch.
bool plainWrite(const QStringList &files, int round, int threads)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(files.value(0)).absolutePath());
    const QByteArray text = contents(round);
    for (qsizetype first = 0; first < files.size(); first += kPerBatch) {
        std::vector<int> open;
        std::vector<QByteArray> names;
        for (qsizetype i = first; i < std::min(files.size(), first + kPerBatch); ++i) {
            names.push_back(QFile::encodeName(files[i]));
            const QByteArray temp = names.back() + ".floor";

            struct stat target {
            };

            struct stat opened {
            };

            ::stat(names.back().constData(), &target);
            const int fd = ::open(temp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, target.st_mode & 07777);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0
                || ::stat(temp.constData(), &opened) != 0
                || ::write(fd, text.constData(), size_t(text.size())) != text.size())
                return false;
            open.push_back(fd);
        }
        std::atomic<size_t> next = 0;
        std::atomic<bool> flushed = true;
        const auto flushSome = [&] {
            for (size_t n; (n = next++) < open.size();) {
                if (::fsync(open[n]) != 0)
                    flushed = false;
            }
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(flushSome);
        flushSome();
        for (std::thread &helper : helpers)
            helper.join();
        for (size_t i = 0; i < open.size(); ++i) {
            if (::rename((names[i] + ".floor").constData(), names[i].constData()) != 0)
                return false;
            ::close(open[i]);
        }
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0 || !flushed)
            return false;
        ::close(dir);
    }
    return true;
}

// Each contestant writes one batch per round, the rounds interleaved, so that the disk's busy moments (other
// processes' flushes share the journal) fall on all of them alike; each keeps its fastest round.
void measure(const QString &what, const QString &folder, int rounds)
{
    QDir().mkpath(folder);
    const QStringList files = targets(folder, kPerBatch);
    std::printf("-- %s (%d rounds of %d files)\n", qPrintable(what), rounds, kPerBatch);
    bool ok = plainWrite(files, 0, 1); // every target exists: each round replaces them, as a new rating does
    int round = 0;
    bench::Rounds contest;
    contest.add(QStringLiteral("batch"), nullptr, [&] {
        ok = batchWrite(files, ++round) && ok;
    });
    const QList<int> widths{1, 2, 4, 8};
    for (int threads : widths) {
        contest.add(QStringLiteral("loop %1").arg(threads), nullptr, [&, threads] {
            ok = plainWrite(files, ++round, threads) && ok;
        });
    }
    contest.run(rounds);
    if (!ok) {
        std::printf("   a write failed: no figures\n");
        return;
    }
    const double batch = contest.best(QStringLiteral("batch"));
    double fastest = 1e300;
    for (int threads : widths) {
        const double ms = contest.best(QStringLiteral("loop %1").arg(threads));
        fastest = std::min(fastest, ms);
        const QByteArray peer = threads == 1 ? QByteArray("plain loop, one flush at a time")
                                             : "flushes side by side, " + QByteArray::number(threads) + " threads";
        bench::report("AtomicWriteBatch::commit", batch, peer.constData(), ms, kPerBatch, 0);
    }
    bench::report("AtomicWriteBatch::commit", batch, "the fastest of those", fastest, kPerBatch, kTarget);
}

// A mount of source at mountPoint through bindfs, undone when it goes; isValid() false, and why() says
// why, when it cannot be made.
class BindMount
{
public:
    BindMount(const QString &source, const QString &mountPoint, const QStringList &options)
        : m_mountPoint(mountPoint)
    {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty()) {
            m_why = QStringLiteral("bindfs is not installed");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            m_why = QStringLiteral("no /dev/fuse");
            return;
        }
        QDir().mkpath(source);
        QDir().mkpath(mountPoint);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(bindfs, options + QStringList{source, mountPoint});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            m_why = QStringLiteral("bindfs failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
            return;
        }
        m_mounted = true;

        struct statfs fs {
        };

        constexpr unsigned long kFuseMagic = 0x65735546;
        if (::statfs(QFile::encodeName(mountPoint).constData(), &fs) != 0
            || static_cast<unsigned long>(fs.f_type) != kFuseMagic)
            m_why = QStringLiteral("the mount is no FUSE mount");
    }

    ~BindMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mountPoint});
    }

    bool isValid() const { return m_mounted && m_why.isEmpty(); }

    const QString &why() const { return m_why; }

private:
    QString m_mountPoint;
    QString m_why;
    bool m_mounted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    // In the working folder (the build tree: a real disk, not tmpfs).
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-batch-flush-XXXXXX"));

    const struct {
        const char *what;
        QStringList options;
    } mounts[] = {
        {"FUSE (bindfs), a daemon serving one request at a time", {}},
        {"FUSE (bindfs --multithreaded), a daemon serving several at once", {QStringLiteral("--multithreaded")}},
    };

    int n = 0;
    for (const auto &mount : mounts) {
        const QString source = work.filePath(QStringLiteral("source-%1").arg(n));
        const QString mountPoint = work.filePath(QStringLiteral("mount-%1").arg(n++));
        BindMount bind(source, mountPoint, mount.options);
        if (!bind.isValid()) {
            std::printf("-- %s: skipped, %s\n", mount.what, qPrintable(bind.why()));
            continue;
        }
        measure(QString::fromUtf8(mount.what), mountPoint + QStringLiteral("/photos"), rounds);
    }
    if (argc > 2) {
        QTemporaryDir there(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench-batch-flush-XXXXXX"));
        measure(QString::fromLocal8Bit(argv[2]), there.filePath(QStringLiteral("photos")), rounds);
    }
    return 0;
}
