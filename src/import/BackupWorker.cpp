/*
 * Copies queued files into one backup location on worker strands, keeping the lane's progress
 * total and the copy counts in shared state behind one mutex. begin or beginBeside first takes the
 * plan's word and starts no strand for a location that takes no part. Files then come in through
 * add, settleTotal fixes the total, and wait closes the queue, waits for the crew and, if the
 * strands never marked their end, records the skip notAnswering gives. The state sits behind a
 * shared pointer, so the strands' closures keep it alive.
 */
#include "import/BackupWorker.h"

#include "import/ImportWork.h"
#include "platform/JobWatch.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace quorl
{

void BackupWorker::Shared::lowerTotal(qint64 size)
{
    QMutexLocker locker(&lock);
    lane->dropSteps();
    // Clamped at zero: lowering by 5 from a total of 3 leaves 0.
    total = qMax<qint64>(0, total - size);
    lane->setTotal(total);
}

void BackupWorker::Shared::copyAll(Strand &strand)
{
    for (;;) {
        Item item;
        quint64 onDevice = 0;
        // Waiting for the next library copy is no sign of a disk that stopped answering.
        strand.setIdle(true);
        {
            QMutexLocker locker(&lock);
            // Sleeps until add hands a file or close is called; the loop leaves only once the
            // queue is closed and empty.
            while (items.isEmpty() && !closed)
                handed.wait(&lock);
            if (items.isEmpty())
                break;
            item = items.takeFirst();
            // The device is read under the lock with the item, since takeWord sets it from the
            // caller's thread.
            onDevice = device;
        }
        strand.setIdle(false);
        // After a stop, each remaining file still leaves the queue but only shrinks the total, so
        // progress ends at what was done.
        if (cancel->isStopped()) {
            lowerTotal(item.size);
            continue;
        }
        lane->markStarted();
        const QString target = root + QLatin1Char('/') + item.relative;
        strand.writesInto(QFileInfo(target).absolutePath());
        // Returning false cuts the copy short once the strand should not go on; each chunk
        // advances the lane and, when a hold is set, passes it the target.
        const auto step = [&strand, this, &target, hold = Backup::stepHold()](qint64 bytes) {
            if (!strand.goesOn() || strand.isStopped())
                return false;
            lane->step(bytes);
            if (hold)
                hold(target);
            return true;
        };
        // The copy makes no folder of its own here: a location gone since the plan fails its files, and
        // nothing is written where its disk was mounted.
        const ImportWork::CopyResult result =
            Backup::makeFolderBelow(
                root, onDevice, item.relative.left(std::max<qsizetype>(0, item.relative.lastIndexOf(u'/'))))
            ? ImportWork::watchedCopy(item.file, target, true, step)
            : ImportWork::CopyResult{ImportWork::CopyResult::Kind::failed, {}, QStringLiteral("the location is gone")};
        // A copy cut short by the stop counts nowhere, as one skipped; one given up on changes nothing here.
        if (result.kind == ImportWork::CopyResult::Kind::failed && cancel->isStopped()) {
            if (strand.goesOn())
                lowerTotal(item.size);
            continue;
        }
        // The counts and the lane change together under the lock, inside the closure hand runs; a
        // false return is taken to mean the location was given up.
        const bool counted = strand.hand([&] {
            QMutexLocker locker(&lock);
            switch (result.kind) {
            case ImportWork::CopyResult::Kind::copied:
                ++counts.copied;
                counts.folders.insert(QFileInfo(result.url).absolutePath());
                break;
            case ImportWork::CopyResult::Kind::alreadyThere:
                ++counts.alreadyThere;
                break;
            case ImportWork::CopyResult::Kind::failed:
                ++counts.failed;
                break;
            }
            lane->add(item.size, result.kind == ImportWork::CopyResult::Kind::failed);
        });
        // A copy that landed after the import gave this location up is taken back: the summary counts nothing of
        // it, and the location holds nothing the summary does not name.
        if (!counted && result.kind == ImportWork::CopyResult::Kind::copied)
            ::unlink(QFile::encodeName(result.url).constData());
    }
    strand.setIdle(false);
    // ended tells finish that the strands reached their end; without it, finish asks notAnswering
    // for a skip.
    strand.hand([this] {
        QMutexLocker locker(&lock);
        ended = true;
    });
}

BackupWorker::BackupWorker(QString name, QString root, JobWatchPtr cancel, JobLanePtr lane, int crew)
    : m_shared(std::make_shared<Shared>())
    , m_crew(crew)
{
    m_shared->name = std::move(name);
    m_shared->root = std::move(root);
    m_shared->cancel = std::move(cancel);
    m_shared->lane = std::move(lane);
    // Starts from the total the lane already shows, so lowerTotal can shrink it before settleTotal
    // sets it.
    m_shared->total = m_shared->lane->snapshot().total;
}

bool BackupWorker::takeWord(const PlannedBackup &planned)
{
    QMutexLocker lock(&m_shared->lock);
    m_shared->skip = planned.skip;
    m_shared->device = planned.device;
    if (planned.takesPart())
        return true;
    // A location that takes no part gets a zero total and is marked ended, so finish keeps the
    // plan's skip rather than asking notAnswering.
    m_shared->total = 0;
    m_shared->ended = true;
    m_shared->lane->skip(Backup::skipReason(planned.skip));
    return false;
}

void BackupWorker::begin(const Lanes &threads, const PlannedBackup &planned)
{
    if (takeWord(planned))
        m_shared->cancel->start(
            threads,
            [shared = m_shared](Strand &strand) {
                shared->copyAll(strand);
            },
            m_crew);
}

void BackupWorker::beginBeside(const PlannedBackup &planned)
{
    if (takeWord(planned))
        m_shared->cancel->startBeside(
            [shared = m_shared](Strand &strand) {
                shared->copyAll(strand);
            },
            m_crew);
}

BackupSkip BackupWorker::skip() const
{
    QMutexLocker lock(&m_shared->lock);
    // With no word from the plan yet, the skip reads as noAnswer.
    return m_shared->skip.value_or(BackupSkip::noAnswer);
}

void BackupWorker::add(const QString &file, const QString &relative, qint64 size)
{
    QMutexLocker lock(&m_shared->lock);
    // queued sums the size of every file added; settleTotal turns it into the total.
    m_shared->queued += size;
    m_shared->items.append({file, relative, size});
    m_shared->handed.wakeAll();
}

void BackupWorker::lowerTotal(qint64 size)
{
    m_shared->lowerTotal(size);
}

void BackupWorker::settleTotal()
{
    QMutexLocker lock(&m_shared->lock);
    // A location with a real skip keeps its total; one with no word yet, or with none, still
    // settles.
    if (m_shared->skip && *m_shared->skip != BackupSkip::none)
        return;
    m_shared->total = m_shared->queued;
    m_shared->lane->setTotal(m_shared->total);
}

void BackupWorker::close()
{
    QMutexLocker lock(&m_shared->lock);
    m_shared->closed = true;
    m_shared->handed.wakeAll();
}

void BackupWorker::finish()
{
    QMutexLocker lock(&m_shared->lock);
    if (!m_shared->ended) {
        const Counts &counts = m_shared->counts;
        // Strands that never reached their end mark the location as not answering, judged from the
        // copies done and failed.
        m_shared->skip =
            Backup::notAnswering(m_shared->lane.get(), {counts.copied + counts.alreadyThere, counts.failed}).skip;
    }
}

void BackupWorker::wait()
{
    // Closing comes first: otherwise the strands wait on an empty queue forever and waiting for
    // the crew never returns.
    close();
    m_shared->cancel->wait(m_crew);
    finish();
}

BackupWorker::Counts BackupWorker::counts() const
{
    QMutexLocker lock(&m_shared->lock);
    return m_shared->counts;
}

} // namespace quorl
