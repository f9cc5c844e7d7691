#pragma once

// What the copy, move and backup workers share.

#include "send/SendLocation.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace quorl
{

class ImportCancelFlag;
class JobLane;

// Groups, not files: a group found already present counts as copied; skipped groups count nowhere.
struct BackupCount {
    int copied = 0;
    int failed = 0;
    bool isDestination = false; // skipped: the location (or its backup folder) is the job's destination
    bool operator==(const BackupCount &) const = default;
};

} // namespace quorl

// The backup copier: copies photo groups into a folder of a backup location, each group under one free
// suffix, skipping groups already there. Blocking; runs on worker threads.
namespace quorl::Backup
{

// Copies the groups into root/folderName, skipping groups already there (each file under its own name as
// the same file: FileMatch::sameFile), one free suffix per group, until cancel is set.
BackupCount run(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane = nullptr,
    const ImportCancelFlag *cancel = nullptr);

// The locations in order, each folder once: a folder listed twice (also through another spelling of its
// path or a symlink to it) would get every group twice, the second time under a " 2" name.
QList<SendLocation> distinctLocations(const QList<SendLocation> &locations);

// A group's bytes from its files' attributes (unreadable files count 0).
qint64 groupBytes(const QStringList &group);

// An XMP sidecar, whose failed copy never fails its group.
bool isSidecar(const QString &path);

// The file whose bytes a group's file stands for: a sidecar kept as a symlink to a regular file stands for
// that file (the rating is what is sent); every other file for itself.
QString bytesOf(const QString &file);

// Takes skipped bytes off a lane's planned total, never below 0. Only the lane's own worker changes its total.
void takeOffTotal(JobLane *lane, qint64 bytes);

// run() with the stop test as a function (read before each group), for callers and tests that stop by
// another rule than a job's flag.
BackupCount copyGroups(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const std::function<bool()> &stopped);

} // namespace quorl::Backup
