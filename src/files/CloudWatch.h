#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace quorl
{

class Browser;
class WorkQueue;

// The browser's cloud-storage work for the open folder: whether a scan is running, the queues of the
// download requests, and what the widgets layer installs to ask the user. Main thread only.
class CloudWatch : public QObject
{
    Q_OBJECT
public:
    explicit CloudWatch(Browser &browser);
    ~CloudWatch() override;

    // Shows the refusal alert of freeing up space (message, informative text); true when the user chose to
    // see the photos in the file manager. Without one the refusal is only reported by a beep.
    using RefusalAlert = std::function<bool(const QString &message, const QString &informative)>;

    void setRefusalAlert(RefusalAlert alert) { m_alert = std::move(alert); }

    const RefusalAlert &refusalAlert() const { return m_alert; }

    // Whether Quorl is the active application; the poll rests in the background unless downloads are
    // pending. Tests put their own answer in place.
    using ActiveTest = std::function<bool()>;

    void setActiveTest(ActiveTest test) { m_active = std::move(test); }

    bool isApplicationActive() const;

    bool scanRunning = false;

    // The poll of the open folder's cloud states; none outside cloud storage.
    QTimer *cloudTimer() const { return m_cloudTimer; }

    void setCloudTimer(QTimer *value) { m_cloudTimer = value; }

    // A new queue of three workers for one download request; it is released once its photos are done.
    WorkQueue *newDownloadQueue();
    void releaseDownloadQueue(WorkQueue *queue);

    int runningDownloadQueues() const { return int(m_queues.size()); }

private:
    RefusalAlert m_alert;
    ActiveTest m_active;
    QTimer *m_cloudTimer = nullptr;
    std::vector<std::unique_ptr<WorkQueue>> m_queues;
};

} // namespace quorl
