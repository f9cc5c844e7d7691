/*
 * Runs an import of the ready plan on a worker lane and publishes how it went into the shared
 * ImportState. startImport checks that the state is ready, builds an ImportWork::Run from the
 * state and the settings (the plan, a lane for the source, the target and each active backup, a
 * cancel watch, the eject wish and the copier), registers a JobProgress with Activity and moves
 * the phase to importing. The worker's report reaches finish, which ends the job, stores the
 * summary, sets the phase to done and reloads the photo folder's tree. ejectNow, openInQuorl and
 * showInFileManager act afterwards on the source and the stored summary.
 */
#include "import/ImportRunner.h"

#include "chrome/Activity.h"
#include "chrome/Job.h"
#include "chrome/JobProgress.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "library/FolderTree.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Places.h"
#include "platform/Sound.h"
#include "platform/VolumeEject.h"
#include "shell/Desktop.h"
#include "shell/OpenLink.h"
#include "shell/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace quorl
{

namespace
{

} // namespace

// m_ejector starts as VolumeEject::eject, and setEjector may replace it. m_copier stays empty
// until setCopier is called; startImport then falls back to ImportWork::watchedCopy.
ImportRunner::ImportRunner(ImportState &state,
    ImportPlanner &planner,
    ImportSettings &settings,
    const Lanes &lanes,
    Activity &activity,
    FolderTree &folders,
    Shell &shell,
    Desktop &desktop,
    Sound &sound,
    QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_planner(planner)
    , m_settings(settings)
    , m_lanes(lanes)
    , m_activity(activity)
    , m_folders(folders)
    , m_shell(shell)
    , m_desktop(desktop)
    , m_sound(sound)
    , m_ejector(&VolumeEject::eject)
{
}

void ImportRunner::startImport()
{
    const std::optional<ImportSource> &source = m_state.source();
    // Only the ready phase with a source and no check under way may start. A second call made
    // while importing returns here, because the phase was already set to importing below.
    if (m_state.phase() != ImportState::Phase::ready || !source || m_state.checking())
        return;
    const QList<ImportItem> fresh = m_state.newItems();
    // Which of them take part the worker decides (Backup::plan): here nothing waits for a disk.
    const QList<SendLocation> active = m_settings.activeBackups();
    // Returns only when there are no new items and there are either no active backups or no plan.
    // A plan of already imported items therefore still runs when a backup is active.
    if (fresh.isEmpty() && (active.isEmpty() || m_state.plan().isEmpty()))
        return;

    ImportWork::Run run;
    run.plan = m_state.plan();
    run.notImportable = m_state.notImportable();
    // Only a card source can ask to be ejected, never a folder.
    run.ejectWish = m_settings.ejectAfter() && source->isCard;
    run.sourceUrl = source->url;
    run.ejector = m_ejector;
    run.copier = m_copier ? m_copier : ImportWork::Copier(&ImportWork::watchedCopy);

    // newBytes counts only the new items and sizes the source and target lanes. planBytes counts
    // the whole plan and sizes each backup lane. For example, a plan of three 10 MB files with one
    // new file gives 10 MB lanes for source and target and 30 MB backup lanes.
    qint64 newBytes = 0;
    bool videos = false;
    for (const ImportItem &item : fresh) {
        newBytes += item.file.size;
        videos = videos || item.file.kind == MediaKind::video;
    }
    qint64 planBytes = 0;
    for (const ImportItem &item : run.plan)
        planBytes += item.file.size;

    const QString photoFolder = QDir::cleanPath(m_settings.photoFolder());
    run.source = std::make_shared<JobLane>(source->name,
        source->isCard ? QStringLiteral("Card") : Places::tildePath(source->url),
        source->isCard ? QStringLiteral("sdcard") : QStringLiteral("folder"),
        newBytes,
        m_activity.jobClock());
    QString targetDetail = Places::tildePath(photoFolder);
    if (videos && m_settings.separateVideos())
        targetDetail += QStringLiteral(" · videos to ") + FileOps::lastComponent(m_settings.videoFolder());
    run.target = std::make_shared<JobLane>(FileOps::lastComponent(photoFolder),
        targetDetail,
        QStringLiteral("internaldrive"),
        newBytes,
        m_activity.jobClock());
    run.cancel = std::make_shared<JobWatch>();

    const QString videoFolder = QDir::cleanPath(m_settings.videoURL());
    run.backups = active;
    // The video root is videoURL, which equals the photo folder while separateVideos is off, so
    // both entries can name the same folder.
    run.places = {{source->url}, true, {photoFolder, videoFolder}, QString()};
    for (const SendLocation &location : active)
        run.backupLanes.append(std::make_shared<JobLane>(location.title(),
            Places::tildePath(location.path),
            QStringLiteral("externaldrive"),
            planBytes,
            m_activity.jobClock()));

    // The job is called "files" once any new item is a video, else "photos". Its count is the
    // number of new items, not the size of the plan.
    auto *job = new JobProgress(JobProgress::Kind::importing,
        videos ? QStringLiteral("files") : QStringLiteral("photos"),
        run.source,
        run.target,
        run.backupLanes,
        int(fresh.size()),
        run.cancel,
        this);
    m_state.setJob(job);
    m_state.setPhase(ImportState::Phase::importing);
    // Clears the previous import's summary, so none is shown while this one runs.
    m_state.setSummary(std::nullopt);
    // The import shows its progress in the import window, not in the progress window.
    m_activity.begin(job, false);

    run.clock.start();
    Job::Steps<ImportSummary> steps;
    // run is moved into the work step and must not be touched after this line. The lanes are
    // captured by pointer and must outlive the job.
    steps.work = [run = std::move(run), threads = &m_lanes](const JobWatchPtr &, const JobNote &note) {
        return ImportWork::runImport(*threads, run, note);
    };
    // The report keeps only this and the count of new items. When no thread could be started,
    // every new item is counted as failed.
    steps.report = [this, fresh = fresh.size()](JobProgress *progress, FolderLook look, ImportSummary summary) {
        // No thread could be started for the import: nothing was copied, and the summary says why.
        if (look == FolderLook::unstarted) {
            summary.failed = int(fresh);
            summary.failures.append(QStringLiteral("The import couldn’t start: the system has no thread to spare"));
        }
        finish(summary, progress);
    };
    // Returns at once; finish runs later from the report step.
    Job::start(m_lanes, this, job, std::move(steps));
}

void ImportRunner::finish(const ImportSummary &summary, JobProgress *job)
{
    // The job may be null; the state's job is cleared either way.
    if (job) {
        m_activity.end(job);
        job->deleteLater();
    }
    m_state.setJob(nullptr);
    // The summary is set before the phase becomes done, so anything reacting to done already finds
    // the summary.
    m_state.setSummary(summary);
    m_state.setPhase(ImportState::Phase::done);

    // An eject during the run took the card away, so the planner's list of cards is read again.
    if (summary.ejected)
        m_planner.refreshCards();

    const QString photoFolder = FolderTree::standardizedPath(m_settings.photoFolder());
    // The photo folder's node reloads its children (forced) so that the new dated folders appear
    // in the tree.
    if (FolderNode *node = m_folders.node(photoFolder))
        node->loadChildren(true);
    Q_EMIT photoFoldersChanged(photoFolder, QStringList(summary.photoFolders.cbegin(), summary.photoFolders.cend()));
    // The summary is waiting: a window the user minimised or left behind another one asks to be seen.
    m_shell.askForAttention(Scene::import);
}

void ImportRunner::ejectNow()
{
    const std::optional<ImportSource> &source = m_state.source();
    // A folder source, no source at all or a missing ejector return quietly, without a beep.
    if (!source || !source->isCard || !m_ejector)
        return;
    // The eject runs on the imports lane. The second callback receives this runner and an optional
    // error, where no error means success.
    m_lanes.run(
        Lane::imports,
        this,
        [ejector = m_ejector, url = source->url] {
            return ejector(url);
        },
        [](ImportRunner &self, const std::optional<QString> &error) {
            if (self.m_state.summary()) {
                ImportSummary summary = *self.m_state.summary();
                // Once ejected is true it stays true. A failure records ejectError but keeps an
                // earlier success. Without a summary, only the beep or the card refresh happens.
                summary.ejected = summary.ejected || !error;
                if (error)
                    summary.ejectError = error;
                self.m_state.setSummary(summary);
            }
            if (error)
                self.m_sound.beep();
            else
                self.m_planner.refreshCards();
        });
}

void ImportRunner::openInQuorl()
{
    // The imported photo folder wins if it still exists as a directory, and then the main window
    // is shown. Otherwise the alphabetically first video folder opens. Nothing happens when
    // neither exists.
    const std::optional<QString> folder = m_state.importedPhotoFolder();
    if (folder && QFileInfo(*folder).isDir()) {
        Q_EMIT openFolderRequested(*folder);
        m_shell.showWindow(Scene::main, false);
        return;
    }
    const std::optional<ImportSummary> &summary = m_state.summary();
    if (summary && !summary->videoFolders.isEmpty()) {
        QStringList videos(summary->videoFolders.begin(), summary->videoFolders.end());
        videos.sort();
        OpenLink::open(m_desktop, m_shell, QUrl::fromLocalFile(videos.first()), this);
    }
}

void ImportRunner::showInFileManager()
{
    QStringList folders;
    if (const std::optional<ImportSummary> &summary = m_state.summary()) {
        // The QSet union removes folders that received both photos and videos. Sorting gives the
        // unordered set a fixed order.
        QSet<QString> all = summary->photoFolders;
        all.unite(summary->videoFolders);
        folders = QStringList(all.begin(), all.end());
        folders.sort();
    }
    if (folders.isEmpty()) {
        // Falls back to the imported photo folder only when the summary names no folders. With
        // none at all, showItems is still called with an empty list.
        if (const auto folder = m_state.importedPhotoFolder())
            folders.append(*folder);
    }
    OpenLink::showItems(m_desktop, m_shell, folders, OpenLink::counted(folders.size(), QStringLiteral("folder")), this);
}

} // namespace quorl
