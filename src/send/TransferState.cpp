#include "send/TransferState.h"

#include "browser/Browser.h"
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
{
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
