/*
 * Runs an import and acts on its result. startImport copies the plan, the settings and the backup
 * workers into a Run on the main thread and sets the phase to importing. runImport then copies
 * each planned file on a worker, hands copied and skipped files to the backup workers, waits for
 * them and may eject the card. finish publishes the summary and sets the phase to done on the main
 * thread. safeCopy is the default copier: it picks a free numbered name and copies through a
 * temporary file. Cancelling sets a flag shared by the job, the loop and the backup workers.
 */
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "import/BackupWorker.h"
#include "import/ImportModel.h"
#include "import/ImportSettings.h"
#include "library/FolderTree.h"
#include "platform/Dispatch.h"
#include "platform/FileManager.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/PhotoFiles.h"
#include "platform/Places.h"
#include "platform/Sound.h"
#include "shell/WindowOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace quorl
{

namespace
{

// Only the first twenty failures are described in the summary; summary.failed still counts all of
// them.
constexpr int kListedFailures = 20;

using WorkerPtr = std::shared_ptr<BackupWorker>;

// Everything a run needs, copied on the main thread when it starts; the worker touches no published state.
struct Run {
    // The whole plan, including items already in the library, because those still go to the
    // backups.
    QList<ImportItem> plan;
    // The source and target lanes count only the new bytes; each backup lane counts the bytes of
    // the whole plan.
    JobLanePtr source;
    JobLanePtr target;
    // Shared with the job, which sets it, and with each backup worker.
    ImportCancelFlagPtr cancel;
    QList<WorkerPtr> workers;
    // Backup locations that get no worker, because they are disconnected or are the library
    // folder, listed in the summary as they are.
    QList<BackupResult> unconnected;
    bool ejectWish = false;
    QString sourceUrl;
    ImportModel::Ejector ejector;
    ImportModel::Copier copier;
    // Started just before the run is dispatched, so summary.seconds covers the copying and the
    // backups.
    QElapsedTimer clock;
};

QString lastComponent(const QString &path)
{
    // The path is cleaned first so that "/x/Photos/" gives "Photos" and not an empty name.
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// The folder and the folders above it up to (and with) the library root: a new folder's own entry lies in
// its parent, and all of them must reach the disk before the card may be erased.
void syncFolders(const QSet<QString> &folders)
{
    // Shared across all folders, so a parent that several folders have in common is synced once.
    QSet<QString> done;
    for (QString folder : folders) {
        // Climbs one parent per pass and stops before "/": "/lib/Trip/Day1" syncs Day1, then Trip,
        // then lib.
        while (!folder.isEmpty() && folder != QLatin1String("/") && !done.contains(folder)) {
            FileOps::syncFolder(folder);
            done.insert(folder);
            folder = QFileInfo(folder).absolutePath();
        }
    }
}

ImportSummary runImport(const Run &run, const QPointer<JobProgress> &job)
{
    ImportSummary summary;
    // Both lanes are marked started before the first file, even when the plan holds nothing new.
    run.source->markStarted();
    run.target->markStarted();
    bool stopped = false;
    QSet<QString> libraryFolders;

    for (const ImportItem &item : run.plan) {
        // The flag is read only between files, so a file already being copied finishes before the
        // run stops.
        if (run.cancel->value()) {
            stopped = true;
            break;
        }
        const QString destination = item.root + QLatin1Char('/') + item.relative;
        // An already imported file is counted as skipped but still offered to the backups under
        // its planned path, which is its library copy.
        if (item.alreadyImported) {
            ++summary.skipped;
            for (const WorkerPtr &worker : run.workers)
                worker->add(destination, item.relative, item.file.size);
            continue;
        }
        // skipIfPresent is false: a planned file is copied even when its name is taken and lands
        // under a numbered name.
        const ImportModel::CopyResult result = run.copier(item.file.url, destination, false);
        if (result.kind == ImportModel::CopyResult::Kind::copied) {
            const QString folder = QFileInfo(result.url).absolutePath();
            if (item.file.kind == MediaKind::video) {
                ++summary.videos;
                summary.videoFolders.insert(folder);
            } else {
                ++summary.photos;
                summary.photoFolders.insert(folder);
            }
            libraryFolders.insert(folder);
            summary.bytes += item.file.size;
            // The backups get the file under the name it took, which may carry a number.
            QString relative = item.relative;
            // The folder part of the planned path is kept and the name the copy took is swapped
            // in: "Trip/IMG_1.jpg" copied as "IMG_1 2.jpg" becomes "Trip/IMG_1 2.jpg"; without a
            // slash, lastIndexOf gives -1 and only the name remains.
            relative = relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1) + QFileInfo(result.url).fileName();
            for (const WorkerPtr &worker : run.workers)
                worker->add(result.url, relative, item.file.size);
            run.source->add(item.file.size);
            run.target->add(item.file.size);
        } else {
            ++summary.failed;
            if (summary.failures.size() < kListedFailures)
                summary.failures.append(QFileInfo(item.file.url).fileName() + QStringLiteral(": ") + result.message);
            run.source->add(item.file.size, true);
            run.target->add(item.file.size, true);
            // A file that is not in the library is never backed up: its bytes leave the backup lanes.
            for (const WorkerPtr &worker : run.workers)
                worker->lowerTotal(item.file.size);
        }
    }
    // The library folders are synced after the loop and before any eject.
    syncFolders(libraryFolders);

    // Backup totals are settled only when the run was cancelled.
    if (stopped) {
        for (const WorkerPtr &worker : run.workers)
            worker->settleTotal();
    }
    if (!run.workers.isEmpty()) {
        // The job is a main-thread object and may be gone by now, so the note is set there and
        // only while the guard still holds it.
        Dispatch::toMain([job] {
            if (job)
                job->setNote(QStringLiteral("finishing backup…"));
        });
        for (const WorkerPtr &worker : run.workers)
            worker->wait();
    }
    for (const WorkerPtr &worker : run.workers) {
        const BackupWorker::Counts counts = worker->counts();
        // The backup workers' folders are synced just as the library's are.
        syncFolders(counts.folders);
        summary.backups.append({worker->name(), true, counts.copied, counts.alreadyThere, counts.failed});
    }
    summary.backups.append(run.unconnected);
    summary.cancelled = stopped;

    // Failed backup copies do not hold the card back: the library has every file.
    if (run.ejectWish && !stopped && summary.failed == 0 && run.ejector) {
        summary.ejectError = run.ejector(run.sourceUrl);
        // An empty optional error means the eject succeeded.
        summary.ejected = !summary.ejectError;
    }
    summary.seconds = double(run.clock.nsecsElapsed()) / 1e9;
    return summary;
}

} // namespace

ImportModel::CopyResult ImportModel::safeCopy(const QString &source, const QString &destination, bool skipIfPresent)
{
    const auto failed = [](const QString &message) {
        return CopyResult{CopyResult::Kind::failed, {}, message};
    };
    QString target = destination;
    // The destination, then "name 2.ext", "name 3.ext"… up to the first free name, which the copy takes
    // unless one before it already holds this very file.
    for (int number = 2; FileOps::entryExists(target); ++number) {
        if (skipIfPresent && FileMatch::sameFile(source, target))
            return {CopyResult::Kind::alreadyThere, {}, {}};
        target = FreeName::withSuffix(destination, QLatin1Char(' ') + QString::number(number));
    }
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Deterministic, so that the leftover of an interrupted copy is found and replaced; bounded, so that a
    // long name still gets a temporary the file system takes.
    const QString temp = FileOps::temporaryPath(target, QStringLiteral("import"));

    std::error_code error;
    // The error_code overload reports failure instead of throwing, and an existing folder is not
    // an error.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return failed(QString::fromLocal8Bit(error.message().c_str()));
    // The first copy of the run into a folder takes away what copies cut short there left.
    FileOps::removeLeftoversOnce(folder);

    // The copy is flushed to the disk before its size is checked and before it counts as imported: the
    // user may erase the card as soon as the import reports.
    QString message;
    bool sizeMismatch = false;
    // A size mismatch gets its own message in place of whatever FileTransfer reported.
    if (!FileTransfer::copyFile(source, target, temp, &message, &sizeMismatch))
        return failed(sizeMismatch ? QStringLiteral("the copy’s size doesn’t match") : message);
    return {CopyResult::Kind::copied, target, {}};
}

void ImportModel::startImport()
{
    // An import starts only from a ready plan with a source and with no byte checks pending.
    if (m_phase != Phase::ready || !m_source || m_checking)
        return;
    const QList<ImportItem> fresh = newItems();
    QList<SendLocation> active;
    QSet<QString> seen;
    for (const SendLocation &location : m_settings.activeBackups()) {
        // The same folder listed twice would copy every file onto itself: it is used once.
        if (!seen.contains(QDir::cleanPath(location.path))) {
            seen.insert(QDir::cleanPath(location.path));
            active.append(location);
        }
    }
    // With no new files, a run still starts when there are backups and a non-empty plan, so a
    // backup of already imported files can run alone.
    if (fresh.isEmpty() && (active.isEmpty() || m_plan.isEmpty()))
        return;

    Run run;
    run.plan = m_plan;
    // Only a card is ejected; a folder source never is.
    run.ejectWish = m_settings.ejectAfter() && m_source->isCard;
    run.sourceUrl = m_source->url;
    run.ejector = m_ejector;
    // A copier set on the model replaces safeCopy, which is used otherwise.
    run.copier = m_copier ? m_copier : Copier(&ImportModel::safeCopy);

    // newBytes sizes the source and target lanes; planBytes further down sizes each backup lane,
    // because backups also receive the already imported files.
    qint64 newBytes = 0;
    bool videos = false;
    for (const ImportItem &item : fresh) {
        newBytes += item.file.size;
        videos = videos || item.file.kind == MediaKind::video;
    }
    qint64 planBytes = 0;
    for (const ImportItem &item : std::as_const(m_plan))
        planBytes += item.file.size;

    const QString photoFolder = QDir::cleanPath(m_settings.photoFolder());
    run.source = std::make_shared<JobLane>(m_source->name,
        m_source->isCard ? QStringLiteral("Card") : Places::tildePath(m_source->url),
        m_source->isCard ? QStringLiteral("sdcard") : QStringLiteral("folder"),
        newBytes);
    QString targetDetail = Places::tildePath(photoFolder);
    if (videos && m_settings.separateVideos())
        targetDetail += QStringLiteral(" · videos to ") + lastComponent(m_settings.videoFolder());
    run.target =
        std::make_shared<JobLane>(lastComponent(photoFolder), targetDetail, QStringLiteral("internaldrive"), newBytes);
    run.cancel = std::make_shared<ImportCancelFlag>();

    QList<JobLanePtr> backupLanes;
    const QString videoFolder = QDir::cleanPath(m_settings.videoURL());
    for (const SendLocation &location : std::as_const(active)) {
        // A disconnected location is listed with a false connected flag and gets no lane or
        // worker.
        if (!location.isConnected()) {
            run.unconnected.append({location.title(), false, 0, 0, 0});
            continue;
        }
        // Backing up into the library folder itself would copy every file onto its own library copy.
        if (FileOps::sameDirectory(location.path, photoFolder) || FileOps::sameDirectory(location.path, videoFolder)) {
            run.unconnected.append({location.title(), false, 0, 0, 0, true});
            continue;
        }
        auto lane = std::make_shared<JobLane>(
            location.title(), Places::tildePath(location.path), QStringLiteral("externaldrive"), planBytes);
        backupLanes.append(lane);
        run.workers.append(
            std::make_shared<BackupWorker>(location.title(), QDir::cleanPath(location.path), run.cancel, lane));
    }

    // The job counts only the fresh files and is owned by the model until finish deletes it.
    auto *job = new JobProgress(JobProgress::Kind::importing,
        videos ? QStringLiteral("files") : QStringLiteral("photos"),
        run.source,
        run.target,
        backupLanes,
        int(fresh.size()),
        run.cancel,
        this);
    m_job = job;
    Q_EMIT jobChanged();
    setPhase(Phase::importing);
    setSummary(std::nullopt);
    // The import shows its progress in the import window, not in the progress window.
    m_activity.begin(job, false);

    run.clock.start();
    const QPointer<ImportModel> self(this);
    const QPointer<JobProgress> guardedJob(job);
    // The Run is moved into the worker; the summary comes back through the main thread and is
    // dropped if the model was destroyed meanwhile.
    Dispatch::userInitiated().async([self, guardedJob, run = std::move(run)] {
        const ImportSummary summary = runImport(run, guardedJob);
        Dispatch::toMain([self, guardedJob, summary] {
            if (self)
                self->finish(summary, guardedJob);
        });
    });
}

void ImportModel::finish(const ImportSummary &summary, JobProgress *job)
{
    // The job may already be gone; only a live job is ended and deleted.
    if (job) {
        m_activity.end(job);
        job->deleteLater();
    }
    m_job = nullptr;
    Q_EMIT jobChanged();
    setSummary(summary);
    setPhase(Phase::done);

    QWindow *window = WindowOpener::window(QStringLiteral("import"));
    // A minimized import window is restored so the summary is visible.
    if (window && (window->windowStates() & Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // A successful eject changes the mounted cards, so the list is read again.
    if (summary.ejected)
        refreshCards();

    const QString photoFolder = FolderTree::standardizedPath(m_settings.photoFolder());
    // The library root reloads its children so new folders appear in the tree.
    if (FolderNode *node = m_folders.node(photoFolder))
        node->loadChildren(true);
    Q_EMIT photoFoldersChanged(photoFolder, QStringList(summary.photoFolders.cbegin(), summary.photoFolders.cend()));
    // With a duration of zero, Qt keeps the alert until the window is activated.
    if (window)
        window->alert(0);
}

void ImportModel::ejectNow()
{
    // Only a card source can be ejected, and only when an ejector is set.
    if (!m_source || !m_source->isCard || !m_ejector)
        return;
    const QPointer<ImportModel> self(this);
    // The ejector and url are copied, so the worker does not read the model.
    Dispatch::userInitiated().async([self, ejector = m_ejector, url = m_source->url] {
        const std::optional<QString> error = ejector(url);
        Dispatch::toMain([self, error] {
            if (!self)
                return;
            // An earlier success stays recorded; a new error replaces the stored one.
            if (self->m_summary) {
                ImportSummary summary = *self->m_summary;
                summary.ejected = summary.ejected || !error;
                if (error)
                    summary.ejectError = error;
                self->setSummary(summary);
            }
            // A failed eject beeps; a successful one refreshes the card list.
            if (error)
                Sound::beep();
            else
                self->refreshCards();
        });
    });
}

std::optional<QString> ImportModel::commonFolder(const QStringList &paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    // The first path seeds the prefix; comparing it with itself leaves it unchanged.
    QStringList common = QDir::cleanPath(paths.first()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &path : paths) {
        const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        qsizetype shared = 0;
        while (shared < common.size() && shared < parts.size() && common[shared] == parts[shared])
            ++shared;
        // ["/a/b/c", "/a/b/d"] narrows the prefix to ["a", "b"], giving "/a/b".
        common = common.mid(0, shared);
    }
    // Nothing below "/" in common is no folder to show.
    if (common.isEmpty())
        return std::nullopt;
    return QLatin1Char('/') + common.join(QLatin1Char('/'));
}

std::optional<QString> ImportModel::importedPhotoFolder() const
{
    if (!m_summary)
        return std::nullopt;
    // A single imported folder is returned as it is, without looking for a common parent.
    if (m_summary->photoFolders.size() == 1)
        return *m_summary->photoFolders.begin();
    if (const auto common = commonFolder(QStringList(m_summary->photoFolders.begin(), m_summary->photoFolders.end())))
        return common;
    // When nothing was copied, the folder of the plan's first photo is used instead.
    for (const ImportItem &item : m_plan) {
        if (item.file.kind == MediaKind::photo)
            return QFileInfo(item.root + QLatin1Char('/') + item.relative).absolutePath();
    }
    return std::nullopt;
}

void ImportModel::openInQuorl()
{
    const std::optional<QString> folder = importedPhotoFolder();
    // The folder must still exist as a directory; otherwise the first video folder in sorted order
    // opens in the desktop's default handler.
    if (folder && QFileInfo(*folder).isDir()) {
        Q_EMIT openFolderRequested(*folder);
        WindowOpener::show(QStringLiteral("main"), false);
        return;
    }
    if (m_summary && !m_summary->videoFolders.isEmpty()) {
        QStringList videos(m_summary->videoFolders.begin(), m_summary->videoFolders.end());
        videos.sort();
        QDesktopServices::openUrl(QUrl::fromLocalFile(videos.first()));
    }
}

void ImportModel::showInFileManager()
{
    QStringList folders;
    if (m_summary) {
        // Photo and video folders are merged and sorted; with none, the computed photo folder is
        // shown instead.
        QSet<QString> all = m_summary->photoFolders;
        all.unite(m_summary->videoFolders);
        folders = QStringList(all.begin(), all.end());
        folders.sort();
    }
    if (folders.isEmpty()) {
        if (const auto folder = importedPhotoFolder())
            folders.append(*folder);
    }
    if (!folders.isEmpty())
        FileManager::showItems(folders);
}

} // namespace quorl
