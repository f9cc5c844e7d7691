#include "send/Transfers.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FolderLoader.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "files/FolderDrop.h"
#include "files/QuorlDrag.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "platform/Trash.h"
#include "send/Backup.h"
#include "send/Export.h"
#include "send/SendStore.h"
#include "send/Transfer.h"
#include "send/TransferState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace quorl
{

namespace
{

constexpr double kUnavailableToastSeconds = 2.4;
constexpr double kSameFolderToastSeconds = 1.6;
constexpr double kRunningToastSeconds = 600;
constexpr double kExportReportSeconds = 2.4;
constexpr double kRefusalSeconds = 1.6;

QString fileCount(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

// Why a destination is refused: " isn’t available", " didn’t answer in time".
QString lookText(FolderLook look)
{
    return look == FolderLook::silent ? QStringLiteral(" didn’t answer in time") : QStringLiteral(" isn’t available");
}

// A job that could not start at all.
constexpr auto kUnstarted = u"Couldn’t start: the system has no thread to spare — try again in a moment";

// A sidecar that cannot come back is not worth a report: the photo it describes is what the user misses.
bool counts(const QString &path)
{
    return !PhotoName(path).isSidecar();
}

// Sends each pair's file over again, source to destination or (backwards) destination to source. A file
// already at the target is left alone, whether the user put a new one there or it arrived before; returns
// how many files that count could not be sent.
int sendEach(const QList<FilePair> &pairs, bool backwards, bool (*send)(const QString &, const QString &, QString *))
{
    int failed = 0;
    for (const FilePair &pair : pairs) {
        const QString &from = backwards ? pair.destination : pair.source;
        const QString &to = backwards ? pair.source : pair.destination;
        if (FileOps::entryExists(to))
            continue;
        if (!send(from, to, nullptr) && counts(pair.source))
            ++failed;
    }
    return failed;
}

} // namespace

Transfers::Transfers(
    Browser &browser, const Lanes &lanes, TransferState &state, FolderLoader &loader, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_state(state)
    , m_loader(loader)
    , m_sound(sound)
{
    // Temporaries that jobs of a process which ended before their disks answered left behind go now.
    JobWatch::sweepLeftBehind(lanes);
}

QList<QStringList> Transfers::backupGroups(const QStringList &photos) const
{
    return withSidecars(companionGroups(photos));
}

QList<QStringList> Transfers::companionGroups(const QStringList &photos) const
{
    QList<QStringList> groups;
    groups.reserve(photos.size());
    for (const QString &photo : photos)
        groups.append(QStringList{photo} + m_browser.companions().value(photo));
    return groups;
}

QString Transfers::backupFolderName() const
{
    return m_browser.folder().isEmpty() ? QStringLiteral("Quorl") : FileOps::lastComponent(m_browser.folder());
}

void Transfers::transfer(
    const QStringList &photos, bool move, const QString &what, const QString &destination, bool withBackup)
{
    if (photos.isEmpty() || m_browser.isTransferring())
        return;
    const int count = int(photos.size());
    const QString verb = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    QString target = destination;
    if (target.isEmpty()) {
        target = m_state.askFolder({QString(),
            move ? QStringLiteral("Move Here") : QStringLiteral("Copy Here"),
            verb + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') + counted(count, what)
                + QStringLiteral(" to…"),
            QString()});
        if (target.isEmpty())
            return;
    }
    // A destination from the settings may lie on a network disk that sleeps or be gone: the job looks at it
    // first, on its worker. A folder the panel just gave is there.
    const bool looked = !destination.isEmpty();
    if (!m_browser.folder().isEmpty() && standardizedPath(target) == standardizedPath(m_browser.folder())) {
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("Choose a different folder"), kSameFolderToastSeconds);
        return;
    }

    TransferPlan plan;
    // Which photo has a sidecar is looked up on the worker, once the ratings asked before have landed: a
    // stat per photo is no work for the UI thread on a network share.
    plan.groups = companionGroups(photos);
    plan.destination = standardizedPath(target);
    plan.move = move;
    if (withBackup)
        plan.backups = m_state.store().activeBackupLocations();
    plan.folderName = backupFolderName();

    TransferLanes lanes;
    const JobClock &clock = m_state.activity().jobClock();
    lanes.source =
        std::make_shared<JobLane>(plan.folderName, tildePath(m_browser.folder()), QStringLiteral("folder"), 0, clock);
    lanes.target = std::make_shared<JobLane>(FileOps::lastComponent(plan.destination),
        tildePath(plan.destination),
        QStringLiteral("internaldrive"),
        0,
        clock);
    for (const SendLocation &location : plan.backups)
        lanes.backups.append(std::make_shared<JobLane>(
            location.title(), tildePath(location.path), QStringLiteral("externaldrive"), 0, clock));
    auto *job = new JobProgress(move ? JobProgress::Kind::move : JobProgress::Kind::copy,
        what + QLatin1Char('s'),
        lanes.source,
        lanes.target,
        lanes.backups,
        count,
        std::make_shared<JobWatch>(),
        &m_state);
    const QString running = (move ? QStringLiteral("Moving ") : QStringLiteral("Copying ")) + QString::number(count)
        + QLatin1Char(' ') + counted(count, what)
        + (plan.backups.isEmpty() ? QStringLiteral("…") : QStringLiteral(" + backup…"));
    // The step's place in the history is taken now: an undo pressed while the files are on their way takes
    // back this transfer, every file of it, once it has run, and not the step before it.
    const UndoTicket place = m_browser.undoHistory().expect();

    Job::Steps<TransferOutcome> steps;
    // The photos' files go as the ratings and turns asked before left them; the writes asked after a move find
    // them where it left them.
    steps.afterPhotoFiles = !move;
    steps.inPhotoFilesOrder = move;
    lookFirst(steps, looked ? plan.destination : QString(), running);
    steps.work = [plan, lanes, threads = &m_lanes](const JobWatchPtr &watch, const JobNote &note) {
        return runTransfer(*threads, plan, lanes, watch, note);
    };
    steps.report = [this, plan, what, place](JobProgress *job, FolderLook look, const TransferOutcome &outcome) {
        m_state.finish();
        if (look != FolderLook::there) {
            if (job)
                job->deleteLater();
            // Refused before it began: no job was shown, and none is left behind.
            refuse(look,
                FileOps::lastComponent(plan.destination) + lookText(look)
                    + QStringLiteral(" — check Settings › Destinations"));
            place.settle(std::nullopt);
            return;
        }
        if (plan.move)
            m_loader.reload();
        const bool failed = outcome.failed > 0 || outcome.backupFailures() > 0;
        if (failed)
            m_sound.beep();
        // A location given up on after it backed up groups holds them: a partial backup is a backup.
        if (std::ranges::any_of(outcome.backups, [](const BackupCount &count) {
                return count.tookPart() || (count.skip == BackupSkip::noAnswer && count.copied > 0);
            }))
            m_state.store().setLastBackup(QDateTime::currentDateTime());
        QStringList backupNames;
        for (const SendLocation &location : plan.backups)
            backupNames.append(location.title());
        m_browser.toasts().show(transferReport(outcome, plan.move, what, plan.destination, backupNames),
            Toasts::kReportSeconds,
            failed ? Toasts::Kind::failure : Toasts::Kind::result);
        // Last: an undo that waited for this transfer reports after it.
        place.settle(transferStep(outcome.pairs, plan.move));
    };
    Job::start(m_lanes, this, job, std::move(steps));
}

void Transfers::showJob(JobProgress *job, const QString &running)
{
    m_state.begin(job);
    m_browser.toasts().show(running, kRunningToastSeconds);
}

template <typename Result>
void Transfers::lookFirst(Job::Steps<Result> &steps, const QString &folder, const QString &running)
{
    steps.look = folder;
    steps.lookLimit = m_lookLimit;
    steps.shown = [this, running](JobProgress *job) {
        showJob(job, running);
    };
    if (folder.isEmpty())
        return;
    m_state.reserve();
    steps.slowLook = [this, folder] {
        m_browser.toasts().show(QStringLiteral("Looking for ") + FileOps::lastComponent(folder) + QStringLiteral("…"),
            kRunningToastSeconds);
    };
}

void Transfers::refuse(FolderLook look, const QString &refused)
{
    m_sound.beep();
    m_browser.toasts().show(look == FolderLook::unstarted ? QString::fromUtf16(kUnstarted) : refused,
        kUnavailableToastSeconds,
        Toasts::Kind::failure);
}

void Transfers::transferPicks(bool move)
{
    transfer(urls(SendScope::picks), move, QStringLiteral("pick"));
}

QStringList Transfers::urls(SendScope scope) const
{
    switch (scope) {
    case SendScope::picks: {
        // Every pick asked for, also one still being shown.
        QStringList picks;
        const QHash<QString, Flag> flags = m_browser.tables().askedFlags();
        for (const QString &photo : m_browser.allPhotos()) {
            if (flags.value(photo) == Flag::pick)
                picks.append(photo);
        }
        return picks;
    }
    case SendScope::selected:
        return m_browser.selectedPhotos();
    case SendScope::current:
        return m_browser.current().isEmpty() ? QStringList() : QStringList{m_browser.current()};
    case SendScope::all:
        return m_browser.photos();
    }
    return {};
}

QString Transfers::title(SendScope scope) const
{
    // The picks as shown: a title follows a change of many photos' flags as it is shown, and never waits
    // for the rest of it, as a send of the picks does.
    const QString count =
        QString::number(scope == SendScope::picks ? m_browser.count(Flag::pick) : int(urls(scope).size()));
    switch (scope) {
    case SendScope::picks:
        return QStringLiteral("Picks · ") + count;
    case SendScope::selected:
        return QStringLiteral("Selected · ") + count;
    case SendScope::current:
        return QStringLiteral("This photo");
    case SendScope::all:
        return QStringLiteral("All · ") + count;
    }
    return {};
}

void Transfers::export_(const QStringList &photos)
{
    if (photos.isEmpty() || m_browser.isTransferring())
        return;
    // The folder of the settings may lie on a network disk that sleeps or be gone: the job's worker looks at
    // it, and the panel opens when it is not there.
    const QString stored = m_state.store().exportFolder().value_or(QString());
    if (!stored.isEmpty()) {
        exportTo(photos, stored, true);
        return;
    }
    const QString chosen = askExportFolder(int(photos.size()));
    if (!chosen.isEmpty())
        exportTo(photos, chosen, false);
}

QString Transfers::askExportFolder(int count, const QString &why) const
{
    return m_state.askFolder({QStringLiteral("Export"),
        QStringLiteral("Export Here"),
        why + QStringLiteral("Export ") + QString::number(count) + QLatin1Char(' ')
            + counted(count, QStringLiteral("photo")) + QStringLiteral(" as ")
            + toString(m_state.store().exportFormat()).toUpper() + QStringLiteral(" to…"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)});
}

void Transfers::exportTo(const QStringList &photos, const QString &folder, bool looked)
{
    const SendStore &store = m_state.store();
    const QString formatName = toString(store.exportFormat()).toUpper();
    const int count = int(photos.size());
    const Export::Job work = Export::jobFor(store, photos, folder);
    const QString &destination = work.destination;

    const QString folderName =
        m_browser.folder().isEmpty() ? QStringLiteral("Photos") : QFileInfo(m_browser.folder()).fileName();
    const JobClock &clock = m_state.activity().jobClock();
    auto source =
        std::make_shared<JobLane>(folderName, tildePath(m_browser.folder()), QStringLiteral("folder"), 0, clock);
    auto target = std::make_shared<JobLane>(QFileInfo(destination).fileName(),
        formatName + QStringLiteral(" · ") + tildePath(destination),
        QStringLiteral("square.and.arrow.up"),
        0,
        clock);
    auto *job = new JobProgress(JobProgress::Kind::export_,
        QStringLiteral("photos"),
        source,
        target,
        {},
        count,
        std::make_shared<JobWatch>(),
        &m_state);
    const QString running = QStringLiteral("Exporting ") + QString::number(count) + QStringLiteral(" as ") + formatName
        + QStringLiteral("…");

    Job::Steps<Export::Outcome> steps;
    lookFirst(steps, looked ? destination : QString(), running);
    steps.work = [work, source, target, threads = &m_lanes](const JobWatchPtr &watch, const JobNote &) {
        return Export::run(*threads, work, *source, *target, watch);
    };
    steps.report = [this, photos, destination](JobProgress *job, FolderLook look, const Export::Outcome &outcome) {
        m_state.finish();
        // A job refused before it began was never shown, and none is left behind.
        if (look != FolderLook::there && job)
            job->deleteLater();
        if (look == FolderLook::unstarted) {
            refuse(look, QString());
            return;
        }
        if (look != FolderLook::there) {
            // The folder of the settings is not there, or does not answer: the panel asks, and says why.
            const QString chosen = askExportFolder(int(photos.size()),
                QStringLiteral("The export folder ") + FileOps::lastComponent(destination) + lookText(look)
                    + QStringLiteral(". "));
            if (!chosen.isEmpty())
                exportTo(photos, chosen, false);
            return;
        }
        if (!m_browser.folder().isEmpty() && standardizedPath(m_browser.folder()) == destination)
            m_loader.reload();
        if (outcome.failed > 0)
            m_sound.beep();
        m_browser.toasts().show(Export::report(outcome, destination),
            kExportReportSeconds,
            outcome.failed > 0 ? Toasts::Kind::failure : Toasts::Kind::result);
    };
    Job::start(m_lanes, this, job, std::move(steps));
}

void Transfers::registerTransferUndo(const QList<FilePair> &pairs, bool move)
{
    if (std::optional<UndoStep> step = transferStep(pairs, move))
        m_browser.undoHistory().registerStep(*step);
}

std::optional<UndoStep> Transfers::transferStep(const QList<FilePair> &pairs, bool move)
{
    if (pairs.isEmpty())
        return std::nullopt;
    const auto report = [](Transfers &transfers, int failed, const QString &what) {
        if (failed == 0)
            return;
        transfers.m_sound.beep();
        transfers.m_browser.toasts().show(fileCount(failed) + what, Toasts::kReportSeconds, Toasts::Kind::failure);
    };
    // Moving back across filesystems and copying again move bytes, and even the renames that take ten
    // thousand copies to the Trash take seconds: they run on a worker, as a transfer does, so the window
    // never freezes; meanwhile no other transfer starts (nor this step twice).
    using FileWork = std::function<int(const QList<FilePair> &)>;
    using Done = std::function<void(Transfers &, int failed)>;
    const auto inBackground = [pairs, lane = move ? Lane::moves : Lane::transfers](FileWork work, Done done) {
        return [pairs, lane, work, done](Transfers &self) {
            self.m_browser.setIsTransferring(true);
            self.m_lanes.run(
                lane,
                &self,
                [pairs, work] {
                    return work(pairs);
                },
                [done](Transfers &transfers, int failed) {
                    transfers.m_browser.setIsTransferring(false);
                    done(transfers, failed);
                },
                // A move's way back or forth is finished before the process ends: the quit names its photos if
                // a disk does not let it.
                Writes{Writes::Kind::files, [pairs] {
                           QStringList photos;
                           for (const FilePair &pair : pairs)
                               photos.append(pair.source);
                           return photos;
                       }});
        };
    };
    std::function<void(Transfers &)> undo;
    std::function<void(Transfers &)> redo;
    if (move) {
        undo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, true, FileTransfer::moveFile);
            },
            [pairs, report](Transfers &self, int failed) {
                self.m_loader.reloadSelecting(pairs.first().source);
                report(self, failed, QStringLiteral(" couldn’t be moved back"));
            });
        redo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, false, FileTransfer::moveFile);
            },
            [report](Transfers &self, int failed) {
                self.m_loader.reload();
                report(self, failed, QStringLiteral(" couldn’t be moved again"));
            });
    } else {
        undo = inBackground(
            [](const QList<FilePair> &pairs) {
                int failed = 0;
                Trash::Mover mover;
                for (const FilePair &pair : pairs) {
                    // A copy that is gone already needs no undoing.
                    if (FileOps::entryExists(pair.destination) && !mover.move(pair.destination)
                        && counts(pair.destination))
                        ++failed;
                }
                return failed;
            },
            [report](Transfers &self, int failed) {
                self.m_loader.reload();
                report(self, failed, QStringLiteral(" couldn’t be moved to the Trash"));
            });
        redo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, false, FileTransfer::copyFile);
            },
            [report](Transfers &self, int failed) {
                self.m_loader.reload();
                report(self, failed, QStringLiteral(" couldn’t be copied again"));
            });
    }
    UndoStep step = UndoStep::owned(move ? QStringLiteral("Move") : QStringLiteral("Copy"), this, undo, redo);
    step.isTransfer = true;
    return step;
}

void Transfers::dropOnFolder(const QStringList &paths, const QString &target, bool move)
{
    if (!FolderDrop::hasPhotos(paths)) {
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("Only photos can be dropped on a folder"), kRefusalSeconds);
        return;
    }
    const QStringList photos = FolderDrop::photosToDrop(paths, target);
    QuorlDrag::clear();
    if (photos.isEmpty())
        return;
    transfer(photos, move, QStringLiteral("photo"), standardizedPath(target), false);
}

} // namespace quorl
