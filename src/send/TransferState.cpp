#include "send/TransferState.h"

#include "model/Browser.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "send/SendStore.h"

namespace quorl
{

TransferState &Browser::transferState() const
{
    return facet(m_transferState);
}

TransferState::TransferState(Browser &browser)
    : QObject(&browser)
    , m_browser(browser)
{
}

void TransferState::begin(JobProgress *job)
{
    job->setParent(this);
    m_browser.setIsTransferring(true);
    setJob(job);
    Activity::shared().begin(job, true);
}

void TransferState::finish()
{
    if (JobProgress *job = m_job) {
        Activity::shared().end(job);
        job->deleteLater();
    }
    setJob(nullptr);
    m_browser.setIsTransferring(false);
}

QString TransferState::askFolder(const FolderRequest &request) const
{
    return m_folderPanel ? m_folderPanel(request) : QString();
}

SendStore &TransferState::store() const
{
    return m_store ? *m_store : SendStore::shared();
}

void TransferState::setJob(JobProgress *job)
{
    if (m_job == job)
        return;
    m_job = job;
    Q_EMIT jobChanged();
}

} // namespace quorl
