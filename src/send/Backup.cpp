#include "send/Backup.h"

#include "chrome/JobLane.h"
#include "platform/DiskLook.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/JobWatch.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace quorl::Backup
{

namespace
{

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Every file of the group lies in folder under its own name as the same file (FileMatch::sameFile: same
// size and time, or same bytes when the times differ); a file that cannot be read fails the test.
bool isPresent(const QStringList &group, const QString &folder)
{
    for (const QString &file : group) {
        if (!FileMatch::sameFile(bytesOf(file), inFolder(folder, QFileInfo(file).fileName())))
            return false;
    }
    return true;
}

// A folder as the disk knows it, symlinks followed: two paths name one folder when these agree, also through
// a bind mount. None when nothing, or no folder, is there.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId &) const = default;
};

std::optional<FolderId> folderId(const QString &path)
{
    struct stat info {
    };

    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

// Inside a source: the folder or one above it, symlinks resolved, is a source.
bool insideSource(const QString &path, const QList<FolderId> &sources)
{
    QString folder = QFileInfo(path).canonicalFilePath();
    while (!folder.isEmpty()) {
        if (const auto id = folderId(folder); id && sources.contains(*id))
            return true;
        if (folder == QLatin1String("/"))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    return false;
}

// What one look at a location found: its folder, its backup folder, and whether it lies inside a source; or that
// it could not be looked at (no thread left, too many looks waiting), as a disk that does not answer.
struct Look {
    bool answered = true;
    std::optional<FolderId> id;
    std::optional<FolderId> folder;
    bool insideSource = false;
};

using LookSlot = std::shared_ptr<std::optional<Look>>;

// The looks on their way, each answered into its slot; one lock and one condition for all. Never destroyed:
// a look abandoned on a sleeping disk may answer while the process ends.
struct Looks {
    QMutex lock;
    QWaitCondition answered;
    QHash<QString, LookSlot> onTheirWay;
};

Looks &looks()
{
    static auto *s = new Looks;
    return *s;
}

// The slot of a look at path; a look with the same question still on its way is joined, else one starts among
// the lanes' disk looks, on a thread that nothing ever joins.
LookSlot lookAt(
    const DiskLooks::Remote &disks, const QString &path, const BackupPlaces &places, const QList<FolderId> &sources)
{
    QString key = path + QChar(0) + places.folderName;
    if (places.insideSources) {
        for (const FolderId &source : sources)
            key += QChar(0) + QString::number(source.device) + QLatin1Char(':') + QString::number(source.inode);
    }
    Looks &all = looks();
    QMutexLocker lock(&all.lock);
    if (const LookSlot slot = all.onTheirWay.value(key))
        return slot;
    auto slot = std::make_shared<std::optional<Look>>();
    all.onTheirWay.insert(key, slot);
    const auto answer = [slot, key](const Look &look) {
        Looks &all = looks();
        QMutexLocker lock(&all.lock);
        *slot = look;
        if (all.onTheirWay.value(key) == slot)
            all.onTheirWay.remove(key);
        all.answered.wakeAll();
    };
    // The disk looks' hold applies, as the window's looks have it: tests stand for a disk asleep with it.
    lock.unlock();
    disks.post(
        path,
        [answer, path, places, sources] {
            Look look;
            look.id = folderId(path);
            if (look.id) {
                look.folder = places.folderName.isEmpty() ? look.id : folderId(inFolder(path, places.folderName));
                look.insideSource = places.insideSources && insideSource(path, sources);
            }
            answer(look);
        },
        [answer] {
            Look none;
            none.answered = false;
            answer(none);
        });
    return slot;
}

// The holds tests make after each step of a backup's copies (setStepHold) and before each file a copy or move
// sends (setWriteHold). Never destroyed, as the looks are not: a strand left behind may ask while the process ends.
struct Holds {
    QMutex lock;
    StepHold step;
    WriteHold write;
};

Holds &holds()
{
    static auto *s = new Holds;
    return *s;
}

// How often a wait for looks asks whether the job was stopped, and how long it still waits after a stop.
constexpr int kStopPollMs = 50;
constexpr int kStopGraceMs = 200;

} // namespace

BackupCount run(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const JobWatch *cancel,
    quint64 device)
{
    return copyGroups(
        groups,
        root,
        folderName,
        lane,
        [cancel] {
            return cancel && cancel->isStopped();
        },
        device);
}

bool makeFolderBelow(const QString &root, quint64 device, const QString &relative)
{
    struct stat info {
    };

    if (::stat(QFile::encodeName(root).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || (device != 0 && quint64(info.st_dev) != device))
        return false;
    // One level at a time: a mkdir never makes the folder above it, so a location that goes away now
    // fails the next level instead of being made again.
    QString folder = root;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = inFolder(folder, part);
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(folder).isDir();
}

void takeOffTotal(JobLane *lane, qint64 bytes)
{
    if (!lane)
        return;
    lane->dropSteps();
    lane->setTotal(std::max<qint64>(0, lane->snapshot().total - bytes));
}

BackupCount copyGroups(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const std::function<bool()> &stopped,
    quint64 device,
    const FileTransfer::Step &step,
    const Keep &keep)
{
    const QString folder = inFolder(root, folderName);
    if (lane)
        lane->markStarted();
    if (!makeFolderBelow(root, device, folderName)) {
        if (lane) {
            qint64 all = 0;
            for (const QStringList &group : groups)
                all += groupBytes(group);
            lane->add(all, true);
        }
        return {0, int(groups.size())};
    }
    FileOps::removeLeftovers(folder);
    const StepHold hold = stepHold();

    BackupCount count;
    for (const QStringList &group : groups) {
        const qint64 bytes = groupBytes(group);
        if (stopped && stopped()) {
            takeOffTotal(lane, bytes);
            continue;
        }
        bool failed = false;
        QStringList placed;
        if (!isPresent(group, folder)) {
            QStringList names;
            for (const QString &file : group)
                names.append(QFileInfo(file).fileName());
            const QString suffix = FreeName::freeSuffix(names, folder);
            bool cut = false;
            // The photo and its companions first, every one tried; the sidecar only once they all arrived.
            for (const bool sidecars : {false, true}) {
                for (qsizetype i = 0; i < group.size() && !cut; ++i) {
                    if (isSidecar(group.at(i)) != sidecars || (sidecars && failed))
                        continue;
                    const QString target = inFolder(folder, FreeName::withSuffix(names.at(i), suffix));
                    const FileTransfer::Step watched = [&](qint64 bytes) {
                        if (hold)
                            hold(target);
                        if (step && !step(bytes))
                            return false;
                        if (lane)
                            lane->step(bytes);
                        return true;
                    };
                    if (FileTransfer::copyFile(bytesOf(group.at(i)), target, nullptr, watched))
                        placed.append(target);
                    else if (stopped && stopped())
                        cut = true;
                    else if (!sidecars)
                        failed = true;
                }
            }
            // A group cut short by a stop leaves nothing behind in the backup: its members that arrived would
            // read as a group there, and make the next backup of it take another suffix.
            if (cut) {
                for (const QString &target : std::as_const(placed))
                    ::unlink(QFile::encodeName(target).constData());
                takeOffTotal(lane, bytes);
                continue;
            }
        }
        // A group that arrived after the job gave this location up is taken back: the job counts nothing of it.
        if (keep && !keep(failed)) {
            for (const QString &target : std::as_const(placed))
                ::unlink(QFile::encodeName(target).constData());
            continue;
        }
        ++(failed ? count.failed : count.copied);
        if (lane)
            lane->add(bytes, failed);
    }
    return count;
}

bool isSidecar(const QString &path)
{
    return PhotoName(path).isSidecar();
}

qint64 groupBytes(const QStringList &group)
{
    qint64 bytes = 0;
    for (const QString &file : group)
        bytes += FileOps::regularFileSize(bytesOf(file)).value_or(0);
    return bytes;
}

QString bytesOf(const QString &file)
{
    if (!isSidecar(file))
        return file;
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.canonicalFilePath();
    return !target.isEmpty() && FileOps::isRegularFile(target) ? target : file;
}

QList<SendLocation> ticked(bool switchedOn, const QList<SendLocation> &locations)
{
    QList<SendLocation> active;
    if (!switchedOn)
        return active;
    QStringList paths;
    for (const SendLocation &location : locations) {
        // The same path spelled again gets no lane of its own; other ways to one folder (a symlink, a bind
        // mount) need the disk, and plan() finds them.
        const QString path = QDir::cleanPath(location.path);
        if (location.enabled && !paths.contains(path)) {
            paths.append(path);
            active.append(location);
        }
    }
    return active;
}

QList<PlannedBackup> plan(const Lanes &lanes,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    const std::function<bool()> &stopped)
{
    return plan(lanes.looks().remote(), locations, places, stopped);
}

QList<PlannedBackup> plan(const DiskLooks::Remote &disks,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    const std::function<bool()> &stopped)
{
    if (locations.isEmpty())
        return {};
    // The job's own folders: looked at here, as the job reads and writes them anyway.
    QList<FolderId> sources;
    for (const QString &source : places.sources) {
        if (const auto id = folderId(source))
            sources.append(*id);
    }
    QList<FolderId> destinations;
    for (const QString &destination : places.destinations) {
        if (const auto id = folderId(destination))
            destinations.append(*id);
    }

    QList<LookSlot> slots;
    slots.reserve(locations.size());
    for (const SendLocation &location : locations)
        slots.append(lookAt(disks, location.path, places, sources));
    QList<std::optional<Look>> found;
    {
        Looks &all = looks();
        QMutexLocker lock(&all.lock);
        const auto allAnswered = [&] {
            return std::all_of(slots.cbegin(), slots.cend(), [](const LookSlot &slot) {
                return slot->has_value();
            });
        };
        QDeadlineTimer deadline(
            places.lookSeconds ? qint64(*places.lookSeconds * 1000) : qint64(disks.limit().count()));
        bool stopSeen = false;
        while (!allAnswered() && !deadline.hasExpired()) {
            // A stop ends the wait after a moment's grace, in which disks that answer at once still do.
            if (!stopSeen && stopped && stopped()) {
                stopSeen = true;
                deadline = std::min(deadline, QDeadlineTimer(kStopGraceMs));
            }
            all.answered.wait(&all.lock, QDeadlineTimer(std::min<qint64>(kStopPollMs, deadline.remainingTime())));
        }
        for (const LookSlot &slot : slots)
            found.append(*slot);
    }

    QList<PlannedBackup> planned;
    planned.reserve(locations.size());
    QList<FolderId> seen;
    QStringList seenMissing;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const SendLocation &location = locations.at(i);
        PlannedBackup entry{location};
        if (!found.at(i) || !found.at(i)->answered) {
            entry.skip = BackupSkip::noAnswer;
            planned.append(entry);
            continue;
        }
        const Look &look = *found.at(i);
        if (!look.id) {
            const QString clean = QDir::cleanPath(location.path);
            entry.skip = seenMissing.contains(clean) ? BackupSkip::listedTwice : BackupSkip::notConnected;
            seenMissing.append(clean);
            planned.append(entry);
            continue;
        }
        entry.device = quint64(look.id->device);
        if (seen.contains(*look.id)) {
            entry.skip = BackupSkip::listedTwice;
            planned.append(entry);
            continue;
        }
        seen.append(*look.id);
        if (destinations.contains(*look.id) || (look.folder && destinations.contains(*look.folder)))
            entry.skip = BackupSkip::destination;
        else if (places.insideSources ? look.insideSource : look.folder && sources.contains(*look.folder))
            entry.skip = BackupSkip::source;
        planned.append(entry);
    }
    return planned;
}

void planBeside(const Lanes &lanes,
    const std::shared_ptr<JobWatch> &watch,
    int crew,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    Word word)
{
    watch->start(
        lanes,
        [disks = lanes.looks().remote(), locations, places, word = std::move(word)](Strand &planning) {
            const QList<PlannedBackup> planned = plan(disks, locations, places, [&planning] {
                return planning.isStopped();
            });
            for (qsizetype i = 0; i < planned.size(); ++i) {
                if (!planning.goesOn())
                    return;
                word(planning, i, planned.at(i));
            }
        },
        crew);
}

BackupCount notAnswering(JobLane *lane, BackupCount sofar)
{
    sofar.skip = BackupSkip::noAnswer;
    if (lane)
        lane->skip(gaveUpReason(sofar.copied, sofar.failed));
    return sofar;
}

QString gaveUpReason(int copied, int failed)
{
    if (copied + failed <= 0)
        return skipReason(BackupSkip::noAnswer);
    QString done = QString::number(copied) + QStringLiteral(" backed up");
    if (failed > 0)
        done += QStringLiteral(", ") + QString::number(failed) + QStringLiteral(" failed");
    return done + QStringLiteral(", then didn’t answer in time");
}

BackupPlaces transferPlaces(const QList<QStringList> &groups, const QString &destination, const QString &folderName)
{
    QSet<QString> folders;
    for (const QStringList &group : groups) {
        for (const QString &file : group)
            folders.insert(file.left(std::max<qsizetype>(1, file.lastIndexOf(QLatin1Char('/')))));
    }
    BackupPlaces places;
    places.sources = QStringList(folders.cbegin(), folders.cend());
    if (!destination.isEmpty())
        places.destinations.append(destination);
    places.folderName = folderName;
    return places;
}

StepHold setStepHold(StepHold hold)
{
    QMutexLocker lock(&holds().lock);
    std::swap(holds().step, hold);
    return hold;
}

StepHold stepHold()
{
    QMutexLocker lock(&holds().lock);
    return holds().step;
}

WriteHold setWriteHold(WriteHold hold)
{
    QMutexLocker lock(&holds().lock);
    std::swap(holds().write, hold);
    return hold;
}

WriteHold writeHold()
{
    QMutexLocker lock(&holds().lock);
    return holds().write;
}

QString stateText(BackupSkip skip)
{
    switch (skip) {
    case BackupSkip::none:
        return QStringLiteral("connected");
    case BackupSkip::notConnected:
        return QStringLiteral("not connected");
    case BackupSkip::noAnswer:
        return QStringLiteral("didn’t answer in time");
    case BackupSkip::listedTwice:
        return QStringLiteral("listed twice");
    case BackupSkip::destination:
        return QStringLiteral("the destination itself");
    case BackupSkip::source:
        return QStringLiteral("the source itself");
    }
    return {};
}

QString skipReason(BackupSkip skip)
{
    return skip == BackupSkip::none ? QString() : stateText(skip) + QStringLiteral(" — skipped");
}

QString skipText(BackupSkip skip)
{
    const QString reason = skipReason(skip);
    return reason.isEmpty() ? reason : QStringLiteral(": ") + reason;
}

} // namespace quorl::Backup
