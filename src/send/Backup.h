#pragma once

// What the copy, move and backup workers share.

#include "platform/DiskLook.h"
#include "platform/FileTransfer.h"
#include "platform/Lanes.h"
#include "send/SendLocation.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class JobWatch;
class JobLane;
class JobWatch;
class Strand;

// Why a backup location takes no part in a job. Every reason is told to the user: a location that cannot hold
// a second copy must never read as backed up.
enum class BackupSkip {
    none,
    notConnected, // its folder is missing (an unmounted volume)
    noAnswer, // its disk did not answer a look in time (a sleeping share, a stopped FUSE daemon)
    listedTwice, // the same folder as a location before it (another spelling, a symlink, a bind mount)
    destination, // the location or its backup folder is the job's destination (for an import: the library)
    source, // its backup folder is where the files come from (an import: anywhere on its source)
};

// What decides, besides the locations themselves, which of them take part in a job.
struct BackupPlaces {
    QStringList sources; // the folders the files come from
    bool insideSources = false; // nothing may be written anywhere inside a source (a card is only ever read)
    QStringList destinations; // the job's own target folders
    QString folderName; // the backup folder inside each location; empty: the location's folder itself
    // how long a look at one location may take before it counts as not answering; none: the disk looks' limit, the
    // one every look at a disk that may sleep has, whichever job or view asks
    std::optional<double> lookSeconds = std::nullopt;
};

// One location of a job, in list order, and whether it takes part.
struct PlannedBackup {
    SendLocation location;
    BackupSkip skip = BackupSkip::none;
    // The device the location's folder was found on: its backup folder is made only while the location is
    // still there, on that device (a bare mount point after an unplug lies on another one).
    quint64 device = 0;

    bool takesPart() const { return skip == BackupSkip::none; }

    bool operator==(const PlannedBackup &) const = default;
};

// Groups, not files: a group found already present counts as copied; skipped groups count nowhere.
struct BackupCount {
    int copied = 0;
    int failed = 0;
    BackupSkip skip = BackupSkip::none; // the location took no part, for this reason

    // The location took part and handled a group: one whose job was stopped before its first group backed up
    // nothing, and must not read as backed up.
    bool tookPart() const { return skip == BackupSkip::none && copied + failed > 0; }

    bool operator==(const BackupCount &) const = default;
};

} // namespace quorl

// The backup copier: copies photo groups into a folder of a backup location, each group under one free
// suffix, skipping groups already there. Blocking; runs on worker threads.
namespace quorl::Backup
{

// Copies the groups into root/folderName, skipping groups already there (each file under its own name as
// the same file: FileMatch::sameFile), one free suffix per group, until cancel is set. A group's sidecar is
// copied only once its photo and companions all arrived: a rating alone in a backup describes nothing.
// The backup folder is made only below root as it is on device (PlannedBackup::device; 0: whatever device
// root is on now): a location gone since the plan fails every group, and nothing is written where it was.
BackupCount run(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane = nullptr,
    const JobWatch *cancel = nullptr,
    quint64 device = 0);

// Makes the folders of relative below root, one level at a time and never root itself, when root is a folder
// on device (0: any device); true when root/relative is a folder then. A location whose disk was unplugged
// leaves at most a bare mount point on the system disk, which must never be filled with a backup.
bool makeFolderBelow(const QString &root, quint64 device, const QString &relative);

// The locations a job may use: the ticked ones while backing up is switched on, in list order, a path
// spelled twice (a trailing "/", a "." component) once. Reads nothing from the disk, so that the UI thread
// may ask.
QList<SendLocation> ticked(bool switchedOn, const QList<SendLocation> &locations);

// The one rule of which locations take part in a copy, move or import, every location in list order with
// its verdict: a location takes part when its folder exists, is not a folder listed before it (compared by
// device and inode, so another spelling, a symlink or a bind mount is the same folder), is not the
// destination, does not have the destination as its backup folder and does not back up into a source (for
// insideSources: lies nowhere inside one). Reads the disk (a few stats per location, however many files):
// worker threads only. A sleeping disk may never answer, and a stat cannot be interrupted: each location is
// looked at among the looks of lanes (lanes.looks(), a thread never joined), which is abandoned when it does not
// answer within places.lookSeconds (the looks' limit when none) or once stopped() says so (asked every few
// milliseconds); such a location gets noAnswer, as one that could not be looked at does. A look still on its way
// is joined by the next plan rather than started again.
QList<PlannedBackup> plan(const Lanes &lanes,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    const std::function<bool()> &stopped = {});
// The same with the looks as a worker holds them (DiskLooks::remote()), for a plan that may end after the lanes.
QList<PlannedBackup> plan(const DiskLooks::Remote &disks,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    const std::function<bool()> &stopped = {});

// Plans the backups (plan()) beside a job's own copy, on a strand of watch in crew: the looks at disks that may
// sleep never hold the copy up, and the plan ends on time or at a stop. Unless the job gave the plan up, word is
// told each location's verdict in list order, on the planning strand (a location taking part starts its copies
// from there, JobWatch::startBeside in crew). A location no word reached is one the job, once it waited for the
// crew, counts as not answering. The strand holds copies of all it uses: it may end after the job.
using Word = std::function<void(Strand &planning, qsizetype index, const PlannedBackup &planned)>;
void planBeside(const Lanes &lanes,
    const std::shared_ptr<JobWatch> &watch,
    int crew,
    const QList<SendLocation> &locations,
    const BackupPlaces &places,
    Word word);

// A location the job never heard the end of (its plan or its copies given up on a disk that stopped answering, or
// never begun) counts as not answering, and its lane (when given) says so. Its count: what it handed back before
// (sofar: the groups that arrived whole stay counted), and the reason.
BackupCount notAnswering(JobLane *lane, BackupCount sofar = {});

// Why a location stopped taking part: skipReason(BackupSkip::noAnswer) when it handled nothing, else what it did
// first: "2 backed up, then didn’t answer in time", "2 backed up, 1 failed, then didn’t answer in time".
QString gaveUpReason(int copied, int failed);

// What a copy or move to destination decides its backups by: the folders the groups' files lie in are the
// sources, destination (when given) the one destination.
BackupPlaces transferPlaces(const QList<QStringList> &groups, const QString &destination, const QString &folderName);

// A location's state as its row in the send panel and the settings says it, and as its skip reason begins:
// "connected" (none), "not connected", "didn’t answer in time", "listed twice", "the destination itself", "the
// source itself".
QString stateText(BackupSkip skip);

// Why a location took no part, as its lane and the send panel say it: stateText() and " — skipped" ("not
// connected — skipped"); empty for none.
QString skipReason(BackupSkip skip);

// The words after a skipped location's name in a report: ": " and skipReason(); empty for none.
QString skipText(BackupSkip skip);

// Tests stand for a slow disk with a hold made on a backup's own thread after each step of a file's copy (a copy's
// or move's backups: before the step counts; an import's: once it counted, as the file's last bytes wait for the
// disk) (none: no hold). Returns the hold before.
using StepHold = std::function<void(const QString &target)>;
StepHold setStepHold(StepHold hold);
StepHold stepHold();

// Tests stand for a destination that stops answering with a hold made on a copy's or move's strand before each
// file of a group is sent, and on an export's before each photo is written (none: every file goes ahead). Returns
// the hold before.
using WriteHold = std::function<void(const QString &target)>;
WriteHold setWriteHold(WriteHold hold);
WriteHold writeHold();

// A group's bytes from its files' attributes (unreadable files count 0).
qint64 groupBytes(const QStringList &group);

// An XMP sidecar, whose failed copy never fails its group.
bool isSidecar(const QString &path);

// The file whose bytes a group's file stands for: a sidecar kept as a symlink to a regular file stands for
// that file (the rating is what is sent); every other file for itself.
QString bytesOf(const QString &file);

// Takes skipped bytes off a lane's planned total, never below 0. Only the lane's own worker changes its total.
void takeOffTotal(JobLane *lane, qint64 bytes);

// Told each group as it ended (copied, found there or failed), before it counts: false when the job gave the copy
// up meanwhile, and the group then counts nowhere and the members it placed go again.
using Keep = std::function<bool(bool failed)>;

// run() with the stop test as a function (read before each group), for callers and tests that stop by
// another rule than a job's flag. step (when given) watches each file's copy a step at a time and may cut it
// short (FileTransfer::Step); a group whose copy failed while stopped() says so is cut short: the members it
// placed go again, its bytes leave the lane, and it counts nowhere. keep (when given) is asked after each group.
BackupCount copyGroups(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const std::function<bool()> &stopped,
    quint64 device = 0,
    const FileTransfer::Step &step = {},
    const Keep &keep = {});

} // namespace quorl::Backup
