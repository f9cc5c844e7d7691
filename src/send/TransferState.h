#pragma once

#include "chrome/JobProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace quorl
{

class Activity;
class Browser;
class JobProgress;
class SendStore;

// What a folder panel of a copy, move or export shows: its title (may be empty), its button, the message
// above the folders and where it starts (empty: wherever the desktop chooses).
struct FolderRequest {
    QString title;
    QString prompt;
    QString message;
    QString startFolder;
};

// The browser's transfer side: the folder panel copies, moves and exports ask (a dialog the window
// installs; none in headless use, where a transfer without destination does nothing), the settings they
// read, and the job of the transfer or export that runs now. One transfer at a time is the browser's
// isTransferring.
class TransferState : public QObject
{
    Q_OBJECT
public:
    TransferState(Browser &browser, SendStore &store, Activity &activity, QObject *parent = nullptr);

    using FolderPanel = std::function<QString(const FolderRequest &request)>;

    // The chosen folder, or empty when cancelled or when no panel is installed.
    QString askFolder(const FolderRequest &request) const;

    void setFolderPanel(FolderPanel panel) { m_folderPanel = std::move(panel); }

    // The send settings transfers and exports read.
    SendStore &store() const { return m_store; }

    // The running copy, move or export job; none between them.
    JobProgress *job() const { return m_job; }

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
    FolderPanel m_folderPanel;
    SendStore &m_store;
    Activity &m_activity;
    QPointer<JobProgress> m_job;
};

} // namespace quorl
