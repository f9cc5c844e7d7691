#pragma once

// The worker side of a copy or move with parallel backup: everything a transfer does off the main thread,
// given plain values, its lanes and its stop flag.

#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "model/UndoStep.h"
#include "send/Backup.h"
#include "send/SendLocation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

struct TransferPlan {
    QList<QStringList> groups; // one per photo: photo, companions, sidecar
    QString destination; // folder
    bool move = false;
    QList<SendLocation> backups; // each folder once
    QString folderName; // the backup folder inside each location
};

struct TransferLanes {
    JobLanePtr source;
    JobLanePtr target;
    QList<JobLanePtr> backups; // one per backup location, in order
};

struct TransferOutcome {
    int done = 0; // groups
    int failed = 0;
    BackupCount backup; // summed over the locations
    QList<FilePair> pairs; // every file copied or moved, in order
    bool stopped = false;
};

// Runs a copy or move: measures the groups and sets every lane's total, starts one backup per location on the
// utility queue, waits for them before a move ("backing up before the move…") or after a copy ("finishing
// backup…"; note tells the main thread, empty clears it), copies or moves each group under one free suffix
// (a failed sidecar never fails its group), and returns once the backups are done too. Blocking.
TransferOutcome runTransfer(const TransferPlan &plan,
    const TransferLanes &lanes,
    const ImportCancelFlagPtr &cancel,
    const std::function<void(const QString &note)> &note);

// The completion toast: "Copied 3 photos to Archive · backed up", "Moved 0, 2 failed · stopped"...
QString transferReport(
    const TransferOutcome &outcome, bool move, const QString &what, const QString &destination, bool withBackups);

// A path as the user reads it: the home folder shown as "~".
QString tildePath(const QString &path);

// "photo" or "photos" by count.
QString counted(int count, const QString &what);

} // namespace quorl
