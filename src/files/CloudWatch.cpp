/*
 * Tracks which photos of the open cloud folder are online-only and acts on them. start() runs on
 * every folder load: it replaces any old poll timer, refreshes once, and polls every three seconds
 * while the folder lies in cloud storage. refreshCloudStates() checks the photos and their
 * companions on a background lane and posts the result back, updating the browser's cloudOnly and
 * cloudDownloading sets and telling the loader about photos that filled. downloadLocally() gives
 * each request a work queue of its own, kept in m_queues until its last photo answers.
 * freeUpSpace() asks the cloud client to evict local files and reports refusals in one alert.
 */
#include "files/CloudWatch.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "metadata/RatingStore.h"
#include "platform/CloudFiles.h"
#include "platform/Counts.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "shell/Desktop.h"
#include "shell/OpenLink.h"
#include "shell/Shell.h"
#include "viewer/PhotoImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace quorl
{

namespace
{

constexpr int kPollMilliseconds = 3000;

QString photoCount(qsizetype count)
{
    return Counts::of(count, u"photo", u"photos");
}

} // namespace

CloudWatch::CloudWatch(Browser &browser,
    const Lanes &lanes,
    const CloudClient &cloud,
    FolderLoader &loader,
    PhotoImages &images,
    Shell &shell,
    Desktop &desktop,
    QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_cloud(cloud)
    , m_loader(loader)
    , m_images(images)
    , m_shell(shell)
    , m_desktop(desktop)
{
    // Each finished folder load restarts the watch, so the poll always follows the folder just
    // opened.
    connect(&loader, &FolderLoader::loaded, this, &CloudWatch::start);
}

CloudWatch::~CloudWatch()
{
    // A download still running finishes its file; its answer finds no browser.
    for (auto &queue : m_queues)
        queue->waitForDone();
}

bool CloudWatch::isApplicationActive() const
{
    // A test answer installed through setActiveTest wins; without a QGuiApplication the
    // application counts as active, so the poll never rests.
    if (m_active)
        return m_active();
    return !qGuiApp || qGuiApp->applicationState() == Qt::ApplicationActive;
}

WorkQueue *CloudWatch::newDownloadQueue()
{
    // Each download request gets a queue of its own on the cloudDownloadRequests lane; the raw
    // pointer stays valid until releaseDownloadQueue erases its owner.
    m_queues.push_back(std::make_unique<LaneQueue>(OwnedLane::cloudDownloadRequests));
    return m_queues.back().get();
}

void CloudWatch::releaseDownloadQueue(WorkQueue *queue)
{
    const auto it = std::find_if(m_queues.begin(), m_queues.end(), [queue](const auto &q) {
        return q.get() == queue;
    });
    // An unknown or already released queue is ignored, so a second release does nothing.
    if (it == m_queues.end())
        return;
    // Its last worker has posted its answer and is returning: waiting for it is a moment.
    (*it)->waitForDone();
    // Erasing destroys the LaneQueue, after which the pointer the request held must not be used.
    m_queues.erase(it);
}

void CloudWatch::start()
{
    // The previous folder's timer is stopped so no further tick refreshes for it; deleteLater
    // leaves the deletion to the event loop.
    if (QTimer *old = cloudTimer()) {
        old->stop();
        old->deleteLater();
        setCloudTimer(nullptr);
    }
    // The refresh runs even outside cloud storage, where it empties a cloudOnly set left from the
    // previous folder.
    refreshCloudStates();
    // Outside cloud storage no timer is made, so cloudTimer() stays null.
    if (m_browser.folder().isEmpty() || !CloudFiles::provider(m_browser.folder()))
        return;
    auto *timer = new QTimer(this);
    timer->setInterval(kPollMilliseconds);
    connect(timer, &QTimer::timeout, this, [this] {
        // In the background the folder is only watched while downloads it knows of are pending.
        if (!isApplicationActive() && m_browser.cloud().cloudDownloading().isEmpty())
            return;
        refreshCloudStates();
    });
    timer->start();
    setCloudTimer(timer);
}

void CloudWatch::refreshCloudStates()
{
    if (m_browser.folder().isEmpty() || !CloudFiles::provider(m_browser.folder())) {
        // Written only when non-empty, so an already empty set is not set again.
        if (!m_browser.cloud().cloudOnly().isEmpty())
            m_browser.cloud().setCloudOnly({});
        return;
    }
    if (scanRunning)
        return; // dropped, not queued: the next tick catches up
    scanRunning = true;
    // The photo list, companions and folder are copied here so the worker never touches the
    // browser and the answer can be matched to the folder it scanned.
    const QStringList photos = m_browser.allPhotos();
    const QHash<QString, QStringList> companions = m_browser.companions();
    const QString folder = m_browser.folder();

    struct Scan {
        QSet<QString> online;
        QSet<QString> scanned;
    };

    m_lanes.run(
        Lane::background,
        this,
        [photos, companions] {
            Scan scan;
            for (const QString &photo : photos) {
                // A photo counts as online-only when it or any of its companions is a placeholder;
                // the loop stops at the first one found.
                bool cloudOnly = CloudFiles::isCloudOnly(photo);
                for (const QString &file : companions.value(photo)) {
                    if (cloudOnly)
                        break;
                    cloudOnly = CloudFiles::isCloudOnly(file);
                }
                if (cloudOnly)
                    scan.online.insert(photo);
            }
            // scanned records every photo checked, so photos the browser gained after the scan
            // began are not taken as finished.
            scan.scanned = QSet<QString>(photos.cbegin(), photos.cend());
            return scan;
        },
        [folder](CloudWatch &self, const Scan &scan) {
            self.scanRunning = false;
            // A scan of a folder that is no longer open says nothing about the open one.
            if (folder != self.m_browser.folder())
                return;
            const QSet<QString> &online = scan.online;
            QStringList finished;
            // finished holds photos that were online-only, were in this scan and are no longer
            // placeholders; with cloudOnly {a, b} and a scan of {a, b} that finds only b, a is
            // finished.
            for (const QString &photo : self.m_browser.cloud().cloudOnly())
                if (!online.contains(photo) && scan.scanned.contains(photo))
                    finished.append(photo);
            if (online != self.m_browser.cloud().cloudOnly())
                self.m_browser.cloud().setCloudOnly(online);
            // The loader hears of each finished photo only after cloudOnly has been updated.
            for (const QString &photo : std::as_const(finished))
                self.m_loader.didFinishDownloading(photo);
            QSet<QString> downloading = self.m_browser.cloud().cloudDownloading();
            // Downloads of photos that are no longer online-only are dropped, whether they filled
            // through downloadLocally or through the sync client on its own.
            const auto removed = downloading.removeIf([&online](const QString &photo) {
                return !online.contains(photo);
            });
            if (removed > 0)
                self.m_browser.cloud().setCloudDownloading(downloading);
        });
}

void CloudWatch::downloadLocally(const QStringList &photos)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &photo : photos) {
        // Keeps only photos that are online-only now, are not already downloading and were not
        // listed earlier in this call.
        if (m_browser.cloud().cloudOnly().contains(photo) && !m_browser.cloud().cloudDownloading().contains(photo)
            && !seen.contains(photo)) {
            seen.insert(photo);
            kept.append(photo);
        }
    }
    if (kept.isEmpty())
        return;
    QSet<QString> downloading = m_browser.cloud().cloudDownloading();
    for (const QString &photo : std::as_const(kept))
        downloading.insert(photo);
    // Marking them downloading before any work starts means a second request for the same photos
    // while this one runs keeps nothing.
    m_browser.cloud().setCloudDownloading(downloading);
    // Falls back to "the cloud" when no folder is open or the folder has no provider.
    const QString provider = m_browser.folder().isEmpty()
        ? QStringLiteral("the cloud")
        : CloudFiles::provider(m_browser.folder()).value_or(QStringLiteral("the cloud"));
    m_browser.toasts().show(QStringLiteral("Downloading ") + photoCount(kept.size()) + QStringLiteral(" from ")
            + provider + QStringLiteral("…"),
        Toasts::kSeconds);

    WorkQueue *queue = newDownloadQueue();
    // Shared count of unanswered photos; the answer that brings it to zero releases the queue.
    auto remaining = std::make_shared<qsizetype>(kept.size());
    const SharedShots shared(m_browser.allPhotos());
    for (const QString &photo : std::as_const(kept)) {
        // The photo's files with its sidecar, unless another photo of the folder shares its shot.
        const QStringList files = m_browser.files(photo);
        const QString sidecar = shared.shared(photo) ? QString() : RatingStore::sidecarPath(photo);
        queue->async(Lanes::thenBack(
            this,
            [&cloud = m_cloud, files, sidecar] {
                for (const QString &file : files)
                    cloud.download(file); // the shown file's own state decides below
                // The sidecar is fetched only when it exists; the results of both downloads are
                // ignored.
                if (!sidecar.isEmpty() && FileOps::entryExists(sidecar))
                    cloud.download(sidecar);
            },
            [queue, remaining, photo](CloudWatch &self) {
                // A scan that saw the file filled before the download returned has reported it already
                // and taken it out of the downloads.
                QSet<QString> downloading = self.m_browser.cloud().cloudDownloading();
                // remove gives false when a scan already took the photo out of cloudDownloading
                // and reported it, so didFinishDownloading is not called twice.
                if (downloading.remove(photo)) {
                    self.m_browser.cloud().setCloudDownloading(downloading);
                    // Checked again on the main thread; a photo still a placeholder stays in
                    // cloudOnly for the next scan to judge.
                    if (!CloudFiles::isCloudOnly(photo)) {
                        QSet<QString> online = self.m_browser.cloud().cloudOnly();
                        if (online.remove(photo))
                            self.m_browser.cloud().setCloudOnly(online);
                    }
                    self.m_loader.didFinishDownloading(photo);
                }
                // Counts down for every photo, whether it was reported here or by a scan.
                if (--*remaining == 0)
                    self.releaseDownloadQueue(queue);
            }));
    }
}

void CloudWatch::freeUpSpace(const QStringList &photos)
{
    QStringList kept;
    // Keeps photos not marked online-only, each once.
    for (const QString &photo : photos)
        if (!m_browser.cloud().cloudOnly().contains(photo) && !kept.contains(photo))
            kept.append(photo);
    if (kept.isEmpty())
        return;
    int failures = 0;
    for (const QString &photo : std::as_const(kept)) {
        m_images.forget(photo); // before and whatever the eviction gives
        for (const QString &file : m_browser.files(photo)) {
            // Files that are already placeholders are skipped and not counted as failures.
            if (CloudFiles::isCloudOnly(file))
                continue;
            // Only the sync client may drop a local copy; Quorl never empties a photo itself.
            if (!m_cloud.evict(file))
                ++failures;
        }
    }
    // A scan follows at once so cloudOnly comes to show which evictions took effect.
    refreshCloudStates();
    if (failures == 0) {
        // The success toast counts photos, not files.
        m_browser.toasts().show(QStringLiteral("Freed up space for ") + photoCount(kept.size()), Toasts::kSeconds);
        return;
    }
    const std::optional<QString> provider =
        m_browser.folder().isEmpty() ? std::nullopt : CloudFiles::provider(m_browser.folder());
    const QString message =
        provider.value_or(QStringLiteral("The cloud app")) + QStringLiteral(" didn’t let Quorl free up space");
    const QString informative = QStringLiteral(
        "Some cloud apps only allow this from the File Manager: select the photos, right-click and choose Free Up "
        "Space (or “Remove Download”). Quorl keeps its thumbnails either way.");
    // When the alert answers true, every file of the kept photos is handed to OpenLink::showItems.
    if (m_shell.alertFreeUpRefused(message, informative)) {
        QStringList reveal;
        for (const QString &photo : std::as_const(kept))
            reveal += m_browser.files(photo);
        OpenLink::showItems(m_desktop, m_shell, reveal, OpenLink::counted(kept.size(), QStringLiteral("photo")), this);
    }
}

} // namespace quorl
