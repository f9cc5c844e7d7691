#pragma once

#include "chrome/JobProgress.h"
#include "shell/Questions.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace quorl
{

class Activity;
class Browser;
class JobProgress;
class SendStore;
class Shell;

// The browser's transfer side: the folder copies, moves and exports ask for (through the shell; a shell
// without windows cancels, and a transfer without destination does nothing), the settings they read, and
// the job of the transfer or export that runs now. One transfer at a time is the browser's isTransferring.
class TransferState : public QObject
{
    Q_OBJECT
public:
    TransferState(Browser &browser, SendStore &store, Activity &activity, Shell &shell, QObject *parent = nullptr);

    // The jobs' lanes are made with its clock.
    Activity &activity() const { return m_activity; }

    // The chosen folder, or empty when cancelled.
    QString askFolder(const FolderRequest &request) const;

    // The send settings transfers and exports read.
    SendStore &store() const { return m_store; }

    // The running copy, move or export job; none between them.
    JobProgress *job() const { return m_job; }

    // A transfer or export is asked for and its destination is being looked at: the browser is transferring,
    // so nothing else starts, but no job is shown yet: one refused for a missing destination never was.
    void reserve();
    // A transfer or export starts: the browser is transferring, the job runs and the progress window will
    // show it. The job becomes this object's child.
    void begin(JobProgress *job);
    // Its work is over: the job ends and goes, and the browser takes the next transfer.
    void finish();

Q_SIGNALS:
    void jobChanged();

private:
    void setJob(JobProgress *job);

    Browser &m_browser;
    Shell &m_shell;
    SendStore &m_store;
    Activity &m_activity;
    QPointer<JobProgress> m_job;
};

} // namespace quorl
