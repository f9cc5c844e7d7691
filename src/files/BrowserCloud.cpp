// The browser's cloud-storage state of the open folder: the online-only and downloading sets, their poll,
// downloading photos and freeing up their space.
#include "model/Browser.h"
#include "files/BrowserFolders.h"
#include "platform/CloudFiles.h"
#include "files/CloudWatch.h"
#include "platform/Dispatch.h"
#include "platform/FileManager.h"
#include "platform/Sound.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quorl
{

namespace
{

// Time between scans of the open folder while the watch's timer runs: 3000 ms, so a download
// finished by the sync client shows within about three seconds while the app is active.
constexpr int kPollMilliseconds = 3000;

// Singular only for exactly one: 1 gives "1 photo", while 0 and 3 give "0 photos" and "3 photos".
QString photoCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"));
}

// The XMP beside the photo, named by its complete base name: "/a/IMG_1.CR3" gives "/a/IMG_1.xmp".
// Only the last suffix is dropped, so "IMG_1.CR3" and "IMG_1.JPG" map to the same sidecar.
QString sidecarOf(const QString &photo)
{
    const QFileInfo info(photo);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xmp");
}

} // namespace

CloudWatch &Browser::cloudWatch() const
{
    return facet(m_cloudWatch);
}

// No state when no folder is open, the folder has no cloud provider, or it holds no photos.
// Otherwise it depends on how many photos are online-only: none is local, all is cloudOnly, any
// other count is partial. For example, 3 of 10 gives partial.
std::optional<FolderCloudState> currentFolderCloudState(const Browser &browser)
{
    if (browser.folder().isEmpty() || !CloudFiles::provider(browser.folder()) || browser.allPhotos().isEmpty())
        return std::nullopt;
    const int online = browser.cloudOnlyCount();
    if (online == 0)
        return FolderCloudState::local;
    return online == browser.allPhotos().size() ? FolderCloudState::cloudOnly : FolderCloudState::partial;
}

// Counts over m_allPhotos, so an entry of m_cloudOnly that is not one of the folder's photos is
// not counted.
int Browser::cloudOnlyCount() const
{
    return int(std::count_if(m_allPhotos.cbegin(), m_allPhotos.cend(), [this](const QString &photo) {
        return m_cloudOnly.contains(photo);
    }));
}

// Stops any earlier timer first so one timer at most polls, and scans once at once. A repeating
// timer, parented to the watch, is started only for a folder with a cloud provider.
void Browser::startCloudWatch()
{
    CloudWatch &watch = cloudWatch();
    if (QTimer *old = watch.cloudTimer()) {
        old->stop();
        // deleteLater leaves the destruction to the event loop rather than doing it inside this
        // call.
        old->deleteLater();
        watch.setCloudTimer(nullptr);
    }
    refreshCloudStates();
    if (m_folder.isEmpty() || !CloudFiles::provider(m_folder))
        return;
    auto *timer = new QTimer(&watch);
    timer->setInterval(kPollMilliseconds);
    connect(timer, &QTimer::timeout, this, [this] {
        // In the background the folder is only watched while downloads it knows of are pending.
        if (!cloudWatch().isApplicationActive() && m_cloudDownloading.isEmpty())
            return;
        refreshCloudStates();
    });
    timer->start();
    watch.setCloudTimer(timer);
}

// A folder without a provider only empties the online-only set, and only when it holds something,
// so no change is signalled for nothing. Otherwise the scan works on a worker from copies of the
// photos, companions and folder, and applies its result on the main thread.
void Browser::refreshCloudStates()
{
    if (m_folder.isEmpty() || !CloudFiles::provider(m_folder)) {
        if (!m_cloudOnly.isEmpty())
            setCloudOnly({});
        return;
    }
    CloudWatch &watch = cloudWatch();
    if (watch.scanRunning)
        return; // dropped, not queued: the next tick catches up
    watch.scanRunning = true;
    // The worker gets these copies by value and never reads the Browser's members.
    const QStringList photos = m_allPhotos;
    const QHash<QString, QStringList> companions = m_companions;
    const QString folder = m_folder;
    QPointer<Browser> self(this);
    Dispatch::utility().async([self, photos, companions, folder] {
        QSet<QString> online;
        for (const QString &photo : photos) {
            // A photo counts as online-only if it or any of its companion files is; the loop stops
            // at the first one found.
            bool cloudOnly = CloudFiles::isCloudOnly(photo);
            for (const QString &file : companions.value(photo)) {
                if (cloudOnly)
                    break;
                cloudOnly = CloudFiles::isCloudOnly(file);
            }
            if (cloudOnly)
                online.insert(photo);
        }
        // Only photos this scan looked at can be reported finished, so a photo that joined
        // m_cloudOnly after the scan began is not.
        const QSet<QString> scanned(photos.cbegin(), photos.cend());
        Dispatch::toMain([self, online, scanned, folder] {
            if (!self)
                return;
            // Cleared before the folder check, so a scan of a folder left behind doesn't block the
            // next scan.
            self->cloudWatch().scanRunning = false;
            // A scan of a folder that is no longer open says nothing about the open one.
            if (folder != self->m_folder)
                return;
            // Finished means online-only before and local now. For example, a photo in m_cloudOnly
            // that was scanned and is missing from online is reported through
            // didFinishDownloading.
            QStringList finished;
            for (const QString &photo : self->m_cloudOnly)
                if (!online.contains(photo) && scanned.contains(photo))
                    finished.append(photo);
            if (online != self->m_cloudOnly)
                self->setCloudOnly(online);
            for (const QString &photo : std::as_const(finished))
                self->didFinishDownloading(photo);
            // Drops every photo that is local now from the downloading set, and writes the set
            // back only if something was removed.
            QSet<QString> downloading = self->m_cloudDownloading;
            const auto removed = downloading.removeIf([&online](const QString &photo) {
                return !online.contains(photo);
            });
            if (removed > 0)
                self->setCloudDownloading(downloading);
        });
    });
}

// Keeps photos that are online-only and not already downloading, without duplicates and in the
// given order. They are marked downloading before any worker starts, so a second call made
// meanwhile skips them.
void Browser::downloadToMac(const QStringList &photos)
{
    QStringList kept;
    for (const QString &photo : photos)
        if (m_cloudOnly.contains(photo) && !m_cloudDownloading.contains(photo) && !kept.contains(photo))
            kept.append(photo);
    if (kept.isEmpty())
        return;
    QSet<QString> downloading = m_cloudDownloading;
    for (const QString &photo : std::as_const(kept))
        downloading.insert(photo);
    setCloudDownloading(downloading);
    const QString provider = m_folder.isEmpty() ? QStringLiteral("the cloud")
                                                : CloudFiles::provider(m_folder).value_or(QStringLiteral("the cloud"));
    showToast(QStringLiteral("Downloading ") + photoCount(kept.size()) + QStringLiteral(" from ") + provider
            + QStringLiteral("…"),
        kToastSeconds);

    // One queue for this call. The shared count starts at the number of photos kept, and the
    // completion that brings it to zero releases the queue: with 3 photos, the third.
    WorkQueue *queue = cloudWatch().newDownloadQueue();
    auto remaining = std::make_shared<qsizetype>(kept.size());
    QPointer<Browser> self(this);
    for (const QString &photo : std::as_const(kept)) {
        // The photo's files with its sidecar, unless another photo of the folder shares its base name.
        QStringList files = this->files(photo);
        const QString sidecar = sidecarOf(photo);
        const QString base = QFileInfo(photo).completeBaseName();
        // For example, with "IMG_1.CR3" and "IMG_1.JPG" both in the folder, IMG_1.xmp is
        // downloaded with neither.
        const bool shared = std::any_of(m_allPhotos.cbegin(), m_allPhotos.cend(), [&](const QString &other) {
            return other != photo && QFileInfo(other).completeBaseName() == base;
        });
        if (!shared && QFileInfo::exists(sidecar))
            files.append(sidecar);
        queue->async([self, queue, remaining, photo, files] {
            for (const QString &file : files)
                CloudFiles::download(file); // the shown file's own state decides below
            // On the main thread, the photo leaves the downloading set in every case. It leaves
            // the online-only set only if its own file is local now. didFinishDownloading is
            // called either way.
            Dispatch::toMain([self, queue, remaining, photo] {
                if (!self)
                    return;
                QSet<QString> downloading = self->m_cloudDownloading;
                if (downloading.remove(photo))
                    self->setCloudDownloading(downloading);
                if (!CloudFiles::isCloudOnly(photo)) {
                    QSet<QString> online = self->m_cloudOnly;
                    if (online.remove(photo))
                        self->setCloudOnly(online);
                }
                self->didFinishDownloading(photo);
                if (--*remaining == 0)
                    self->cloudWatch().releaseDownloadQueue(queue);
            });
        });
    }
}

// Keeps photos that are not online-only, without duplicates. Failures are counted per file, not
// per photo, and the success toast counts the photos kept.
void Browser::freeUpSpace(const QStringList &photos)
{
    QStringList kept;
    for (const QString &photo : photos)
        if (!m_cloudOnly.contains(photo) && !kept.contains(photo))
            kept.append(photo);
    if (kept.isEmpty())
        return;
    int failures = 0;
    for (const QString &photo : std::as_const(kept)) {
        // Forgets the photo's images whatever the outcome of the eviction.
        forgetImages(photo); // before and whatever the eviction gives
        for (const QString &file : files(photo)) {
            if (CloudFiles::isCloudOnly(file))
                continue;
            // Only the sync client may drop a local copy; Quorl never empties a photo itself.
            if (!CloudFiles::evict(file))
                ++failures;
        }
    }
    // Rescans, so the online-only set reflects what the sync client actually evicted.
    refreshCloudStates();
    if (failures == 0) {
        showToast(QStringLiteral("Freed up space for ") + photoCount(kept.size()), kToastSeconds);
        return;
    }
    const std::optional<QString> provider = m_folder.isEmpty() ? std::nullopt : CloudFiles::provider(m_folder);
    const QString message =
        provider.value_or(QStringLiteral("The cloud app")) + QStringLiteral(" didn’t let Quorl free up space");
    const QString informative = QStringLiteral(
        "Some cloud apps only allow this from the File Manager: select the photos, right-click and choose Free Up "
        "Space (or “Remove Download”). Quorl keeps its thumbnails either way.");
    // With no refusal alert installed, the user only hears a beep. When the alert returns true,
    // every file of the photos kept is shown in the file manager.
    const CloudWatch::RefusalAlert &alert = cloudWatch().refusalAlert();
    if (!alert) {
        Sound::beep();
        return;
    }
    if (alert(message, informative)) {
        QStringList reveal;
        for (const QString &photo : std::as_const(kept))
            reveal += files(photo);
        FileManager::showItems(reveal);
    }
}

} // namespace quorl
