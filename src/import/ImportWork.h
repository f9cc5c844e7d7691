#pragma once

// The import's work off the main thread: probing volumes for cards, the verified copy and the run itself.
// Free functions on values copied when the work starts, so that a worker never touches published state and
// the runner and the backup workers share one copy routine.

#include "chrome/JobLane.h"
#include "import/ImportTypes.h"
#include "platform/FileTransfer.h"
#include "platform/JobWatch.h"
#include "send/Backup.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class JobProgress;
class Lanes;

namespace ImportWork
{

// One verified copy: the final file (possibly numbered), or why it failed, or the same file already at the
// destination or one of its numbered names when skipping was asked.
struct CopyResult {
    enum class Kind { copied, failed, alreadyThere } kind = Kind::failed;
    QString url; // copied: the final file
    QString message; // failed: why

    bool operator==(const CopyResult &) const = default;
};

// Unmounts and powers off the volume mounted at the path; none on success, else the system's text.
using Ejector = std::function<std::optional<QString>(const QString &mountPoint)>;
// A library copy as watchedCopy() makes it (tests wrap it to stop a run at a given file).
using Copier = std::function<CopyResult(
    const QString &source, const QString &destination, bool skipIfPresent, const FileTransfer::Step &step)>;

// A volume holding a folder "DCIM", "PRIVATE/M4ROOT", "AVCHD" or "PRIVATE/AVCHD" is a camera card.
bool isCard(const QString &volume);

// The volumes that are camera cards, in the given order, named after their folders. The start-up volume
// is never a card, whatever folders it holds.
QList<ImportSource> cards(const QStringList &volumes);

// The deepest folder holding all the paths; none for an empty list or when only "/" is shared.
std::optional<QString> commonFolder(const QStringList &paths);

// Copies source to destination through the hidden temporary "." + name + ".quorl-import" beside it,
// flushed to the disk and checked for its size before it takes its name (never replacing anything). A
// taken destination gives the first free "name N.ext"; with skipIfPresent the copy is skipped instead
// when the destination or a numbered name before that one holds the same file (FileMatch::sameFile,
// which reads both files only when their times differ). A leftover temporary of an interrupted copy is
// removed first.
CopyResult safeCopy(const QString &source, const QString &destination, bool skipIfPresent);

// safeCopy() watched a step at a time (FileTransfer::Step), which may cut the copy short; it then fails, and its
// temporary goes.
CopyResult watchedCopy(
    const QString &source, const QString &destination, bool skipIfPresent, const FileTransfer::Step &step);

// Everything a run needs, copied on the main thread when it starts.
struct Run {
    QList<ImportItem> plan;
    QList<NotImportable> notImportable; // counted and listed as failed, ahead of the plan's failures
    JobLanePtr source;
    JobLanePtr target;
    JobWatchPtr cancel;
    QList<SendLocation> backups; // the active locations, as the settings list them
    QList<JobLanePtr> backupLanes; // one per location of backups
    BackupPlaces places; // the source and the library folders, for the plan of the backups
    bool ejectWish = false;
    QString sourceUrl;
    Ejector ejector;
    Copier copier;
    QElapsedTimer clock;
};

// Copies the plan's new items into the library in plan order, each on a strand of the job (JobWatch: run.cancel is
// its stop and watch), while the backups are planned beside it (Backup::plan: which locations take part, the others
// with their reason on their lanes) and one BackupWorker per location taking part backs up every item then in the
// library, flushes the folders that received files, waits for the backups and ejects the card when asked and
// nothing failed. Once stopped, a copy held by a disk that stopped answering is given up (the card's or the
// library's: the run ends there; a backup location's: it is named as not answering). The job's progress only gets
// a note (note).
ImportSummary runImport(const Lanes &threads, const Run &run, const std::function<void(const QString &)> &note);

} // namespace ImportWork

} // namespace quorl
