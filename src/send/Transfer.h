#pragma once

// The worker side of a copy or move with parallel backup: everything a transfer does off the main thread,
// given plain values, its lanes and its stop flag.

#include "browserstate/UndoStep.h"
#include "chrome/JobLane.h"
#include "platform/JobWatch.h"
#include "send/Backup.h"
#include "send/SendLocation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

class Lanes;

struct TransferPlan {
    QList<QStringList> groups; // one per photo: photo, companions, sidecar
    QString destination; // folder
    bool move = false;
    QList<SendLocation> backups; // the active locations; the worker decides which take part (Backup::plan)
    QString folderName; // the backup folder inside each location
};

struct TransferLanes {
    JobLanePtr source;
    JobLanePtr target;
    QList<JobLanePtr> backups; // one per backup location, in order
};

// What became of one file of a copy or move: where it went, or why it did not.
struct TransferredFile {
    QString source;
    QString target; // the name it went to, or was meant to go to
    bool sent = false;
    QString error; // the system's text when not sent
    bool operator==(const TransferredFile &) const = default;
};

struct TransferOutcome {
    int done = 0; // groups
    int failed = 0;
    int sidecarsLeft = 0; // rating files (.xmp) that stayed behind while their photos went
    bool nameNotText = false; // a group failed for a name that is no text (FileOps::isUndecodedName())
    QList<BackupCount> backups; // one per backup location, in the plan's order
    QList<FilePair> pairs; // every file copied or moved, in order
    QList<TransferredFile> files; // every file tried, in order
    bool stopped = false;

    int backupFailures() const; // over all locations
};

// Runs a copy or move as one job (JobWatch; cancel is its stop and watch, none for a job nobody stops): measures
// the groups and sets every lane's total, plans the backups on strands of their own beside the copy
// (Backup::plan, which ends on time or at a stop; a location that takes no part has its lane skipped with its
// reason), backs up to each location taking part on a strand of its own, waits for them before a move ("backing
// up before the move…") or after a copy ("finishing backup…"; note tells the main thread, empty clears it),
// copies or moves each group under one free suffix on a strand of its own (a failed sidecar never fails its group
// but is counted as left behind; a group whose photo or companion failed keeps its sidecar where it was,
// uncounted, and keeps all its files where they were: the members a copy placed are removed again, those a move
// placed go back; a sidecar kept as a symlink travels as the file it points to), and returns once the backups
// are done too. Once stopped, it waits for a strand only while it goes on: one held by a disk that stopped
// answering is given up (a backup location then counts as not answering; a group of the destination counts
// nowhere, and takes back what it placed when the disk wakes). groupEnded (when given) is called after each group
// that was sent or failed, with the count so far. Blocking.
TransferOutcome runTransfer(const Lanes &threads,
    const TransferPlan &plan,
    const TransferLanes &lanes,
    const JobWatchPtr &cancel,
    const std::function<void(const QString &note)> &note,
    const std::function<void(int groups)> &groupEnded = {});

// The completion toast: "Copied 3 photos to Archive · backed up", "Moved 0, 2 failed · stopped", "Copied 2, 1
// failed: the name isn’t valid text",
// "Moved 2 photos to Archive · 1 rating file stayed behind · backup to Disk B: 2 failed", "Moved 3 photos to
// Archive · backup to Disk B: the source itself — skipped"... backupNames are the backup locations' titles
// in the plan's order (none without backup).
QString transferReport(const TransferOutcome &outcome,
    bool move,
    const QString &what,
    const QString &destination,
    const QStringList &backupNames);

// Each photo's group with its sidecar, when one is on the disk now and not in the group yet. The job's first
// strand asks, once the ratings asked before the job have landed: a photo rated just before the key takes its new
// sidecar along, where a move would otherwise leave the rating behind.
QList<QStringList> withSidecars(QList<QStringList> groups);

// A path as the user reads it: the home folder shown as "~".
QString tildePath(const QString &path);

// "photo" or "photos" by count.
QString counted(int count, const QString &what);

} // namespace quorl
