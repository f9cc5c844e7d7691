#pragma once

#include "platform/CloudFiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace quorl
{

class Browser;
class Desktop;
class CloudClient;
class FolderLoader;
class Lanes;
class PhotoImages;
class Shell;
class LaneQueue;
class WorkQueue;

// The cloud storage of the open folder: which photos are online-only (polled while a cloud folder is open),
// downloading them on request three at a time, and asking the sync client to free up space. Main thread
// only.
class CloudWatch : public QObject
{
    Q_OBJECT
public:
    CloudWatch(Browser &browser,
        const Lanes &lanes,
        const CloudClient &cloud,
        FolderLoader &loader,
        PhotoImages &images,
        Shell &shell,
        Desktop &desktop,
        QObject *parent = nullptr);
    ~CloudWatch() override;

    // Whether Quorl is the active application; the poll rests in the background unless downloads are
    // pending. Tests put their own answer in place.
    using ActiveTest = std::function<bool()>;

    void setActiveTest(ActiveTest test) { m_active = std::move(test); }

    bool isApplicationActive() const;

    // Refreshes the online-only state now and polls it while a cloud folder is open; every load does it.
    void start();
    // Starts one background scan of the open folder's photos (a request during a scan is dropped), or
    // empties cloudOnly outside cloud storage.
    void refreshCloudStates();
    // Fetches the online-only photos among these that are not already being fetched, three at a time.
    void downloadLocally(const QStringList &photos);
    // Asks the sync client to make these local photos online-only; a refusal is reported in one alert.
    void freeUpSpace(const QStringList &photos);

    bool scanRunning = false;

    // The poll of the open folder's cloud states; none outside cloud storage.
    QTimer *cloudTimer() const { return m_cloudTimer; }

    void setCloudTimer(QTimer *value) { m_cloudTimer = value; }

    // A new queue of the download requests' lane for one request; it is released once its photos are done.
    WorkQueue *newDownloadQueue();
    void releaseDownloadQueue(WorkQueue *queue);

    int runningDownloadQueues() const { return int(m_queues.size()); }

private:
    Browser &m_browser;
    const Lanes &m_lanes;
    // Asked by the download workers too, which end before this watch does.
    const CloudClient &m_cloud;
    FolderLoader &m_loader;
    PhotoImages &m_images;
    Shell &m_shell;
    Desktop &m_desktop;
    ActiveTest m_active;
    QTimer *m_cloudTimer = nullptr;
    std::vector<std::unique_ptr<LaneQueue>> m_queues;
};

} // namespace quorl
