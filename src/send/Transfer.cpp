#include "send/Transfer.h"

#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quorl
{

namespace
{

QString lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// Copies or moves one file of a group. A sidecar kept as a symlink travels as the file it points to (the
// rating is what the user sends; a link would point nowhere on another disk, or from another folder): its
// bytes are copied, and a move then removes the link, never the file it points to.
bool send(const QString &file, const QString &target, bool move, QString *error)
{
    const QString bytes = Backup::bytesOf(file);
    if (bytes == file)
        return move ? FileTransfer::moveFile(file, target, error) : FileTransfer::copyFile(file, target, error);
    if (!FileTransfer::copyFile(bytes, target, error))
        return false;
    if (move && ::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(QFile::encodeName(target).constData());
        return false;
    }
    return true;
}

} // namespace

TransferOutcome runTransfer(const TransferPlan &plan,
    const TransferLanes &lanes,
    const ImportCancelFlagPtr &cancel,
    const std::function<void(const QString &note)> &note,
    const std::function<void(int groups)> &groupEnded)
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

    // What copies cut short left in the destination goes before this job adds its own temporaries; those of
    // another job running into the same folder are held by it and stay.
    FileOps::removeLeftovers(plan.destination);

    TransferOutcome outcome;
    QMutex backupLock;
    QSemaphore backupsDone;
    const qsizetype backupCount = plan.backups.size();
    outcome.backups.resize(backupCount);
    qsizetype started = 0;
    for (qsizetype i = 0; i < backupCount; ++i) {
        const SendLocation location = plan.backups.at(i);
        const JobLanePtr lane = lanes.backups.value(i);
        // A location that is the destination, or whose backup folder is, would copy every file onto the
        // job's own copies: it is skipped for this job, and the report says so.
        if (FileOps::sameDirectory(location.path, plan.destination)
            || FileOps::sameDirectory(QDir(location.path).filePath(plan.folderName), plan.destination)) {
            outcome.backups[i].isDestination = true;
            if (lane)
                lane->setTotal(0);
            continue;
        }
        ++started;
        Dispatch::utility().async([&, i, location, lane] {
            const BackupCount count =
                Backup::run(plan.groups, location.path, plan.folderName, lane.get(), cancel.get());
            {
                QMutexLocker lock(&backupLock);
                outcome.backups[i] = count;
            }
            backupsDone.release();
        });
    }

    // A move waits for its backups: each backup copies every file from its old place before anything moves.
    if (plan.move && started > 0) {
        note(QStringLiteral("backing up before the move…"));
        backupsDone.acquire(int(started));
        note(QString());
    }

    if (lanes.source)
        lanes.source->markStarted();
    lanes.target->markStarted();
    int ended = 0;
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
        // The photo and its companions first, every one of them tried; the sidecar last, and only when they
        // all went: a rating belongs to its photo, and one sent without it would leave the photo unrated
        // where it stayed (a move) or an orphan rating where it did not arrive (a copy).
        bool failed = false;
        for (const bool sidecars : {false, true}) {
            for (qsizetype i = 0; i < group.size(); ++i) {
                if (Backup::isSidecar(group.at(i)) != sidecars || (sidecars && failed))
                    continue;
                const QString target = QDir(plan.destination).filePath(FreeName::withSuffix(names.at(i), suffix));
                QString error;
                const bool ok = send(group.at(i), target, plan.move, &error);
                outcome.files.append({group.at(i), target, ok, error});
                if (ok)
                    outcome.pairs.append({group.at(i), target});
                else if (sidecars)
                    ++outcome.sidecarsLeft;
                else
                    failed = true;
            }
        }
        ++(failed ? outcome.failed : outcome.done);
        if (lanes.source)
            lanes.source->add(sizes.at(g), failed);
        lanes.target->add(sizes.at(g), failed);
        if (groupEnded)
            groupEnded(++ended);
    }

    if (!plan.move && started > 0) {
        note(QStringLiteral("finishing backup…"));
        backupsDone.acquire(int(started));
    }
    outcome.stopped = cancel && cancel->value();
    return outcome;
}

int TransferOutcome::backupFailures() const
{
    int failed = 0;
    for (const BackupCount &count : backups)
        failed += count.failed;
    return failed;
}

QString counted(int count, const QString &what)
{
    return count == 1 ? what : what + QLatin1Char('s');
}

QString transferReport(const TransferOutcome &outcome,
    bool move,
    const QString &what,
    const QString &destination,
    const QStringList &backupNames)
{
    const QString verb = move ? QStringLiteral("Moved") : QStringLiteral("Copied");
    QString text;
    if (outcome.failed > 0)
        text = verb + QLatin1Char(' ') + QString::number(outcome.done) + QStringLiteral(", ")
            + QString::number(outcome.failed) + QStringLiteral(" failed");
    else
        text = verb + QLatin1Char(' ') + QString::number(outcome.done) + QLatin1Char(' ') + counted(outcome.done, what)
            + QStringLiteral(" to ") + lastComponent(destination);
    if (outcome.sidecarsLeft > 0)
        text += QStringLiteral(" · ") + QString::number(outcome.sidecarsLeft) + QLatin1Char(' ')
            + counted(outcome.sidecarsLeft, QStringLiteral("rating file")) + QStringLiteral(" stayed behind");
    QStringList skipped;
    for (qsizetype i = 0; i < outcome.backups.size() && i < backupNames.size(); ++i) {
        if (outcome.backups.at(i).isDestination)
            skipped.append(backupNames.at(i));
    }
    if (backupNames.size() > skipped.size()) {
        QStringList failing;
        for (qsizetype i = 0; i < outcome.backups.size() && i < backupNames.size(); ++i) {
            if (outcome.backups.at(i).failed > 0)
                failing.append(backupNames.at(i));
        }
        const QString failed = QString::number(outcome.backupFailures()) + QStringLiteral(" failed");
        if (failing.isEmpty())
            text += QStringLiteral(" · backed up");
        else if (failing.size() == 1)
            text += QStringLiteral(" · backup to ") + failing.first() + QStringLiteral(": ") + failed;
        else
            text += QStringLiteral(" · backup: ") + failed + QStringLiteral(" in ") + QString::number(failing.size())
                + QStringLiteral(" locations");
    }
    for (const QString &name : std::as_const(skipped))
        text += QStringLiteral(" · backup to ") + name + QStringLiteral(": the destination itself — skipped");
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
