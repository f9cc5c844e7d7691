#include "import/BackupWorker.h"

#include "import/ImportWork.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

namespace quorl
{

namespace
{

// How often the wait for a location's copies looks at a stop and at their signs.
constexpr int kWaitPollMs = 50;

} // namespace

bool BackupWorker::Shared::goesOn()
{
    QMutexLocker locker(&lock);
    lastSign = clock.elapsed();
    return !left;
}

void BackupWorker::Shared::lowerTotal(qint64 size)
{
    QMutexLocker locker(&lock);
    total = qMax<qint64>(0, total - size);
    lane->setTotal(total);
}

BackupWorker::BackupWorker(
    QString name, QString root, ImportCancelFlagPtr cancel, JobLanePtr lane, std::function<PlannedBackup()> verdict)
    : m_shared(std::make_shared<Shared>())
    , m_queue(std::make_unique<LaneQueue>(OwnedLane::importBackups))
{
    m_shared->name = std::move(name);
    m_shared->root = std::move(root);
    m_shared->cancel = std::move(cancel);
    m_shared->lane = std::move(lane);
    m_shared->total = m_shared->lane->snapshot().total;
    m_shared->clock.start();
    m_queue->async([shared = m_shared, verdict = std::move(verdict)] {
        const PlannedBackup planned = verdict();
        QMutexLocker lock(&shared->lock);
        if (shared->left)
            return;
        shared->skip = planned.skip;
        shared->device = planned.device;
        if (shared->skip != BackupSkip::none) {
            shared->total = 0;
            shared->lane->skip(Backup::skipReason(shared->skip));
        }
    });
}

BackupWorker::~BackupWorker()
{
    // A queue whose copy was given up on still runs it, stuck in the kernel: destroying it would wait for that
    // copy. It is let go, and its thread ends whenever the disk answers.
    QMutexLocker lock(&m_shared->lock);
    if (m_shared->left)
        Lanes::letGo(std::move(m_queue));
}

BackupSkip BackupWorker::skip() const
{
    QMutexLocker lock(&m_shared->lock);
    return m_shared->skip;
}

void BackupWorker::add(const QString &file, const QString &relative, qint64 size)
{
    {
        QMutexLocker lock(&m_shared->lock);
        m_shared->queued += size;
    }
    m_queue->async([shared = m_shared, file, relative, size] {
        if (!shared->goesOn())
            return;
        quint64 device = 0;
        {
            QMutexLocker lock(&shared->lock);
            if (shared->skip != BackupSkip::none)
                return;
            device = shared->device;
        }
        if (shared->cancel->value()) {
            shared->lowerTotal(size);
            return;
        }
        shared->lane->markStarted();
        const QString target = shared->root + QLatin1Char('/') + relative;
        const auto step = [&shared](qint64) {
            return shared->goesOn() && !shared->cancel->value();
        };
        // The copy makes no folder of its own here: a location gone since the plan fails its files, and
        // nothing is written where its disk was mounted.
        const ImportWork::CopyResult result =
            Backup::makeFolderBelow(
                shared->root, device, relative.left(std::max<qsizetype>(0, relative.lastIndexOf(u'/'))))
            ? ImportWork::watchedCopy(file, target, true, step)
            : ImportWork::CopyResult{ImportWork::CopyResult::Kind::failed, {}, QStringLiteral("the location is gone")};
        // A copy cut short by the stop counts nowhere, as one skipped; one given up on changes nothing here.
        if (!shared->goesOn())
            return;
        if (result.kind == ImportWork::CopyResult::Kind::failed && shared->cancel->value()) {
            shared->lowerTotal(size);
            return;
        }
        {
            QMutexLocker lock(&shared->lock);
            switch (result.kind) {
            case ImportWork::CopyResult::Kind::copied:
                ++shared->counts.copied;
                shared->counts.folders.insert(QFileInfo(result.url).absolutePath());
                break;
            case ImportWork::CopyResult::Kind::alreadyThere:
                ++shared->counts.alreadyThere;
                break;
            case ImportWork::CopyResult::Kind::failed:
                ++shared->counts.failed;
                break;
            }
        }
        shared->lane->add(size, result.kind == ImportWork::CopyResult::Kind::failed);
    });
}

void BackupWorker::lowerTotal(qint64 size)
{
    m_shared->lowerTotal(size);
}

void BackupWorker::settleTotal()
{
    QMutexLocker lock(&m_shared->lock);
    if (m_shared->skip != BackupSkip::none)
        return;
    m_shared->total = m_shared->queued;
    m_shared->lane->setTotal(m_shared->total);
}

void BackupWorker::wait()
{
    std::optional<qint64> stoppedAt;
    while (!m_queue->isIdle()) {
        QMutexLocker lock(&m_shared->lock);
        const qint64 now = m_shared->clock.elapsed();
        if (!stoppedAt && m_shared->cancel->value())
            stoppedAt = now;
        if (stoppedAt && Backup::givenUp(now, *stoppedAt, m_shared->lastSign)) {
            m_shared->left = true;
            m_shared->skip = BackupSkip::noAnswer;
            m_shared->lane->skip(Backup::skipReason(BackupSkip::noAnswer));
            return;
        }
        lock.unlock();
        QThread::msleep(kWaitPollMs);
    }
}

BackupWorker::Counts BackupWorker::counts() const
{
    QMutexLocker lock(&m_shared->lock);
    return m_shared->counts;
}

} // namespace quorl
