#pragma once

#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "platform/Lanes.h"
#include "send/Backup.h"

#include <QElapsedTimer>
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
    ~BackupWorker();
    BackupWorker(const BackupWorker &) = delete;
    BackupWorker &operator=(const BackupWorker &) = delete;

    const QString &name() const { return m_shared->name; }

    const JobLanePtr &lane() const { return m_shared->lane; }

    // Queues one copy of a file in the library (any thread). A stop skips it when its turn comes, and cuts short
    // the copy on its way at its next step.
    void add(const QString &file, const QString &relative, qint64 size);

    // Lowers the lane's planned bytes (a file that will never be handed over).
    void lowerTotal(qint64 size);

    // After a stop: the lane plans exactly the bytes handed over so far.
    void settleTotal();

    // Blocks until every queued copy has ended; once the import is stopped, only while the copies show signs of
    // going on (Backup::kStoppedQuietMs). A location whose disk stopped answering in the middle of a copy is then
    // given up on: its lane and skip() say it did not answer, and its copy, left on its thread, changes nothing
    // here when it wakes.
    void wait();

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
    // What the queue's work uses: it may outlive this worker, on a disk that stopped answering.
    struct Shared {
        QString name;
        QString root;
        ImportCancelFlagPtr cancel;
        JobLanePtr lane;
        // Guards what follows (changed from the import worker and this location's queue alike), and the lane's
        // total.
        mutable QMutex lock;
        Counts counts;
        qint64 queued = 0;
        qint64 total = 0;
        BackupSkip skip = BackupSkip::none;
        quint64 device = 0;
        QElapsedTimer clock;
        qint64 lastSign = 0; // the clock's ms
        bool left = false; // given up on: nothing of it counts any more

        // The copies go on; false once given up on.
        bool goesOn();
        void lowerTotal(qint64 size);
    };

    const std::shared_ptr<Shared> m_shared;
    std::unique_ptr<WorkQueue> m_queue;
};

} // namespace quorl
