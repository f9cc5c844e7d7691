#pragma once

#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "platform/Lanes.h"
#include "send/Backup.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorl
{

// The copies of one import run to one backup location: one at a time on a queue of its own (the import backups'
// lane), in the order the library copies were handed over, in parallel with the library copy and the other
// locations. Each file goes to the location's folder plus its relative path in the library, skipped when a file
// of the same size is already there; its folders are made only below the location as the plan found it.
class BackupWorker
{
public:
    // verdict: the plan's word on this location (Backup::plan), asked first on the location's own queue, so
    // that the library copy never waits for a look at a backup disk. A location that takes no part copies
    // nothing, and its lane says why.
    BackupWorker(QString name,
        QString root,
        ImportCancelFlagPtr cancel,
        JobLanePtr lane,
        std::function<PlannedBackup()> verdict);
    BackupWorker(const BackupWorker &) = delete;
    BackupWorker &operator=(const BackupWorker &) = delete;

    const QString &name() const { return m_name; }

    const JobLanePtr &lane() const { return m_lane; }

    // Queues one copy of a file in the library (any thread). A stop skips it when its turn comes.
    void add(const QString &file, const QString &relative, qint64 size);

    // Lowers the lane's planned bytes (a file that will never be handed over).
    void lowerTotal(qint64 size);

    // After a stop: the lane plans exactly the bytes handed over so far.
    void settleTotal();

    // Blocks until every queued copy has ended.
    void wait() { m_queue->waitForDone(); }

    struct Counts {
        int copied = 0;
        int alreadyThere = 0;
        int failed = 0;
        QSet<QString> folders; // folders a copy went into, to be flushed once at the end
    };

    Counts counts() const;

    // Why the location took no part (after wait()).
    BackupSkip skip() const;

private:
    const QString m_name;
    const QString m_root;
    const ImportCancelFlagPtr m_cancel;
    const JobLanePtr m_lane;
    const std::unique_ptr<WorkQueue> m_queue;
    // Guards the counters, the bytes handed over and the lane's total (changed from the import worker and
    // this location's queue alike).
    mutable QMutex m_lock;
    Counts m_counts;
    qint64 m_queued = 0;
    qint64 m_total = 0;
    BackupSkip m_skip = BackupSkip::none;
    quint64 m_device = 0;
};

} // namespace quorl
