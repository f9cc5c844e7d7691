#pragma once

// What the copy, move and backup workers share: the lane a worker reports its progress to, and the counts
// of a backup run.

#include "send/SendLocation.h"

#include <QList>
#include <QtGlobal>

namespace quorl
{

// A worker's view of one progress lane of its job. Implementations guard their counters with their own
// lock: workers of several locations report at the same time.
class TransferLane
{
public:
    virtual ~TransferLane() = default;
    // Sets the start time when there is none.
    virtual void markStarted() = 0;
    // One finished entry (a group) of bytes, counted as failed or as done.
    virtual void add(qint64 bytes, bool failed) = 0;
    // Takes skipped bytes off the planned total, never below 0.
    virtual void reduceTotal(qint64 bytes) = 0;
};

// Groups, not files: a group found already present counts as copied; skipped groups count nowhere.
struct BackupCount {
    int copied = 0;
    int failed = 0;
    bool operator==(const BackupCount &) const = default;
};

// The locations in order, each folder once: a folder listed twice (also through another spelling of its
// path or a symlink to it) would get every group twice, the second time under a " 2" name.
QList<SendLocation> distinctLocations(const QList<SendLocation> &locations);

} // namespace quorl
