#include "send/Transfer.h"

#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/Lanes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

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

// A member of a moving group in its new place: its entry among the outcome's files, and whether it was
// copied across filesystems (its source still waits to be removed) or renamed.
struct Placed {
    qsizetype entry = 0;
    bool copied = false;
};

// The group's members all arrived: the copies' names reach the disk before any source goes. False when the
// folder cannot be flushed.
bool flushPlaced(const QList<Placed> &placed, const QString &destination)
{
    const bool anyCopied = std::any_of(placed.cbegin(), placed.cend(), [](const Placed &file) {
        return file.copied;
    });
    return !anyCopied || FileOps::syncFolder(destination);
}

// The sources of the copied members go. A source that cannot go leaves two files, never none, and fails its
// group (false).
bool removeSources(const QList<Placed> &placed, QList<TransferredFile> &files)
{
    bool removed = true;
    for (const Placed &file : placed) {
        TransferredFile &sent = files[file.entry];
        if (file.copied && ::unlink(QFile::encodeName(sent.source).constData()) != 0 && errno != ENOENT) {
            sent.error = QString::fromLocal8Bit(std::strerror(errno));
            removed = false;
        }
    }
    return removed;
}

// A group that did not arrive whole stays where it was: renamed members go back, copies are removed, and
// none of them counts as sent. A member that cannot go back stays sent where it is (and in the undo pairs).
void takeBack(const QList<Placed> &placed, QList<TransferredFile> &files)
{
    for (const Placed &file : placed) {
        TransferredFile &sent = files[file.entry];
        const bool back = file.copied ? ::unlink(QFile::encodeName(sent.target).constData()) == 0
                                      : FileOps::renameNoReplace(sent.target, sent.source);
        if (back) {
            sent.sent = false;
            sent.error = QStringLiteral("kept with the rest of its group");
        }
    }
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
    // One release per location: when it was skipped, or when its backup ended.
    QSemaphore backupsDone;
    const int locations = int(plan.backups.size());
    outcome.backups.resize(locations);
    // Made after what its work uses, so that it waits for that work before any of it goes.
    const std::unique_ptr<WorkQueue> backupWorkers = Lanes::ownQueue(OwnedLane::transferBackups);
    // Which locations take part is decided beside the copy, never before it: each is a look at a disk that
    // may sleep, which the destination's copy does not wait for. A move waits for it below, as it waits for
    // the backups.
    if (locations > 0) {
        backupWorkers->async([&] {
            const QList<PlannedBackup> planned = Backup::plan(
                plan.backups, Backup::transferPlaces(plan.groups, plan.destination, plan.folderName), [&cancel] {
                    return cancel && cancel->value();
                });
            for (qsizetype i = 0; i < planned.size(); ++i) {
                const PlannedBackup entry = planned.at(i);
                const JobLanePtr lane = lanes.backups.value(i);
                if (!entry.takesPart()) {
                    if (lane)
                        lane->skip(Backup::skipReason(entry.skip));
                    {
                        QMutexLocker lock(&backupLock);
                        outcome.backups[i].skip = entry.skip;
                    }
                    backupsDone.release();
                    continue;
                }
                backupWorkers->async([&, i, entry, lane] {
                    const BackupCount count = Backup::run(
                        plan.groups, entry.location.path, plan.folderName, lane.get(), cancel.get(), entry.device);
                    {
                        QMutexLocker lock(&backupLock);
                        outcome.backups[i] = count;
                    }
                    backupsDone.release();
                });
            }
        });
    }

    // A move waits for its backups: each backup copies every file from its old place before anything moves.
    if (plan.move && locations > 0) {
        note(QStringLiteral("backing up before the move…"));
        backupsDone.acquire(locations);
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
        // where it stayed (a move) or an orphan rating where it did not arrive (a copy). A move takes a
        // group's sources away only once all of them arrived: a RAW+JPEG pair is never split.
        bool failed = false;
        QList<Placed> placed;
        for (const bool sidecars : {false, true}) {
            for (qsizetype i = 0; i < group.size(); ++i) {
                if (Backup::isSidecar(group.at(i)) != sidecars || (sidecars && failed))
                    continue;
                const QString target = QDir(plan.destination).filePath(FreeName::withSuffix(names.at(i), suffix));
                QString error;
                bool ok = false;
                if (plan.move && !sidecars) {
                    bool copied = false;
                    ok = FileTransfer::placeFile(group.at(i), target, &copied, &error);
                    if (ok)
                        placed.append({outcome.files.size(), copied});
                } else {
                    ok = send(group.at(i), target, plan.move, &error);
                    if (ok && !sidecars)
                        placed.append({outcome.files.size(), true});
                }
                outcome.files.append({group.at(i), target, ok, error});
                if (ok && sidecars)
                    outcome.pairs.append({group.at(i), target});
                else if (!ok && sidecars)
                    ++outcome.sidecarsLeft;
                else if (!ok)
                    failed = true;
            }
            // A group arrives whole or not at all, in a copy as in a move: a JPEG whose RAW found no room
            // would read as half a pair in the destination.
            if (!sidecars) {
                if (plan.move)
                    failed = failed || !flushPlaced(placed, plan.destination);
                if (failed)
                    takeBack(placed, outcome.files);
                else if (plan.move)
                    failed = !removeSources(placed, outcome.files);
                for (const Placed &file : std::as_const(placed)) {
                    const TransferredFile &sent = outcome.files.at(file.entry);
                    if (sent.sent)
                        outcome.pairs.append({sent.source, sent.target});
                }
            }
        }
        ++(failed ? outcome.failed : outcome.done);
        if (lanes.source)
            lanes.source->add(sizes.at(g), failed);
        lanes.target->add(sizes.at(g), failed);
        if (groupEnded)
            groupEnded(++ended);
    }

    if (!plan.move && locations > 0) {
        note(QStringLiteral("finishing backup…"));
        backupsDone.acquire(locations);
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
    // Only locations that took part make a "backed up"; each one skipped says why.
    bool tookPart = false;
    QStringList skipped;
    for (qsizetype i = 0; i < outcome.backups.size() && i < backupNames.size(); ++i) {
        const BackupSkip skip = outcome.backups.at(i).skip;
        tookPart = tookPart || skip == BackupSkip::none;
        if (const QString why = Backup::skipText(skip); !why.isEmpty())
            skipped.append(QStringLiteral(" · backup to ") + backupNames.at(i) + why);
    }
    if (tookPart) {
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
    text += skipped.join(QString());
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
