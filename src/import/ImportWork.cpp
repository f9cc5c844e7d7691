#include "import/ImportWork.h"

#include "chrome/JobProgress.h"
#include "import/BackupWorker.h"
#include "platform/Dispatch.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/JobWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace quorl::ImportWork
{

namespace
{

constexpr int kListedFailures = 20;

using WorkerPtr = std::shared_ptr<BackupWorker>;

QString standardized(const QString &path)
{
    return QDir::cleanPath(path);
}

// The folder and the folders above it up to (and with) the library root: a new folder's own entry lies in
// its parent, and all of them must reach the disk before the card may be erased.
void syncFolders(const QSet<QString> &folders)
{
    QSet<QString> done;
    for (QString folder : folders) {
        while (!folder.isEmpty() && folder != QLatin1String("/") && !done.contains(folder)) {
            FileOps::syncFolder(folder);
            done.insert(folder);
            folder = QFileInfo(folder).absolutePath();
        }
    }
}

} // namespace

bool isCard(const QString &volume)
{
    for (const char *marker : {"DCIM", "PRIVATE/M4ROOT", "AVCHD", "PRIVATE/AVCHD"}) {
        if (QFileInfo(volume + QLatin1Char('/') + QLatin1String(marker)).isDir())
            return true;
    }
    return false;
}

QList<ImportSource> cards(const QStringList &volumes)
{
    QList<ImportSource> found;
    for (const QString &volume : volumes) {
        if (standardized(volume) != QLatin1String("/") && isCard(volume))
            found.append({volume, QFileInfo(standardized(volume)).fileName(), true});
    }
    return found;
}

std::optional<QString> commonFolder(const QStringList &paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    QStringList common = QDir::cleanPath(paths.first()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &path : paths) {
        const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        qsizetype shared = 0;
        while (shared < common.size() && shared < parts.size() && common[shared] == parts[shared])
            ++shared;
        common = common.mid(0, shared);
    }
    // Nothing below "/" in common is no folder to show.
    if (common.isEmpty())
        return std::nullopt;
    return QLatin1Char('/') + common.join(QLatin1Char('/'));
}

CopyResult safeCopy(const QString &source, const QString &destination, bool skipIfPresent)
{
    return watchedCopy(source, destination, skipIfPresent, {});
}

CopyResult watchedCopy(
    const QString &source, const QString &destination, bool skipIfPresent, const FileTransfer::Step &step)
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
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return failed(QString::fromLocal8Bit(error.message().c_str()));
    // The first copy of the run into a folder takes away what copies cut short there left.
    FileOps::removeLeftoversOnce(folder);

    // The copy is flushed to the disk before its size is checked and before it counts as imported: the
    // user may erase the card as soon as the import reports.
    QString message;
    bool sizeMismatch = false;
    if (!FileTransfer::copyFile(source, target, temp, &message, &sizeMismatch, step))
        return failed(sizeMismatch ? QStringLiteral("the copy’s size doesn’t match") : message);
    return {CopyResult::Kind::copied, target, {}};
}

ImportSummary runImport(const Lanes &threads, const Run &run, const std::function<void(const QString &)> &note)
{
    ImportSummary summary;
    const JobWatchPtr &watch = run.cancel;
    // Which locations take part is decided beside the library copy, which never waits for it: each is a
    // look at a disk that may sleep. The plan ends on time or at a stop, and starts the copies of each location
    // taking part.
    QList<WorkerPtr> workers;
    const int crew = watch->newCrew();
    if (!run.backups.isEmpty()) {
        for (qsizetype i = 0; i < run.backups.size(); ++i) {
            const SendLocation &location = run.backups.at(i);
            JobLanePtr lane = run.backupLanes.value(i);
            if (!lane)
                lane = std::make_shared<JobLane>(location.title(), location.path, QStringLiteral("externaldrive"));
            workers.append(std::make_shared<BackupWorker>(
                location.title(), QDir::cleanPath(location.path), run.cancel, lane, crew));
        }
        Backup::planBeside(threads,
            watch,
            crew,
            run.backups,
            run.places,
            [workers](Strand &, qsizetype i, const PlannedBackup &planned) {
                workers.at(i)->beginBeside(planned);
            });
    }

    // What the scan could not take stays on the source: the summary says so before anything else fails, and
    // a card that holds such a file is not ejected, as after any failed copy.
    for (const NotImportable &entry : run.notImportable) {
        ++summary.failed;
        if (summary.failures.size() < kListedFailures)
            summary.failures.append(entry.text());
    }

    run.source->markStarted();
    run.target->markStarted();
    bool stopped = false;
    QSet<QString> libraryFolders;

    for (const ImportItem &item : run.plan) {
        if (run.cancel->isStopped()) {
            stopped = true;
            break;
        }
        const QString destination = item.root + QLatin1Char('/') + item.relative;
        if (item.alreadyImported) {
            ++summary.skipped;
            for (const WorkerPtr &worker : workers)
                worker->add(destination, item.relative, item.file.size);
            continue;
        }
        const std::optional<CopyResult> copied = watch->run<CopyResult>(threads,
            [copier = run.copier,
                source = item.file.url,
                destination,
                lanes = QList<JobLanePtr>{run.source, run.target}](Strand &strand) {
                strand.writesInto(QFileInfo(destination).absolutePath());
                CopyResult result = copier(source, destination, false, [&strand, &lanes](qint64 bytes) {
                    if (!strand.goesOn())
                        return false;
                    for (const JobLanePtr &lane : lanes)
                        lane->step(bytes);
                    return true;
                });
                // A copy the job gave up on counts nowhere: the next import copies the file again.
                if (result.kind == CopyResult::Kind::copied && !strand.goesOn())
                    ::unlink(QFile::encodeName(result.url).constData());
                return result;
            });
        // Given up on once stopped: the card or the library stopped answering.
        if (!copied) {
            stopped = true;
            run.source->add(item.file.size, true);
            run.target->add(item.file.size, true);
            break;
        }
        const CopyResult &result = *copied;
        if (result.kind == CopyResult::Kind::copied) {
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
            relative = relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1) + QFileInfo(result.url).fileName();
            for (const WorkerPtr &worker : workers)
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
            for (const WorkerPtr &worker : workers)
                worker->lowerTotal(item.file.size);
        }
    }
    // The flushes too wait on disks that may sleep: a stopped import gives them up as it gives up a copy.
    const auto flush = [&threads, &watch](const QSet<QString> &folders) {
        watch->run<bool>(threads, [folders](Strand &) {
            syncFolders(folders);
            return true;
        });
    };
    flush(libraryFolders);

    if (stopped) {
        for (const WorkerPtr &worker : workers)
            worker->settleTotal();
    }
    for (const WorkerPtr &worker : workers)
        worker->close();
    if (!workers.isEmpty()) {
        note(QStringLiteral("finishing backup…"));
        watch->wait(crew);
    }
    for (const WorkerPtr &worker : workers)
        worker->finish();
    QList<BackupResult> skipped;
    for (const WorkerPtr &worker : workers) {
        const BackupSkip skip = worker->skip();
        const BackupWorker::Counts counts = worker->counts();
        // A location given up on after some copies took part: what it holds is named, with why it stopped.
        const bool handled = counts.copied + counts.alreadyThere + counts.failed > 0;
        if (skip != BackupSkip::none && !(skip == BackupSkip::noAnswer && handled)) {
            skipped.append({worker->name(), false, 0, 0, 0, skip});
            continue;
        }
        flush(counts.folders);
        summary.backups.append({worker->name(), true, counts.copied, counts.alreadyThere, counts.failed, skip});
    }
    summary.backups.append(skipped);
    summary.cancelled = stopped;

    // Failed backup copies do not hold the card back: the library has every file.
    if (run.ejectWish && !stopped && summary.failed == 0 && run.ejector) {
        summary.ejectError = run.ejector(run.sourceUrl);
        summary.ejected = !summary.ejectError;
    }
    summary.seconds = double(run.clock.nsecsElapsed()) / 1e9;
    return summary;
}

} // namespace quorl::ImportWork
