#include "import/BackupWorker.h"

#include "import/ImportWork.h"

#include <QFileInfo>

#include <algorithm>

namespace quorl
{

BackupWorker::BackupWorker(
    QString name, QString root, ImportCancelFlagPtr cancel, JobLanePtr lane, std::function<PlannedBackup()> verdict)
    : m_name(std::move(name))
    , m_root(std::move(root))
    , m_cancel(std::move(cancel))
    , m_lane(std::move(lane))
    , m_queue(Lanes::ownQueue(OwnedLane::importBackups))
    , m_total(m_lane->snapshot().total)
{
    m_queue->async([this, verdict = std::move(verdict)] {
        const PlannedBackup planned = verdict();
        QMutexLocker lock(&m_lock);
        m_skip = planned.skip;
        m_device = planned.device;
        if (m_skip != BackupSkip::none) {
            m_total = 0;
            m_lane->skip(Backup::skipReason(m_skip));
        }
    });
}

BackupSkip BackupWorker::skip() const
{
    QMutexLocker lock(&m_lock);
    return m_skip;
}

void BackupWorker::add(const QString &file, const QString &relative, qint64 size)
{
    {
        QMutexLocker lock(&m_lock);
        m_queued += size;
    }
    m_queue->async([this, file, relative, size] {
        quint64 device = 0;
        {
            QMutexLocker lock(&m_lock);
            if (m_skip != BackupSkip::none)
                return;
            device = m_device;
        }
        if (m_cancel->value()) {
            lowerTotal(size);
            return;
        }
        m_lane->markStarted();
        const QString target = m_root + QLatin1Char('/') + relative;
        // The copy makes no folder of its own here: a location gone since the plan fails its files, and
        // nothing is written where its disk was mounted.
        const ImportWork::CopyResult result =
            Backup::makeFolderBelow(m_root, device, relative.left(std::max<qsizetype>(0, relative.lastIndexOf(u'/'))))
            ? ImportWork::safeCopy(file, target, true)
            : ImportWork::CopyResult{ImportWork::CopyResult::Kind::failed, {}, QStringLiteral("the location is gone")};
        {
            QMutexLocker lock(&m_lock);
            switch (result.kind) {
            case ImportWork::CopyResult::Kind::copied:
                ++m_counts.copied;
                m_counts.folders.insert(QFileInfo(result.url).absolutePath());
                break;
            case ImportWork::CopyResult::Kind::alreadyThere:
                ++m_counts.alreadyThere;
                break;
            case ImportWork::CopyResult::Kind::failed:
                ++m_counts.failed;
                break;
            }
        }
        m_lane->add(size, result.kind == ImportWork::CopyResult::Kind::failed);
    });
}

void BackupWorker::lowerTotal(qint64 size)
{
    QMutexLocker lock(&m_lock);
    m_total = qMax<qint64>(0, m_total - size);
    m_lane->setTotal(m_total);
}

void BackupWorker::settleTotal()
{
    QMutexLocker lock(&m_lock);
    if (m_skip != BackupSkip::none)
        return;
    m_total = m_queued;
    m_lane->setTotal(m_total);
}

BackupWorker::Counts BackupWorker::counts() const
{
    QMutexLocker lock(&m_lock);
    return m_counts;
}

} // namespace quorl
