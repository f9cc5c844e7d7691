// Copying the corpus into a destination with one backup location, the copy and its backup running in
// parallel, against `cp -r` to the two targets one after the other. Quorl's copies are flushed to the disk
// before they take their names, so the peer's time that counts for the target includes a final `sync`; the
// time of `cp -r` alone is printed too.
#include "BenchSupport.h"
#include "platform/Lanes.h"
#include "send/Transfer.h"

#include <QDirIterator>

using namespace quorl;

namespace
{

void removeAll(const QStringList &folders)
{
    for (const QString &folder : folders)
        QDir(folder).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    const QString source = corpus + QStringLiteral("/DCIM");
    QList<QStringList> groups;
    qint64 bytes = 0;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        groups.append({file});
        bytes += QFileInfo(file).size();
    }
    if (groups.isEmpty())
        return 2;
    // The targets lie on the build tree's disk, beside the corpus (never tmpfs).
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-transfer-XXXXXX"));
    const QString target = work.path() + QStringLiteral("/Archive");
    const QString backup = work.path() + QStringLiteral("/Backup");
    const QString peerA = work.path() + QStringLiteral("/cpA");
    const QString peerB = work.path() + QStringLiteral("/cpB");
    const int runs = 3;
    std::printf("copy with one backup: %lld files, %.0f MB, best of %d interleaved rounds\n",
        qlonglong(groups.size()),
        bytes / 1e6,
        runs);

    bench::Rounds rounds;
    auto clean = [&] {
        removeAll({target, backup, peerA, peerB});
        QDir().mkpath(target);
        QDir().mkpath(backup);
        bench::runProcesses(QStringLiteral("sync"), {{}}, 1);
    };
    rounds.add(QStringLiteral("quorl"), clean, [&] {
        TransferPlan plan{groups, target, false, {SendLocation::forFolder(backup)}, QStringLiteral("DCIM")};
        TransferLanes lanes{std::make_shared<JobLane>(QStringLiteral("DCIM"), QString(), QStringLiteral("folder")),
            std::make_shared<JobLane>(QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive")),
            {std::make_shared<JobLane>(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"))}};
        const TransferOutcome outcome =
            runTransfer(Lanes(), plan, lanes, std::make_shared<JobWatch>(), [](const QString &) {});
        if (outcome.failed > 0 || outcome.backupFailures() > 0)
            std::fprintf(stderr, "quorl: %d failed, %d backup failed\n", outcome.failed, outcome.backupFailures());
    });
    rounds.add(QStringLiteral("cp+sync"), clean, [&] {
        bench::runProcesses(QStringLiteral("cp"), {{QStringLiteral("-r"), source, peerA}}, 1);
        bench::runProcesses(QStringLiteral("cp"), {{QStringLiteral("-r"), source, peerB}}, 1);
        bench::runProcesses(QStringLiteral("sync"), {{}}, 1);
    });
    rounds.add(QStringLiteral("cp"), clean, [&] {
        bench::runProcesses(QStringLiteral("cp"), {{QStringLiteral("-r"), source, peerA}}, 1);
        bench::runProcesses(QStringLiteral("cp"), {{QStringLiteral("-r"), source, peerB}}, 1);
    });
    rounds.run(runs);
    clean();

    const int files = int(groups.size());
    bench::report("copy + backup in parallel (flushed)",
        rounds.best(QStringLiteral("quorl")),
        "cp -r twice, then sync",
        rounds.best(QStringLiteral("cp+sync")),
        files,
        1.0);
    bench::report("copy + backup in parallel (flushed)",
        rounds.best(QStringLiteral("quorl")),
        "cp -r twice (not flushed)",
        rounds.best(QStringLiteral("cp")),
        files,
        0);
    return 0;
}
