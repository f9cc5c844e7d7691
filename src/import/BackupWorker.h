#pragma once

#include "chrome/JobLane.h"
#include "platform/JobWatch.h"
#include "send/Backup.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <memory>

namespace quorl
{

class Lanes;

// The copies of one import run to one backup location: one at a time on a strand of the import's job (JobWatch),
// in the order the library copies were handed over, in parallel with the library copy and the other locations.
// Each file goes to the location's folder plus its relative path in the library, skipped when a file of the same
// size is already there; its folders are made only below the location as the plan found it.
class BackupWorker
{
public:
    // crew: the job's crew of backup strands, waited for together (JobWatch::wait).
    BackupWorker(QString name, QString root, JobWatchPtr cancel, JobLanePtr lane, int crew);
    BackupWorker(const BackupWorker &) = delete;
    BackupWorker &operator=(const BackupWorker &) = delete;

    const QString &name() const { return m_shared->name; }

    const JobLanePtr &lane() const { return m_shared->lane; }

    // The plan's word on this location (Backup::plan), once it is known: a location taking part starts its copies
    // on a strand of the job, one that takes no part copies nothing, and its lane says why. begin() from the job's
    // worker, beginBeside() from a strand of the job (the plan's).
    void begin(const Lanes &threads, const PlannedBackup &planned);
    void beginBeside(const PlannedBackup &planned);

    // Queues one copy of a file in the library (any thread). A stop skips it when its turn comes, and cuts short
    // the copy on its way at its next step.
    void add(const QString &file, const QString &relative, qint64 size);

    // Lowers the lane's planned bytes (a file that will never be handed over).
    void lowerTotal(qint64 size);

    // After a stop: the lane plans exactly the bytes handed over so far.
    void settleTotal();

    // Nothing more is handed over: the location's strand ends once it copied what it has.
    void close();

    // After the job waited for the crew (JobWatch::wait): a location whose copies never ended (given up on once
    // the import was stopped, its disk not answering, or never begun, its look not answering) is named as not
    // answering, and its lane says so; its strand, left behind, changes nothing here when it wakes.
    void finish();

    // close(), the wait for this worker's crew, and finish().
    void wait();

    struct Counts {
        int copied = 0;
        int alreadyThere = 0;
        int failed = 0;
        QSet<QString> folders; // folders a copy went into, to be flushed once at the end
    };

    Counts counts() const;

    // Why the location took no part, or stopped taking part (after finish()): a location given up on keeps the
    // counts of the copies it handed back before.
    BackupSkip skip() const;

private:
    struct Item {
        QString file;
        QString relative;
        qint64 size = 0;
    };

    // What the location's strand uses: it may outlive this worker, on a disk that stopped answering.
    struct Shared {
        QString name;
        QString root;
        JobWatchPtr cancel;
        JobLanePtr lane;
        // Guards what follows (changed from the import worker and this location's strand alike), and the lane's
        // total.
        mutable QMutex lock;
        QWaitCondition handed;
        QList<Item> items;
        bool closed = false;
        bool ended = false; // the strand copied all it was handed
        Counts counts;
        qint64 queued = 0;
        qint64 total = 0;
        std::optional<BackupSkip> skip; // none until the plan's word
        quint64 device = 0;

        void lowerTotal(qint64 size);
        void copyAll(Strand &strand);
    };

    // Takes the plan's word; true when the location takes part.
    bool takeWord(const PlannedBackup &planned);

    const std::shared_ptr<Shared> m_shared;
    const int m_crew;
};

} // namespace quorl
