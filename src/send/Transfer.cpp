#include "send/Transfer.h"

#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/Lanes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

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

// How often the wait for the backups looks whether the job was stopped, and at the backups' signs.
constexpr int kStopPollMs = 50;

// A job's backups, shared with the threads they run on, which may outlive the job: one whose disk stopped
// answering in the middle of a write is left behind once the job is stopped, and ends whenever the disk answers
// again. From then on its outcome is no longer taken.
struct Backups {
    explicit Backups(qsizetype locations)
    {
        counts.resize(locations);
        ended.fill(false, locations);
        left.fill(false, locations);
        lastSign.fill(0, locations);
        clock.start();
    }

    QMutex lock;
    QWaitCondition changed;
    QElapsedTimer clock;
    QList<BackupCount> counts;
    QList<bool> ended;
    QList<bool> left; // given up on: the job went on without it
    QList<qint64> lastSign; // when the location's work last showed it goes on (the clock's ms)

    // The location's work goes on; false once the job went on without it.
    bool goesOn(qsizetype location)
    {
        const QMutexLocker locker(&lock);
        lastSign[location] = clock.elapsed();
        return !left.at(location);
    }

    // The location's work ended with count; a lane to skip with the count's reason (a location that takes no
    // part). Nothing is touched for a location the job went on without.
    void end(qsizetype location, const BackupCount &count, const JobLanePtr &skippedLane = {})
    {
        const QMutexLocker locker(&lock);
        if (left.at(location))
            return;
        if (skippedLane)
            skippedLane->skip(Backup::skipReason(count.skip));
        counts[location] = count;
        ended[location] = true;
        changed.wakeAll();
    }
};

// Waits until every location's backup has ended, or, once the job is stopped, was given up on
// (Backup::kStoppedQuietMs): it counts as not answering, and its lane says so. The counts.
QList<BackupCount> waitForBackups(Backups &backups, const ImportCancelFlagPtr &cancel, const QList<JobLanePtr> &lanes)
{
    QMutexLocker locker(&backups.lock);
    std::optional<qint64> stoppedAt;
    const auto waiting = [&backups] {
        for (qsizetype i = 0; i < backups.ended.size(); ++i) {
            if (!backups.ended.at(i) && !backups.left.at(i))
                return true;
        }
        return false;
    };
    while (waiting()) {
        if (!stoppedAt && cancel && cancel->value())
            stoppedAt = backups.clock.elapsed();
        if (stoppedAt) {
            const qint64 now = backups.clock.elapsed();
            for (qsizetype i = 0; i < backups.ended.size(); ++i) {
                if (backups.ended.at(i) || backups.left.at(i)
                    || !Backup::givenUp(now, *stoppedAt, backups.lastSign.at(i)))
                    continue;
                backups.left[i] = true;
                backups.counts[i] = {0, 0, BackupSkip::noAnswer};
                if (const JobLanePtr lane = lanes.value(i))
                    lane->skip(Backup::skipReason(BackupSkip::noAnswer));
            }
        }
        backups.changed.wait(&backups.lock, QDeadlineTimer(kStopPollMs));
    }
    return backups.counts;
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
    const qsizetype locations = plan.backups.size();
    const auto backups = std::make_shared<Backups>(locations);
    // Which locations take part is decided beside the copy, never before it: each is a look at a disk that
    // may sleep, which the destination's copy does not wait for. A move waits for it below, as it waits for
    // the backups. The threads hold copies of all they use: they may end after the job.
    if (locations > 0) {
        Lanes::queue(Lane::transferBackups)
            .async([backups,
                       groups = plan.groups,
                       places = Backup::transferPlaces(plan.groups, plan.destination, plan.folderName),
                       wanted = plan.backups,
                       folderName = plan.folderName,
                       lanes = lanes.backups,
                       cancel] {
                const QList<PlannedBackup> planned = Backup::plan(wanted, places, [&cancel] {
                    return cancel && cancel->value();
                });
                for (qsizetype i = 0; i < planned.size(); ++i) {
                    const PlannedBackup entry = planned.at(i);
                    const JobLanePtr lane = lanes.value(i);
                    if (!entry.takesPart()) {
                        backups->end(i, {0, 0, entry.skip}, lane);
                        continue;
                    }
                    Lanes::queue(Lane::transferBackups).async([backups, groups, folderName, cancel, i, entry, lane] {
                        const auto stopped = [&] {
                            return !backups->goesOn(i) || (cancel && cancel->value());
                        };
                        if (!backups->goesOn(i))
                            return;
                        const BackupCount count = Backup::copyGroups(groups,
                            entry.location.path,
                            folderName,
                            lane.get(),
                            stopped,
                            entry.device,
                            [&stopped](qint64) {
                                return !stopped();
                            });
                        backups->end(i, count);
                    });
                }
            });
    }

    // A move waits for its backups: each backup copies every file from its old place before anything moves.
    if (plan.move && locations > 0) {
        note(QStringLiteral("backing up before the move…"));
        outcome.backups = waitForBackups(*backups, cancel, lanes.backups);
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
        outcome.backups = waitForBackups(*backups, cancel, lanes.backups);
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
