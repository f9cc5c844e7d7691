/*
 * Tracks the transfer that runs now: reserve or begin mark the browser as transferring, and begin
 * also adopts the job and hands it to the activity. finish ends that job through the activity,
 * schedules its deletion and lifts the flag, so the next transfer can start.
 */
#include "send/TransferState.h"

#include "browserstate/Browser.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "send/SendStore.h"
#include "shell/Shell.h"

namespace quorl
{

TransferState::TransferState(Browser &browser, SendStore &store, Activity &activity, Shell &shell, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_shell(shell)
    , m_store(store)
    , m_activity(activity)
{
}

void TransferState::reserve()
{
    m_browser.setIsTransferring(true);
}

void TransferState::begin(JobProgress *job)
{
    job->setParent(this);
    m_browser.setIsTransferring(true);
    setJob(job);
    m_activity.begin(job, true);
}

void TransferState::finish()
{
    // m_job is a QPointer: a job already deleted elsewhere reads as null, and is neither ended nor
    // deleted again.
    if (JobProgress *job = m_job) {
        m_activity.end(job);
        job->deleteLater();
    }
    setJob(nullptr);
    m_browser.setIsTransferring(false);
}

QString TransferState::askFolder(const FolderRequest &request) const
{
    return m_shell.chooseFolder(request);
}

void TransferState::setJob(JobProgress *job)
{
    // No signal when unchanged: finish after a reserve that never began leaves null, and emits
    // nothing.
    if (m_job == job)
        return;
    m_job = job;
    Q_EMIT jobChanged();
}

} // namespace quorl
