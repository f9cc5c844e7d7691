#include "send/Transfer.h"

#include "platform/Dispatch.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>

namespace quorl
{

namespace
{

QString lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace

TransferOutcome runTransfer(const TransferPlan &plan,
    const TransferLanes &lanes,
    const ImportCancelFlagPtr &cancel,
    const std::function<void(const QString &note)> &note)
{
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QStringList &group : plan.groups) {
        sizes.append(Backup::groupBytes(group));
        total += sizes.last();
    }
    for (const JobLanePtr &lane : {lanes.source, lanes.target})
        if (lane)
            lane->setTotal(total);
    for (const JobLanePtr &lane : lanes.backups)
        lane->setTotal(total);

    TransferOutcome outcome;
    QMutex backupLock;
    QSemaphore backupsDone;
    const qsizetype backupCount = plan.backups.size();
    for (qsizetype i = 0; i < backupCount; ++i) {
        const SendLocation location = plan.backups.at(i);
        const JobLanePtr lane = lanes.backups.value(i);
        Dispatch::utility().async([&, location, lane] {
            const BackupCount count =
                Backup::run(plan.groups, location.path, plan.folderName, lane.get(), cancel.get());
            {
                QMutexLocker lock(&backupLock);
                outcome.backup.copied += count.copied;
                outcome.backup.failed += count.failed;
            }
            backupsDone.release();
        });
    }

    // A move waits for its backups: each backup copies every file from its old place before anything moves.
    if (plan.move && backupCount > 0) {
        note(QStringLiteral("backing up before the move…"));
        backupsDone.acquire(int(backupCount));
        note(QString());
    }

    if (lanes.source)
        lanes.source->markStarted();
    lanes.target->markStarted();
    for (qsizetype g = 0; g < plan.groups.size(); ++g) {
        const QStringList &group = plan.groups.at(g);
        if (cancel && cancel->value()) {
            Backup::takeOffTotal(lanes.source.get(), sizes.at(g));
            Backup::takeOffTotal(lanes.target.get(), sizes.at(g));
            continue;
        }
        QStringList names;
        for (const QString &file : group)
            names.append(QFileInfo(file).fileName());
        const QString suffix = FreeName::freeSuffix(names, plan.destination);
        bool failed = false;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const QString target = QDir(plan.destination).filePath(FreeName::withSuffix(names.at(i), suffix));
            const bool ok =
                plan.move ? FileTransfer::moveFile(group.at(i), target) : FileTransfer::copyFile(group.at(i), target);
            if (ok)
                outcome.pairs.append({group.at(i), target});
            else if (!Backup::isSidecar(group.at(i)))
                failed = true;
        }
        ++(failed ? outcome.failed : outcome.done);
        if (lanes.source)
            lanes.source->add(sizes.at(g), failed);
        lanes.target->add(sizes.at(g), failed);
    }

    if (!plan.move && backupCount > 0) {
        note(QStringLiteral("finishing backup…"));
        backupsDone.acquire(int(backupCount));
    }
    outcome.stopped = cancel && cancel->value();
    return outcome;
}

QString counted(int count, const QString &what)
{
    return count == 1 ? what : what + QLatin1Char('s');
}

QString transferReport(
    const TransferOutcome &outcome, bool move, const QString &what, const QString &destination, bool withBackups)
{
    const QString verb = move ? QStringLiteral("Moved") : QStringLiteral("Copied");
    QString text;
    if (outcome.failed > 0)
        text = verb + QLatin1Char(' ') + QString::number(outcome.done) + QStringLiteral(", ")
            + QString::number(outcome.failed) + QStringLiteral(" failed");
    else
        text = verb + QLatin1Char(' ') + QString::number(outcome.done) + QLatin1Char(' ') + counted(outcome.done, what)
            + QStringLiteral(" to ") + lastComponent(destination);
    if (withBackups) {
        if (outcome.backup.failed > 0)
            text += QStringLiteral(" · backup: ") + QString::number(outcome.backup.failed) + QStringLiteral(" failed");
        else
            text += QStringLiteral(" · backed up");
    }
    if (outcome.stopped)
        text += QStringLiteral(" · stopped");
    return text;
}

QString tildePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(path);
    if (clean == home)
        return QStringLiteral("~");
    if (clean.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + clean.mid(home.size());
    return clean;
}

} // namespace quorl
