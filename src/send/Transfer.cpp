#include "send/Transfer.h"

#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/JobWatch.h"
#include "platform/Lanes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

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

// Copies or moves one file of a group. A sidecar kept as a symlink travels as the file it points to (the
// rating is what the user sends; a link would point nowhere on another disk, or from another folder): its
// bytes are copied, and a move then removes the link, never the file it points to.
bool send(const QString &file, const QString &target, bool move, QString *error, const FileTransfer::Step &step)
{
    const QString bytes = Backup::bytesOf(file);
    if (bytes == file && move)
        return FileTransfer::moveFile(file, target, error);
    if (!FileTransfer::copyFile(bytes, target, error, step))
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

// What one group's strand did.
struct GroupOutcome {
    bool failed = false;
    bool nameNotText = false;
    int sidecarsLeft = 0;
    QList<FilePair> pairs;
    QList<TransferredFile> files;
};

// Sends one group into the destination under one free suffix, on its strand. The photo and its companions first,
// every one of them tried; the sidecar last, and only when they all went: a rating belongs to its photo, and one
// sent without it would leave the photo unrated where it stayed (a move) or an orphan rating where it did not
// arrive (a copy). A move takes a group's sources away only once all of them arrived: a RAW+JPEG pair is never
// split. A group the job gave up on (its disk stopped answering after a stop) counts nowhere: it takes back what
// it placed whenever the disk answers again, unless a move's sources already went: the group then stays moved,
// whole, with its sidecar, and what it was at that point is in committed, for the job to count.
GroupOutcome sendGroup(const QStringList &group,
    const QString &destination,
    bool move,
    Strand &strand,
    std::optional<GroupOutcome> &committed,
    const TransferLanes &lanes)
{
    GroupOutcome outcome;
    strand.writesInto(destination);
    const Backup::WriteHold hold = Backup::writeHold();
    // Each step of a file shows on the lanes as it reaches the disk: a large file moves the cards while it is
    // written, and a disk that stopped answering moves them no more.
    const FileTransfer::Step step = [&strand, &lanes](qint64 bytes) {
        if (!strand.goesOn())
            return false;
        for (const JobLanePtr &lane : {lanes.source, lanes.target})
            if (lane)
                lane->step(bytes);
        return true;
    };
    QStringList names;
    for (const QString &file : group)
        names.append(QFileInfo(file).fileName());
    const QString suffix = FreeName::freeSuffix(names, destination);
    QList<Placed> placed;
    QList<Placed> sidecars;
    for (const bool sidecarPass : {false, true}) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (Backup::isSidecar(group.at(i)) != sidecarPass || (sidecarPass && outcome.failed))
                continue;
            // Past a group's point of no return (a move's sources gone) its sidecar still follows.
            if ((!sidecarPass || !move) && !strand.goesOn())
                break;
            const QString target = QDir(destination).filePath(FreeName::withSuffix(names.at(i), suffix));
            if (hold)
                hold(target);
            QString error;
            bool ok = false;
            if (move && !sidecarPass) {
                bool copied = false;
                ok = FileTransfer::placeFile(group.at(i), target, &copied, &error);
                if (ok)
                    placed.append({outcome.files.size(), copied});
            } else {
                ok = send(group.at(i), target, move, &error, move ? FileTransfer::Step() : step);
                if (ok)
                    (sidecarPass ? sidecars : placed).append({outcome.files.size(), true});
            }
            outcome.files.append({group.at(i), target, ok, error});
            if (ok && sidecarPass)
                outcome.pairs.append({group.at(i), target});
            else if (!ok && sidecarPass)
                ++outcome.sidecarsLeft;
            else if (!ok) {
                outcome.failed = true;
                // No write takes such a name: the report says why, as the count alone cannot.
                outcome.nameNotText = outcome.nameNotText || FileOps::isUndecodedName(group.at(i));
            }
        }
        if (sidecarPass)
            break;
        // A group arrives whole or not at all, in a copy as in a move: a JPEG whose RAW found no room would
        // read as half a pair in the destination. Nor does one the job gave up on.
        if (!strand.goesOn()) {
            takeBack(placed, outcome.files);
            return outcome;
        }
        if (move)
            outcome.failed = outcome.failed || !flushPlaced(placed, destination);
        if (outcome.failed) {
            takeBack(placed, outcome.files);
        } else if (move) {
            // The point of no return, passed under the job's watch: a group the job gave up on just before goes
            // back; one past it counts as moved even if the job gives up on it while its sidecar waits on the disk.
            GroupOutcome moved = outcome;
            for (const Placed &file : std::as_const(placed))
                moved.pairs.append({moved.files.at(file.entry).source, moved.files.at(file.entry).target});
            // Its sidecar follows, whenever its disk answers: the undo takes it back with the photo.
            for (qsizetype i = 0; i < group.size(); ++i) {
                if (Backup::isSidecar(group.at(i)))
                    moved.pairs.append(
                        {group.at(i), QDir(destination).filePath(FreeName::withSuffix(names.at(i), suffix))});
            }
            if (!strand.hand([&] {
                    committed = std::move(moved);
                })) {
                takeBack(placed, outcome.files);
                return outcome;
            }
            outcome.failed = !removeSources(placed, outcome.files);
        }
        for (const Placed &file : std::as_const(placed)) {
            const TransferredFile &sent = outcome.files.at(file.entry);
            if (sent.sent)
                outcome.pairs.append({sent.source, sent.target});
        }
    }
    // A copy given up on meanwhile leaves nothing the job did not count.
    if (!move && !strand.goesOn()) {
        takeBack(placed, outcome.files);
        takeBack(sidecars, outcome.files);
    }
    return outcome;
}

// A job's backups: what each location's strand handed back, under the watch's lock (Strand::hand), so that a
// location the job gave up on changes nothing once it wakes.
struct Backups {
    explicit Backups(qsizetype locations)
    {
        counts.resize(locations);
        ended.fill(false, locations);
    }

    QList<BackupCount> counts;
    QList<bool> ended;
};

// Plans the backups and starts one strand per location taking part, all in one crew of the job's strands: the
// plan's looks at disks that may sleep run beside the copy, never before it. The strands hold copies of all
// they use: they may end after the job.
int startBackups(const Lanes &threads,
    const JobWatchPtr &watch,
    const TransferPlan &plan,
    const QList<JobLanePtr> &lanes,
    const std::shared_ptr<Backups> &backups)
{
    const int crew = watch->newCrew();
    Backup::planBeside(threads,
        watch,
        crew,
        plan.backups,
        Backup::transferPlaces(plan.groups, plan.destination, plan.folderName),
        [watch, backups, crew, groups = plan.groups, folderName = plan.folderName, lanes](
            Strand &planning, qsizetype i, const PlannedBackup &entry) {
            const JobLanePtr lane = lanes.value(i);
            if (!entry.takesPart()) {
                planning.hand([&] {
                    if (lane)
                        lane->skip(Backup::skipReason(entry.skip));
                    backups->counts[i] = {0, 0, entry.skip};
                    backups->ended[i] = true;
                });
                return;
            }
            watch->startBeside(
                [backups, groups, folderName, i, entry, lane](Strand &strand) {
                    strand.writesInto(QDir(entry.location.path).filePath(folderName));
                    const auto stopped = [&strand] {
                        return !strand.goesOn() || strand.isStopped();
                    };
                    // Each group counts as it ends: a location given up on later keeps what it backed up.
                    const auto keep = [&strand, &backups, i](bool failed) {
                        return strand.hand([&] {
                            ++(failed ? backups->counts[i].failed : backups->counts[i].copied);
                        });
                    };
                    const BackupCount count = Backup::copyGroups(
                        groups,
                        entry.location.path,
                        folderName,
                        lane.get(),
                        stopped,
                        entry.device,
                        [&stopped](qint64) {
                            return !stopped();
                        },
                        keep);
                    strand.hand([&] {
                        backups->counts[i] = count;
                        backups->ended[i] = true;
                    });
                },
                crew);
        });
    return crew;
}

// Waits for the backups' crew; a location given up on (a disk that stopped answering, once the job is stopped)
// counts as not answering, and its lane says so. The counts.
QList<BackupCount> waitForBackups(
    const JobWatchPtr &watch, int crew, const Backups &backups, const QList<JobLanePtr> &lanes)
{
    watch->wait(crew);
    QList<BackupCount> counts = backups.counts;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        if (!backups.ended.at(i))
            counts[i] = Backup::notAnswering(lanes.value(i).get(), counts.at(i));
    }
    return counts;
}

} // namespace

TransferOutcome runTransfer(const Lanes &threads,
    const TransferPlan &plan,
    const TransferLanes &lanes,
    const JobWatchPtr &cancel,
    const std::function<void(const QString &note)> &note,
    const std::function<void(int groups)> &groupEnded)
{
    const JobWatchPtr watch = cancel ? cancel : std::make_shared<JobWatch>();
    TransferOutcome outcome;
    const qsizetype locations = plan.backups.size();
    const auto backups = std::make_shared<Backups>(locations);

    // The sizes are read from the sources, and what copies cut short left in the destination goes before this
    // job adds its own temporaries (those of another job running into the same folder are held by it and stay):
    // both may wait on a disk that sleeps.
    struct Measured {
        QList<QStringList> groups;
        QList<qint64> sizes;
    };

    const std::optional<Measured> measured =
        watch->run<Measured>(threads, [groups = plan.groups, destination = plan.destination](Strand &) {
            Measured measured{withSidecars(groups), {}};
            for (const QStringList &group : std::as_const(measured.groups))
                measured.sizes.append(Backup::groupBytes(group));
            FileOps::removeLeftovers(destination);
            return measured;
        });
    if (!measured) {
        for (qsizetype i = 0; i < locations; ++i)
            outcome.backups.append(Backup::notAnswering(lanes.backups.value(i).get()));
        outcome.stopped = true;
        return outcome;
    }
    TransferPlan sent = plan;
    sent.groups = measured->groups;
    const QList<qint64> &sizes = measured->sizes;
    qint64 total = 0;
    for (const qint64 size : sizes)
        total += size;
    for (const JobLanePtr &lane : {lanes.source, lanes.target})
        if (lane)
            lane->setTotal(total);
    for (const JobLanePtr &lane : lanes.backups)
        lane->setTotal(total);

    const int crew = locations > 0 ? startBackups(threads, watch, sent, lanes.backups, backups) : 0;
    // A move waits for its backups: each backup copies every file from its old place before anything moves.
    if (plan.move && locations > 0) {
        note(QStringLiteral("backing up before the move…"));
        outcome.backups = waitForBackups(watch, crew, *backups, lanes.backups);
        note(QString());
    }

    if (lanes.source)
        lanes.source->markStarted();
    lanes.target->markStarted();
    int ended = 0;
    for (qsizetype g = 0; g < sent.groups.size(); ++g) {
        const qint64 size = sizes.at(g);
        const auto committed = std::make_shared<std::optional<GroupOutcome>>();
        std::optional<GroupOutcome> group = watch->isStopped()
            ? std::nullopt
            : watch->run<GroupOutcome>(threads,
                [group = sent.groups.at(g), destination = sent.destination, move = sent.move, committed, lanes](
                    Strand &strand) {
                    return sendGroup(group, destination, move, strand, *committed, lanes);
                });
        // Given up on past a move's point of no return: its strand hands nothing more (run() took the watch's lock
        // after the give-up), and the group counts as what it was then.
        if (!group)
            group = *committed;
        // Skipped after a stop, or given up on while the destination did not answer: it counts nowhere.
        if (!group) {
            Backup::takeOffTotal(lanes.source.get(), size);
            Backup::takeOffTotal(lanes.target.get(), size);
            continue;
        }
        outcome.files += group->files;
        outcome.pairs += group->pairs;
        outcome.sidecarsLeft += group->sidecarsLeft;
        outcome.nameNotText = outcome.nameNotText || (group->failed && group->nameNotText);
        ++(group->failed ? outcome.failed : outcome.done);
        if (lanes.source)
            lanes.source->add(size, group->failed);
        lanes.target->add(size, group->failed);
        if (groupEnded)
            groupEnded(++ended);
    }

    if (!plan.move && locations > 0) {
        note(QStringLiteral("finishing backup…"));
        outcome.backups = waitForBackups(watch, crew, *backups, lanes.backups);
    }
    outcome.stopped = watch->isStopped();
    return outcome;
}

QList<QStringList> withSidecars(QList<QStringList> groups)
{
    for (QStringList &group : groups) {
        const QString sidecar = RatingStore::sidecarPath(group.constFirst());
        if (!group.contains(sidecar) && FileOps::entryExists(sidecar))
            group.append(sidecar);
    }
    return groups;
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
            + QString::number(outcome.failed) + QStringLiteral(" failed")
            + (outcome.nameNotText ? QStringLiteral(": the name isn’t valid text") : QString());
    else
        text = verb + QLatin1Char(' ') + QString::number(outcome.done) + QLatin1Char(' ') + counted(outcome.done, what)
            + QStringLiteral(" to ") + FileOps::lastComponent(destination);
    if (outcome.sidecarsLeft > 0)
        text += QStringLiteral(" · ") + QString::number(outcome.sidecarsLeft) + QLatin1Char(' ')
            + counted(outcome.sidecarsLeft, QStringLiteral("rating file")) + QStringLiteral(" stayed behind");
    // Only locations that took part make a "backed up"; each one skipped says why.
    bool tookPart = false;
    QStringList skipped;
    for (qsizetype i = 0; i < outcome.backups.size() && i < backupNames.size(); ++i) {
        tookPart = tookPart || outcome.backups.at(i).tookPart();
        const BackupCount &count = outcome.backups.at(i);
        if (count.skip == BackupSkip::noAnswer && count.copied + count.failed > 0)
            skipped.append(QStringLiteral(" · backup to ") + backupNames.at(i) + QStringLiteral(": ")
                + Backup::gaveUpReason(count.copied, count.failed));
        else if (const QString why = Backup::skipText(count.skip); !why.isEmpty())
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
